// Desktops that lack what the widget leans on, and how its windows stack: a
// screen with no compositing manager or no system tray is told once each,
// and both are taken when they come; the three windows stand together in
// the order they were made (vase, stuffie, card from the bottom up) whatever
// the window manager raises, each in the layer the user leaves it in.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Desktop, waitFor } from './lib/desktop.mjs';
import { TITLES, backgroundColour, chooseTrayItem, pixelColour, trayIcon, waitForShown, widgetWindows } from './lib/widget.mjs';

const ALL = ['vase', 'stuffie', 'card'];
const IN_ORDER = [TITLES.vase, TITLES.stuffie, TITLES.card];
const NO_COMPOSITOR = /^florivex: no compositing manager runs on this screen: the windows' transparent parts stay black until one runs \(start one, for instance xcompmgr or picom\)$/gm;
const NO_TRAY = /^florivex: no system tray was found; the tray icon appears as soon as one starts$/gm;
// How long the program gives a tray to take its icon, and a margin.
const TRAY_WAIT = 8000;
const count = (text, pattern) => (text.match(pattern) ?? []).length;

// Waits until the X server stacks the windows `ids` (name -> id) as `want`,
// bottom first.
async function stackedAs(desk, ids, want, what) {
  let seen = [];
  await waitFor(async () => {
    seen = await desk.stackingOf(ids);
    return seen.join() === want.join();
  }, { timeout: 5000, what: () => `the stacking ${want} ${what}, not ${seen}` });
}

const ids = (wins) => Object.fromEntries(Object.entries(wins).map(([label, w]) => [TITLES[label], w.id]));
const isAbove = async (desk, id) => (await desk.prop(id, '_NET_WM_STATE')).includes('_NET_WM_STATE_ABOVE');

test('without a compositing manager or a tray the widget says so once each, and takes both when they come', { timeout: 120000 }, async () => {
  const desk = await Desktop.start({ tray: false });
  try {
    const app = desk.startApp();
    await waitForShown(desk, app, ALL, 20000);
    assert.equal(count(app.stderr, NO_COMPOSITOR), 1, 'one line at the start');

    // With nothing loaded the toy's window is all transparent: black without
    // a compositor, the desktop through one.
    const toy = (await widgetWindows(desk, app)).stuffie;
    const spot = [toy.x + Math.floor(toy.width / 2), toy.y + 20];
    assert.equal(await pixelColour(desk, ...spot), '#000000');
    await desk.startCompositor();
    let seen;
    await waitFor(async () => {
      seen = await pixelColour(desk, ...spot);
      return seen !== '#000000' && seen === await backgroundColour(desk);
    }, { what: () => `the toy window to show the desktop through it, not ${seen}` });
    await desk.stopCompositor();
    await waitFor(() => count(app.stderr, NO_COMPOSITOR) === 2, { what: 'a second line once the compositor is gone' });

    await app.waitForOutput(NO_TRAY, TRAY_WAIT + 15000);
    await desk.startTray();
    await waitFor(() => trayIcon(desk), { what: 'the icon in the tray that came late' });
    await chooseTrayItem(desk, 'toggle_card');
    await waitForShown(desk, app, ['vase', 'stuffie']);
    await chooseTrayItem(desk, 'close');
    assert.deepEqual(await app.exitWithin(10000), { code: 0, signal: null });
    assert.equal(count(app.stderr, NO_TRAY), 1, 'the tray line once');
    assert.equal(count(app.stderr, NO_COMPOSITOR), 2, 'a compositor that came and went: one more line, no other');
  } finally {
    await desk.stop();
  }
});

test('the windows stand in the order they were made after the vase is raised and after each way of showing them again; a desktop with a compositor and a tray gets neither line', { timeout: 120000 }, async () => {
  const desk = await Desktop.start({ compositor: true });
  try {
    const started = Date.now();
    const app = desk.startApp();
    await waitForShown(desk, app, ALL, 20000);
    const inOrder = async (what) => stackedAs(desk, ids(await widgetWindows(desk, app)), IN_ORDER, what);
    await inOrder('after the start');

    // The window manager raises a window it focuses; it may focus the vase
    // late, after the other two are up, as a click on it does.
    const vase = (await widgetWindows(desk, app)).vase;
    await desk.xdotool('windowactivate', vase.id);
    await waitFor(async () => (await desk.text('xdotool', ['getactivewindow'])).trim() === String(Number(vase.id)),
      { what: 'the vase to have the focus' });
    await inOrder('after the vase was focused and raised');
    // Some raise it a while after the focus, with no focus change then.
    await desk.xdotool('windowraise', vase.id);
    await inOrder('after the vase was raised alone');

    await chooseTrayItem(desk, 'toggle_vase');
    await waitForShown(desk, app, ['stuffie', 'card']);
    await chooseTrayItem(desk, 'toggle_vase');
    await waitForShown(desk, app, ALL);
    await inOrder('after the vase was hidden and shown');

    await chooseTrayItem(desk, 'minimize');
    await waitForShown(desk, app, []);
    await chooseTrayItem(desk, 'show_all');
    await waitForShown(desk, app, ALL);
    await inOrder('after "Minimize to Tray" and "Show All"');

    // The tray took the icon long ago; past the time the program gives it,
    // still no line.
    await waitFor(() => Date.now() - started > TRAY_WAIT + 1000, { timeout: TRAY_WAIT + 5000, what: 'the tray wait to be over' });
    assert.equal(count(app.stderr, NO_TRAY), 0);
    assert.equal(count(app.stderr, NO_COMPOSITOR), 0);
    await desk.stopCompositor();
    await waitFor(() => count(app.stderr, NO_COMPOSITOR) === 1, { what: 'one line once the compositor is gone' });
    await app.stop();
  } finally {
    await desk.stop();
  }
});

