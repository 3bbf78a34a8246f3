// The tray menu and its actions, used as a person would: clicks on the tray
// icon, keyboard and mouse choices in the menu, Alt+F4 on a window, the open
// dialog. Every step has a time limit; a step that fails leaves the program
// to be started afresh for the next one.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync, copyFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { Desktop, waitFor } from './lib/desktop.mjs';
import {
  areaOf, chooseTrayItem, differingPixels, inkFraction, openDialog as openDialogFromTray, openDialogWindow, toolkitComplaints, screenWhenStill, menuMarks, openTrayMenu, popupWindows, trayIcon, waitForShown, widgetWindows,
} from './lib/widget.mjs';

const SHOTS = process.env.FLORIVEX_E2E_SHOTS ?? path.resolve('build/e2e-shots');
const ALL = ['vase', 'stuffie', 'card'];
const STEP_LIMIT = 120000;

let desk;
let app;
let dirty = false;  // the last step did not finish: the widget's state is unknown

let folder;
let chooserSettings;  // the file chooser's settings file, written each time it closes
const settingsMtime = () => statSync(chooserSettings, { bigint: true }).mtimeNs;
// Where the open dialog starts: 'cwd' (the working folder) or 'recent'.
const startChooserIn = (mode) => writeFileSync(chooserSettings, `[org/gtk/settings/file-chooser]\nstartup-mode='${mode}'\n`);

// The widget as every step expects to find it: all three pieces shown.
async function startWidget() {
  app = desk.startApp([], { cwd: folder, env: { GSETTINGS_BACKEND: 'keyfile' } });
  await waitForShown(desk, app, ALL, 20000);
}

// One step of the walk through the menu, started from a fresh program when
// the step before it failed. `ownApp`: the step starts a program of its own.
function step(name, body, { ownApp = false } = {}) {
  test(name, { timeout: STEP_LIMIT }, async () => {
    if (!ownApp && (dirty || app.exited)) {
      await app.stop();
      await startWidget();
    }
    dirty = true;
    await body();
    dirty = false;
  });
}

const dialogOpen = () => openDialogWindow(desk, app);
const openDialog = () => openDialogFromTray(desk, app);

// Fails if a menu opens within `ms` (longer than the double-click time).
async function noMenuFor(ms) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    assert.equal((await popupWindows(desk)).length, 0, 'no menu opens');
    await new Promise((r) => setTimeout(r, 100));
  }
}

before(async () => {
  mkdirSync(SHOTS, { recursive: true });
  desk = await Desktop.start({ compositor: true });
  // A folder of arrangements; the open dialog starts in the working folder,
  // as a user can set in the toolkit's file-chooser settings.
  folder = path.join(desk.dir, 'arrangements');
  mkdirSync(folder, { recursive: true });
  copyFileSync(path.resolve('examples/full.petrune'), path.join(folder, 'my bouquet.petrune'));
  copyFileSync(path.resolve('examples/small.petrune'), path.join(folder, 'another.petrune'));
  writeFileSync(path.join(folder, 'notes.txt'), 'not an arrangement');
  const settings = path.join(desk.dir, 'config', 'glib-2.0', 'settings');
  mkdirSync(settings, { recursive: true });
  chooserSettings = path.join(settings, 'keyfile');
  startChooserIn('cwd');
  await startWidget();
});

after(async () => {
  await desk?.stop();
});

async function marksOfOpenMenu(button = 3, shot) {
  const menu = await openTrayMenu(desk, button);
  const marks = await menuMarks(desk, menu);
  if (shot) await desk.screenshot(path.join(SHOTS, shot), menu);
  await desk.xdotool('key', 'Escape');
  await waitFor(async () => (await popupWindows(desk)).length === 0, { timeout: 5000, what: 'the menu to close' });
  return marks;
}

const marked = (vase, stuffie, card) => ({
  load: false, toggle_vase: vase, toggle_stuffie: stuffie, toggle_card: card, minimize: false, show_all: false, close: false,
});

step('the menu opens on a right and on a left click, with its entries and three marks', async () => {
  for (const [button, shot] of [[3, 'menu-right-click.png'], [1, 'menu-left-click.png']]) {
    const marks = await marksOfOpenMenu(button, shot);
    assert.equal(marks.entries, 7, `seven entries besides the separators (button ${button})`);
    assert.deepEqual(marks.marked, marked(true, true, true));
  }
});

