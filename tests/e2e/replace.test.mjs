// A new arrangement replaces the old one on screen: after every change of
// what the windows show, the screen holds exactly what a fresh start with
// the new arrangement shows, nothing of the one before. Checked as a person
// would change it (the open dialog, hiding a window, a crash of the web
// process), at scale 1 with a compositor, at twice the scale, and without a
// compositor, each against fresh starts under the same conditions.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { Desktop, waitFor } from './lib/desktop.mjs';
import {
  REFERENCE, areaOf, chooseTrayItem, differingPixels, loadThroughDialog, screenWhenStill, waitForShown, webProcesses,
  widgetWindows,
} from './lib/widget.mjs';

const SHOTS = process.env.FLORIVEX_E2E_SHOTS ?? path.resolve('build/e2e-shots');
const ALL = ['vase', 'stuffie', 'card'];
// Pixels of one window that may differ from the fresh start (anti-aliased
// edges drawn a little differently); a piece left behind is thousands.
const TOLERANCE = 60;

// The arrangements the tests change between, as files in a folder of the
// desktop.
function writeArrangements(desk) {
  const folder = path.join(desk.dir, 'arrangements');
  mkdirSync(folder, { recursive: true });
  // The open dialog starts in the working folder, not among the recent
  // files, where a typed path and Return do not always close it.
  const settings = path.join(desk.dir, 'config', 'glib-2.0', 'settings');
  mkdirSync(settings, { recursive: true });
  writeFileSync(path.join(settings, 'keyfile'), "[org/gtk/settings/file-chooser]\nstartup-mode='cwd'\n");
  const files = {};
  for (const name of ['full', 'small']) {
    files[name] = path.join(folder, `${name}.petrune`);
    copyFileSync(path.resolve(`examples/${name}.petrune`), files[name]);
  }
  const write = (name, text) => {
    files[name] = path.join(folder, `${name}.petrune`);
    writeFileSync(files[name], text);
  };
  write('empty', '{}');
  write('hello', 'hello');
  // `small` with a message on its card; and the same toy and card with the
  // message beside flowers that the vase cannot draw (a number), so that
  // only the toy and the card windows take it.
  const small = JSON.parse(readFileSync(files.small, 'utf8'));
  write('small-note', JSON.stringify({ ...small, cardMessage: 'See you soon' }));
  write('note-only', JSON.stringify({ ...small, flowers: 5, cardMessage: 'See you soon' }));
  return files;
}

// The three windows, once all are shown.
async function drawnWindows(desk, app) {
  await waitForShown(desk, app, ALL, 20000);
  return widgetWindows(desk, app);
}

// What a fresh start with `file` shows, once it has settled: a shot of the
// windows' area.
async function freshStart(desk, file, name, env, tag) {
  const app = desk.startApp([file], { env });
  try {
    const wins = await drawnWindows(desk, app);
    // The arrangement is sent 500 ms after the windows are made; wait until
    // every window shows its close hint, then for the pictures to settle.
    await waitFor(async () => hintsShown(desk, wins), { timeout: 15000, what: `the close hints of ${name}` });
    const shot = path.join(SHOTS, `fresh-${tag}-${name}.png`);
    await screenWhenStill(desk, shot, areaOf(wins), 15000);
    return { shot, wins };
  } finally {
    await app.stop();
  }
}

// Whether the close hint, faint white text at the bottom middle of every
// window, is on screen in all three windows.
async function hintsShown(desk, wins) {
  for (const w of Object.values(wins)) {
    const strip = { x: w.x + Math.floor(w.width / 2) - 50, y: w.y + w.height - 11, width: 100, height: 8 };
    const file = await desk.screenshot(path.join(desk.dir, 'hint.png'), strip);
    const spread = await desk.text('convert', [file, '-colorspace', 'Gray', '-format', '%[fx:maxima-minima]', 'info:']);
    if (!(Number(spread) > 0.04)) return false;
  }
  return true;
}

// Waits until the windows show what `fresh` showed, and fails naming the
// windows that still differ (the last shot is kept among the test's shots).
async function expectShows(desk, wins, fresh, what, shotName) {
  const now = path.join(SHOTS, shotName);
  // The pointer leaves the tray, and the tray icon's tooltip with it.
  await desk.xdotool('mousemove', 5, 5);
  let last = {};
  const same = async () => {
    await desk.screenshot(now, areaOf(wins));
    last = await differingPixels(desk, wins, now, fresh.shot);
    return Object.values(last).every((n) => n <= TOLERANCE);
  };
  await waitFor(same, { timeout: 15000, interval: 250, what: () => `${what}: differing pixels ${JSON.stringify(last)}` })
    .catch((err) => assert.fail(err.message));
  // And it stays so: nothing is painted over it later.
  await screenWhenStill(desk, now, areaOf(wins), 15000);
  last = await differingPixels(desk, wins, now, fresh.shot);
  assert.ok(Object.values(last).every((n) => n <= TOLERANCE), `${what} once settled: differing pixels ${JSON.stringify(last)}`);
}

