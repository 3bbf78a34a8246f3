// The scene as a person sees it: the empty vase at start, the full example
// arrangement from the command line in all three windows (compared with
// reference pictures kept in the repository, also at twice the scale),
// dragging a window by its picture but not by its close hint, and a web
// process that dies again and again: each time the views are made anew and
// the arrangement they showed is back on screen, also past the fifth end in
// a row.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { Desktop, waitFor } from './lib/desktop.mjs';
import {
  REFERENCE, differingShare, inkFraction, screenWhenStill, showsFullExample, waitForShown, webProcesses, widgetWindows,
} from './lib/widget.mjs';

const SHOTS = process.env.FLORIVEX_E2E_SHOTS ?? path.resolve('build/e2e-shots');
const UPDATE = process.env.FLORIVEX_UPDATE_REFERENCES === '1';
const ALL = ['vase', 'stuffie', 'card'];
// The host waits 0, 0.5, 1, 2, 4 and 8 s before the six recoveries of a run.
const KILLS = 6;
const WAITS = [0, 500, 1000, 2000, 4000, 8000];

let desk;

before(async () => {
  mkdirSync(SHOTS, { recursive: true });
  desk = await Desktop.start({ compositor: true });
});

after(async () => {
  await desk?.stop();
});

test('at start the vase window shows the empty vase on a transparent background, the others nothing', async () => {
  const app = desk.startApp();
  await waitForShown(desk, app, ALL, 20000);
  const wins = await widgetWindows(desk, app);
  const vase = wins.vase;
  // The vase is 130 px wide, centred, standing 12 px above the bottom.
  const vaseArea = { id: 'vase-body', x: vase.x + 165, y: vase.y + vase.height - 200, width: 120, height: 180 };
  await waitFor(async () => (await inkFraction(desk, vaseArea)) > 0.5, { timeout: 15000, what: 'the empty vase' });
  const sky = { id: 'vase-top', x: vase.x, y: vase.y, width: vase.width, height: 300 };
  assert.ok((await inkFraction(desk, sky)) < 0.001, 'above the vase the window is transparent');
  assert.ok((await inkFraction(desk, wins.card)) < 0.001, 'the card window is transparent');
  await screenWhenStill(desk, path.join(SHOTS, 'empty-vase.png'), vase);
  await app.stop();
});

test('the full example from the command line is drawn in all three windows as the reference pictures show', async () => {
  const app = desk.startApp([path.resolve('examples/full.petrune')]);
  await waitForShown(desk, app, ALL, 20000);
  const wins = await widgetWindows(desk, app);
  for (const label of ALL) {
    await waitFor(async () => (await inkFraction(desk, wins[label])) > 0.1, { timeout: 15000, what: `the ${label} drawing` });
  }
  await screenWhenStill(desk, path.join(SHOTS, 'full-example.png'), { x: 1160, y: 420, width: 760, height: 660 });
  for (const label of ALL) {
    const shot = path.join(SHOTS, `full-${label}.png`);
    await screenWhenStill(desk, shot, wins[label]);
    const reference = path.join(REFERENCE, `full-${label}.png`);
    if (UPDATE || !existsSync(reference)) {
      mkdirSync(REFERENCE, { recursive: true });
      copyFileSync(shot, reference);
      if (!UPDATE) assert.fail(`no reference picture for ${label}: saved ${reference}; check it and commit it`);
      continue;
    }
    const share = await differingShare(desk, shot, reference);
    assert.ok(share < 0.005, `${label}: ${(share * 100).toFixed(2)} % of the pixels differ from ${reference}`);
  }

  // Pressing on the card window's close hint and moving the pointer leaves
  // the window where it is; pressing on the card and moving moves it. Had
  // the first press moved the window, it would have moved by both.
  const card = wins.card;
  const drag = async (x, y, dx, dy) => {
    await desk.xdotool('mousemove', x, y);
    await desk.xdotool('mousedown', 1);
    for (let step = 1; step <= 10; step++) await desk.xdotool('mousemove', x + step * dx, y + step * dy);
    await desk.xdotool('mouseup', 1);
  };
  // The hint, 2 px above the bottom; a window moved from there would still
  // hold the second press, which then moves it further.
  await drag(card.x + 110, card.y + card.height - 8, -6, -4);
  await drag(card.x + 110, card.y + 150, -12, -8);
  let moved;
  await waitFor(async () => {
    const now = (await widgetWindows(desk, app)).card;
    const settled = now && moved && now.x === moved.x && now.y === moved.y && now.x !== card.x;
    moved = now;
    return settled;
  }, { timeout: 5000, what: 'the card window to move and stop' });
  // The window follows the pointer from where the button went down, even
  // though the move starts only once the page has told the host.
  const dx = card.x - moved.x;
  const dy = card.y - moved.y;
  assert.ok(Math.abs(dx - 120) <= 3 && Math.abs(dy - 80) <= 3, `moved by (${-dx}, ${-dy}) for a pointer move of (-120, -80)`);

  assert.equal(app.exited, null);
  await app.stop();
});

