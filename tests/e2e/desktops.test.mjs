// Desktops that lack what the widget leans on, and how its windows stack: a
// screen with no compositing manager or no system tray is told once each,
// and both are taken when they come; the three windows stand in the order
// they were made (vase, stuffie, card from the bottom up) whatever the
// window manager raises.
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
    const inOrder = async (what) => {
      let seen = [];
      await waitFor(async () => {
        seen = await desk.stacking(app.proc.pid, IN_ORDER);
        return seen.join() === IN_ORDER.join();
      }, { timeout: 5000, what: () => `the stacking ${IN_ORDER} ${what}, not ${seen}` });
    };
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