step('each toggle hides and shows its window and turns its mark', async () => {
  for (const [label, item] of [['vase', 'toggle_vase'], ['stuffie', 'toggle_stuffie'], ['card', 'toggle_card']]) {
    await chooseTrayItem(desk, item);
    await waitForShown(desk, app, ALL.filter((l) => l !== label));
    const flags = { vase: true, stuffie: true, card: true, [label]: false };
    assert.deepEqual((await marksOfOpenMenu(3, `menu-${label}-hidden.png`)).marked, marked(flags.vase, flags.stuffie, flags.card));
    await chooseTrayItem(desk, item);
    await waitForShown(desk, app, ALL);
  }
  assert.deepEqual((await marksOfOpenMenu()).marked, marked(true, true, true));
});

step('"Minimize to Tray" hides everything and keeps the marks; "Show All" and a double click of either button bring back the wanted', async () => {
  await chooseTrayItem(desk, 'toggle_stuffie');
  await waitForShown(desk, app, ['vase', 'card']);
  await chooseTrayItem(desk, 'minimize');
  await waitForShown(desk, app, []);
  assert.deepEqual((await marksOfOpenMenu()).marked, marked(true, false, true));
  await chooseTrayItem(desk, 'show_all');
  await waitForShown(desk, app, ['vase', 'card']);

  for (const [button, delay] of [[1, 60], [3, 80]]) {
    await chooseTrayItem(desk, 'minimize');
    await waitForShown(desk, app, []);
    const icon = await trayIcon(desk);
    await desk.xdotool('mousemove', icon.x + Math.floor(icon.width / 2), icon.y + Math.floor(icon.height / 2));
    await desk.xdotool('click', '--repeat', 2, '--delay', delay, button);
    await waitForShown(desk, app, ['vase', 'card']);
    await noMenuFor(1000);
  }

  await chooseTrayItem(desk, 'toggle_stuffie');
  await waitForShown(desk, app, ALL);
});

step('a single right click opens the menu, and its entries answer the mouse', async () => {
  const choose = async (id) => {
    const menu = await openTrayMenu(desk, 3);
    const { rows } = await menuMarks(desk, menu);
    await desk.xdotool('mousemove', menu.x + Math.floor(menu.width / 2), menu.y + rows[id]);
    await desk.xdotool('click', 1);
    await waitFor(async () => (await popupWindows(desk)).length === 0, { timeout: 5000, what: 'the menu to close' });
  };
  await choose('minimize');
  await waitForShown(desk, app, []);
  await choose('show_all');
  await waitForShown(desk, app, ALL);
});

step('Alt+F4 on the card hides it and clears its mark; "Show All" leaves it hidden', async () => {
  const { card } = await widgetWindows(desk, app);
  await desk.xdotool('windowactivate', '--sync', card.id);
  await desk.xdotool('key', 'alt+F4');
  await waitForShown(desk, app, ['vase', 'stuffie']);
  assert.deepEqual((await marksOfOpenMenu(3, 'menu-card-closed.png')).marked, marked(true, true, false));
  await chooseTrayItem(desk, 'show_all');
  await waitForShown(desk, app, ['vase', 'stuffie']);
  await chooseTrayItem(desk, 'toggle_card');
  await waitForShown(desk, app, ALL);
  assert.deepEqual((await marksOfOpenMenu()).marked, marked(true, true, true));
});