test('a piece the user takes out of the keep-above layer stays there without a fight until it is shown again, and a minimised one is left alone', { timeout: 120000 }, async () => {
  const desk = await Desktop.start({ compositor: true });
  try {
    const app = desk.startApp();
    await waitForShown(desk, app, ALL, 20000);
    const wins = await widgetWindows(desk, app);
    await stackedAs(desk, ids(wins), IN_ORDER, 'after the start');
    const watch = desk.watchRoot();
    await watch.settled('after the start');
    // Restack requests and configure notices since the last mark, once the
    // screen has come to rest.
    let mark = { ...watch };
    const since = async (what) => {
      await watch.settled(what);
      const counts = { restacks: watch.restacks - mark.restacks, configures: watch.configures - mark.configures };
      mark = { ...watch };
      return counts;
    };

    // The window manager's own menu does what wmctrl does here.
    await desk.x('wmctrl', ['-i', '-r', wins.card.id, '-b', 'remove,above']);
    await waitFor(async () => !(await isAbove(desk, wins.card.id)), { what: 'the card to leave the keep-above layer' });
    let counts = await since('after the card left the keep-above layer');
    assert.equal(counts.restacks, 0, 'no restack request for a piece in another layer');
    assert.ok(counts.configures <= 6, `the window manager's own few restacks, not ${counts.configures}`);
    await stackedAs(desk, ids(wins), [TITLES.card, TITLES.vase, TITLES.stuffie], 'with the card in the normal layer');
    assert.equal(await isAbove(desk, wins.card.id), false, 'the card stays where the user put it');

    // A minimised piece is shown but not mapped: nothing to keep.
    await desk.xdotool('windowminimize', wins.vase.id);
    await waitForShown(desk, app, ['stuffie', 'card']);
    counts = await since('after the vase was minimised');
    assert.equal(counts.restacks, 0, 'no restack request for a minimised piece');
    await chooseTrayItem(desk, 'show_all');
    await waitForShown(desk, app, ALL);
    await stackedAs(desk, ids(wins), [TITLES.card, TITLES.vase, TITLES.stuffie], 'after "Show All"');

    // Shown again by the program, the card is always on top as it was made.
    await chooseTrayItem(desk, 'toggle_card');
    await waitForShown(desk, app, ['vase', 'stuffie']);
    await chooseTrayItem(desk, 'toggle_card');
    await waitForShown(desk, app, ALL);
    await waitFor(() => isAbove(desk, wins.card.id), { what: 'the card shown again to be kept above' });
    await stackedAs(desk, ids(await widgetWindows(desk, app)), IN_ORDER, 'after the card was shown again');
    counts = await since('after the card was shown again');
    assert.ok(counts.restacks <= 4, `a few restack requests, not ${counts.restacks}`);
    watch.stop();
    await app.stop();
  } finally {
    await desk.stop();
  }
});

test('the three pieces come forward together past a keep-above window of another program, and stay behind it when it is raised', { timeout: 120000 }, async () => {
  const desk = await Desktop.start({ compositor: true });
  try {
    const app = desk.startApp();
    await waitForShown(desk, app, ALL, 20000);
    const wins = await widgetWindows(desk, app);
    // Over the vase's upper left, clear of the toy and the card.
    desk.spawn('xmessage', ['-geometry', '500x300+1200+400', 'another program']);
    const other = await waitFor(async () => (await desk.text('xdotool', ['search', '--onlyvisible', '--class', 'xmessage'],
      { allowFailure: true })).split('\n').filter(Boolean)[0], { what: 'the other window' });
    await desk.x('wmctrl', ['-i', '-r', other, '-b', 'add,above']);
    await waitFor(() => isAbove(desk, other), { what: 'the other window to be kept above' });
    const all = { ...ids(wins), other };
    const together = [TITLES.vase, TITLES.stuffie, TITLES.card];

    for (const [label, x, y] of [['card', 80, 160], ['vase', 350, 90]]) {
      await desk.x('wmctrl', ['-i', '-a', other]);
      await stackedAs(desk, all, [...together, 'other'], `after the other window was raised over the pieces`);
      // A click where the piece shows: the vase's upper right, the card's middle.
      await desk.xdotool('mousemove', wins[label].x + x, wins[label].y + y, 'click', 1);
      await stackedAs(desk, all, ['other', ...together], `after the ${label} was clicked`);
    }
    const now = await widgetWindows(desk, app);
    for (const label of ALL) assert.deepEqual([now[label].x, now[label].y], [wins[label].x, wins[label].y], `the ${label} did not move`);
    await app.stop();
  } finally {
    await desk.stop();
  }
});