// Starts a desktop, takes the fresh starts of `names`, runs `body` with them
// and ends everything.
async function onDesktop(tag, options, desktopEnv, names, body) {
  const env = { ...desktopEnv, GSETTINGS_BACKEND: 'keyfile' };
  mkdirSync(SHOTS, { recursive: true });
  const desk = await Desktop.start(options);
  try {
    const files = writeArrangements(desk);
    const fresh = {};
    for (const name of names) fresh[name] = await freshStart(desk, files[name], name, env, tag);
    await body(desk, files, fresh, env);
  } finally {
    await desk.stop();
  }
}

// full, then small, then {}, then full again over a running widget, each
// compared with its fresh start.
async function replaceInTurn(desk, files, fresh, env, tag) {
  const app = desk.startApp([files.full], { env });
  try {
    const wins = await drawnWindows(desk, app);
    await expectShows(desk, wins, fresh.full, 'full from the command line', `replace-${tag}-full.png`);
    for (const name of ['small', 'empty', 'full']) {
      await loadThroughDialog(desk, app, files[name]);
      await expectShows(desk, wins, fresh[name], `${name} loaded over the last`, `replace-${tag}-${name}.png`);
    }
    return { app, wins };
  } catch (err) {
    await app.stop();
    throw err;
  }
}

test('at scale 1 every change on screen leaves what a fresh start shows', { timeout: 600000 }, async () => {
  await onDesktop('x1', { compositor: true }, {}, ['full', 'small', 'empty', 'small-note'], async (desk, files, fresh, env) => {
    const { app, wins } = await replaceInTurn(desk, files, fresh, env, 'x1');
    try {
      // The fresh start of the full example is the one the reference pictures show.
      const area = areaOf(wins);
      for (const [label, w] of Object.entries(wins)) {
        const crop = `${fresh.full.shot}[${w.width}x${w.height}+${w.x - area.x}+${w.y - area.y}]`;
        const out = await desk.text('compare', ['-metric', 'AE', '-fuzz', '8%', crop, path.join(REFERENCE, `full-${label}.png`),
          'null:'], { allowFailure: true, stderr: true });
        assert.ok(Number.parseFloat(out) / (w.width * w.height) < 0.005, `the fresh full ${label} is its reference picture (${out})`);
      }

      await loadThroughDialog(desk, app, files.full);
      await expectShows(desk, wins, fresh.full, 'the same file loaded twice', 'replace-x1-full-twice.png');

      // A load while the toy is hidden: shown again, it is the new toy.
      await chooseTrayItem(desk, 'toggle_stuffie');
      await waitForShown(desk, app, ['vase', 'card']);
      await loadThroughDialog(desk, app, files.small);
      await chooseTrayItem(desk, 'toggle_stuffie');
      await waitForShown(desk, app, ALL);
      await expectShows(desk, wins, fresh.small, 'small loaded while the toy was hidden, the toy shown again', 'replace-x1-hidden.png');
      // Hidden and shown again with nothing loaded in between (the card: a
      // window shown again comes up above the others, and the card's
      // overlaps none).
      await chooseTrayItem(desk, 'toggle_card');
      await waitForShown(desk, app, ['vase', 'stuffie']);
      await chooseTrayItem(desk, 'toggle_card');
      await waitForShown(desk, app, ALL);
      await expectShows(desk, wins, fresh.small, 'the card hidden and shown again', 'replace-x1-card-shown.png');

      // Text that is not an arrangement changes nothing; after a crash every
      // window shows again what it showed, not the text sent last.
      await loadThroughDialog(desk, app, files.hello);
      await expectShows(desk, wins, fresh.small, 'text that is not JSON over small', 'replace-x1-hello.png');
      let crashes = 0;
      const crash = async () => {
        const [engine] = webProcesses(app);
        assert.ok(engine, 'a web process runs');
        process.kill(engine, 'SIGKILL');
        crashes += 1;
        await waitFor(() => (app.stderr.match(/ended; loading its page again/g) ?? []).length === 3 * crashes,
          { timeout: 15000, interval: 20, what: 'the views made anew' });
      };
      await crash();
      await expectShows(desk, wins, fresh.small, 'small after a crash that followed a refused text', 'replace-x1-crash-1.png');

      // An arrangement that only the toy and the card windows take: the vase
      // keeps small's flowers, the card gets the message; after a crash each
      // window gives back what it took last.
      await loadThroughDialog(desk, app, files['note-only']);
      await expectShows(desk, wins, fresh['small-note'], 'an arrangement the vase refuses', 'replace-x1-note.png');
      await crash();
      await expectShows(desk, wins, fresh['small-note'], 'each window after a crash', 'replace-x1-crash-2.png');
    } finally {
      await app.stop();
    }
  });
});

test('at twice the scale a new arrangement replaces the old one', { timeout: 600000 }, async () => {
  await onDesktop('x2', { compositor: true, screen: '3840x2160' }, { GDK_SCALE: '2' }, ['full', 'small', 'empty'], async (desk, files, fresh, env) => {
    const { app } = await replaceInTurn(desk, files, fresh, env, 'x2');
    await app.stop();
  });
});

test('without a compositor a new arrangement replaces the old one', { timeout: 600000 }, async () => {
  await onDesktop('nocomp', { compositor: false }, {}, ['full', 'small', 'empty'], async (desk, files, fresh, env) => {
    const { app } = await replaceInTurn(desk, files, fresh, env, 'nocomp');
    await app.stop();
  });
});