step('"Load Bouquet (.petrune)" opens the dialog; cancelling changes nothing, a typed path loads into every page', async () => {
  const { card, stuffie } = await widgetWindows(desk, app);
  // The toy's window overlaps the vase's; measure only its own part.
  const toyArea = { ...stuffie, x: stuffie.x + 90, width: stuffie.width - 90 };
  const cardInk = await inkFraction(desk, card);
  assert.ok(cardInk < 0.01, `the card window is empty before any arrangement (${cardInk})`);

  const dialog = await openDialog();
  await screenWhenStill(desk, path.join(SHOTS, 'open-dialog.png'), dialog);
  // The first Escape may only close a completion popup.
  await waitFor(async () => {
    if (!(await dialogOpen())) return true;
    await desk.xdotool('key', 'Escape');
    return false;
  }, { timeout: 5000, interval: 500, what: 'the dialog to close' });
  assert.ok((await inkFraction(desk, card)) < 0.01, 'cancelling changes nothing');

  await chooseTrayItem(desk, 'toggle_stuffie'); // a hidden page receives the arrangement too
  await waitForShown(desk, app, ['vase', 'card']);
  await openDialog();
  await desk.xdotool('key', 'ctrl+l');
  await desk.xdotool('type', '--delay', 20, path.join(folder, 'my bouquet.petrune'));
  const settingsWritten = settingsMtime();
  await desk.xdotool('key', 'Return');
  await waitFor(async () => (await inkFraction(desk, card)) > 0.1, { timeout: 10000, what: 'the card to be drawn' });
  // The chooser writes its settings as it closes. Once it has and the screen
  // is still (the window manager has re-stacked and re-focused the windows;
  // a click on the tray before that can be lost), the pick's own events
  // have been handled and any toolkit complaint about them is on standard
  // error.
  await waitFor(() => settingsMtime() !== settingsWritten, { timeout: 10000, what: 'the file chooser to write its settings' });
  await screenWhenStill(desk, path.join(desk.dir, 'settle.png'), { x: 0, y: 0, width: 1920, height: 1080 });
  assert.deepEqual(toolkitComplaints(app.stderr), [], 'a pick by a typed path writes no toolkit complaints');
  await chooseTrayItem(desk, 'toggle_stuffie');
  await waitForShown(desk, app, ALL);
  await waitFor(async () => (await inkFraction(desk, toyArea)) > 0.1, { timeout: 10000, what: 'the toy to be drawn' });
  await desk.screenshot(path.join(SHOTS, 'loaded-from-dialog.png'), { x: 1160, y: 420, width: 760, height: 660 });
  assert.deepEqual(toolkitComplaints(app.stderr), [], 'a start and a load through the dialog write no toolkit complaints');
});

step('ctrl+L and a path typed at once in the recent files view: every key reaches the location field, the file loads', async () => {
  // The pick before left a recent file, so the chooser opens among the
  // recent files; there its location field slides in after ctrl+L while the
  // keys typed next are already arriving.
  startChooserIn('recent');
  try {
    const wins = await widgetWindows(desk, app);
    const before = await screenWhenStill(desk, path.join(desk.dir, 'before-recent-pick.png'), areaOf(wins));
    const dialog = await openDialog();
    const settingsWritten = settingsMtime();
    await desk.xdotool('key', '--delay', 0, 'ctrl+l', 'type', '--delay', 0, path.join(folder, 'another.petrune'));
    await screenWhenStill(desk, path.join(SHOTS, 'recent-view-typed-path.png'), dialog);
    await desk.xdotool('key', 'Return');
    await waitFor(async () => !(await dialogOpen()), { timeout: 10000, what: 'the open dialog to take the typed path' });
    await waitFor(() => settingsMtime() !== settingsWritten, { timeout: 10000, what: 'the file chooser to write its settings' });
    const after = await screenWhenStill(desk, path.join(SHOTS, 'loaded-from-recent-view.png'), areaOf(wins), 20000);
    const changed = await differingPixels(desk, wins, before, after);
    assert.ok(Object.values(changed).every((n) => n > 1000), `every window shows the new arrangement (${JSON.stringify(changed)})`);
    assert.deepEqual(toolkitComplaints(app.stderr), [], 'keys typed as the location field slides in write no toolkit complaints');
  } finally {
    startChooserIn('cwd');
  }
});

step('"Close" ends the program with exit code 0', async () => {
  await chooseTrayItem(desk, 'close');
  assert.deepEqual(await app.exitWithin(10000), { code: 0, signal: null });
});

step('closing the vase window ends the program with exit code 0, even with a piece hidden', async () => {
  await app.stop();
  const second = desk.startApp();
  try {
    await waitForShown(desk, second, ALL, 20000);
    await chooseTrayItem(desk, 'toggle_stuffie');
    await waitForShown(desk, second, ['vase', 'card']);
    const { vase } = await widgetWindows(desk, second);
    await desk.xdotool('windowactivate', '--sync', vase.id);
    await desk.xdotool('key', 'alt+F4');
    assert.deepEqual(await second.exitWithin(10000), { code: 0, signal: null });
  } finally {
    await second.stop();
  }
}, { ownApp: true });