test('at twice the scale the full example is drawn as the reference pictures show', async () => {
  // The windows keep their places in logical pixels: the screen is twice as large.
  const large = await Desktop.start({ compositor: true, screen: '3840x2160' });
  try {
    const app = large.startApp([path.resolve('examples/full.petrune')], { env: { GDK_SCALE: '2' } });
    await waitForShown(large, app, ALL, 20000);
    const wins = await widgetWindows(large, app);
    for (const label of ALL) {
      await waitFor(async () => (await inkFraction(large, wins[label])) > 0.1, { timeout: 15000, what: `the ${label} drawing` });
      const shot = path.join(SHOTS, `full-${label}-x2.png`);
      await screenWhenStill(large, shot, wins[label], 15000);
      // Down to the reference's size, each pixel the mean of four; both
      // softened a little, as fine detail drawn at twice the size and
      // scaled down is not the detail drawn at the size itself.
      await large.x('mogrify', ['-scale', '50%', '-blur', '0x1', shot]);
      const reference = path.join(large.dir, `reference-${label}.png`);
      await large.x('convert', [path.join(REFERENCE, `full-${label}.png`), '-blur', '0x1', reference]);
      const share = await differingShare(large, shot, reference);
      assert.ok(share < 0.005, `${label} at scale 2: ${(share * 100).toFixed(2)} % of the pixels differ from its reference`);
    }
    process.kill(app.proc.pid, 'SIGTERM');
    await app.exit;
  } finally {
    await large.stop();
  }
});

test('after each of six kills of the web process in a row the full example is back on screen', async () => {
  const app = desk.startApp([path.resolve('examples/full.petrune')]);
  await waitForShown(desk, app, ALL, 20000);
  const wins = await widgetWindows(desk, app);
  await waitFor(() => showsFullExample(desk, wins, desk.dir), { timeout: 20000, what: 'the full example' });

  for (let kill = 1; kill <= KILLS; kill++) {
    const [engine] = webProcesses(app);
    assert.ok(engine, `a web process runs before kill ${kill}`);
    const killedAt = Date.now();
    process.kill(engine, 'SIGKILL');
    const wait = WAITS[kill - 1];
    // The views are made anew (each window says so) before the screen is
    // looked at, so that their last picture before the kill cannot pass.
    await waitFor(() => (app.stderr.match(/ended; loading its page again/g) ?? []).length === 3 * kill,
      { timeout: wait + 10000, interval: 20, what: `the views made anew after kill ${kill}` });
    await waitFor(() => showsFullExample(desk, wins, desk.dir),
      { timeout: 15000, interval: 50, what: `the full example back after kill ${kill}` });
    console.log(`# kill ${kill}: the arrangement was back after ${Date.now() - killedAt} ms (the host waited ${wait} ms)`);
    assert.equal(app.exited, null);
  }
  await screenWhenStill(desk, path.join(SHOTS, 'after-kills.png'), { x: 1160, y: 420, width: 760, height: 660 });
  assert.match(app.stderr, /the web process ended 6 times in a row; its pages are loaded again in 8\.0 s/);
  await app.stop();
});
