// Starting the widget: environment, tray icon, the three windows, the page
// start-up messages, a missing command-line arrangement, ending on SIGTERM,
// and home or data directories that the web engine cannot use.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { Desktop, descendants, readProc, waitFor } from './lib/desktop.mjs';
import { toolkitComplaints, trayIcon, widgetWindows } from './lib/widget.mjs';

const EXPECTED = {
  vase: { name: 'Florivex', x: 1450, y: 470, width: 450, height: 550 },
  stuffie: { name: 'Stuffie', x: 1660, y: 740, width: 250, height: 280 },
  card: { name: 'Card', x: 1220, y: 740, width: 220, height: 280 },
};
const MISSING = '/nonexistent/folder/gone.petrune';

let desk;
let app;

before(async () => {
  desk = await Desktop.start();
  app = desk.startApp([MISSING]);
});

after(async () => {
  await desk?.stop();
});

test('the tray icon is embedded in the tray, named after the product', async () => {
  // The tray may list the icon's window before the window has its name.
  let icon = null;
  await waitFor(async () => (icon = await trayIcon(desk))?.instance === 'Florivex',
    { timeout: 10000, what: () => `the tray icon named Florivex (seen: ${JSON.stringify(icon)})` });
});

test('the web engine is started with the browser arguments in its environment', async () => {
  // The program sets the variable in its own environment before any web view
  // exists; the web engine's processes inherit it from there.
  const wanted = 'WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS=--disable-features=msDoubleTapZoom,msPinchZoom --disable-pinch';
  const engine = await waitFor(() => descendants(app.proc.pid).find((pid) => /WebKit/.test(readProc(pid, 'comm'))),
    { what: 'a web engine process' });
  assert.ok(readProc(engine, 'environ').split('\0').includes(wanted));
});

test('three frameless always-on-top windows sit near the bottom-right corner', async () => {
  const wins = await waitFor(async () => {
    const w = await widgetWindows(desk, app);
    return Object.keys(w).length === 3 && w;
  }, { timeout: 15000, what: 'three windows' });
  for (const [label, want] of Object.entries(EXPECTED)) {
    const w = wins[label];
    assert.deepEqual({ name: w.name, x: w.x, y: w.y, width: w.width, height: w.height }, want, label);
    const state = await desk.prop(w.id, '_NET_WM_STATE');
    assert.match(state, /_NET_WM_STATE_ABOVE/, `${label} keeps above`);
    if (label === 'vase') assert.doesNotMatch(state, /SKIP_TASKBAR/);
    else assert.match(state, /_NET_WM_STATE_SKIP_TASKBAR/, `${label} has no taskbar entry`);
    const motif = await desk.prop(w.id, '_MOTIF_WM_HINTS');
    assert.match(motif, /0x2, 0x0, 0x0/, `${label} has no decorations`);
  }
});

test('every page reports once that click-through is not available', async () => {
  const line = 'Click-through not available: Command plugin:window|set_ignore_cursor_events not allowed by ACL';
  await waitFor(() => app.stderr.split(line).length - 1 >= 3, { timeout: 15000, what: 'three click-through warnings' });
  assert.equal(app.stderr.split(line).length - 1, 3);
});

test('the start writes no toolkit warning or critical of the program\'s own', async () => {
  // By the time the pages have reported, the windows and the tray are up.
  await app.waitForOutput(/Failed to load petrune file /, 15000);
  assert.deepEqual(toolkitComplaints(app.stderr), []);
});

test('a command-line arrangement that does not exist gives one line and the windows stay', async () => {
  await app.waitForOutput(/Failed to load petrune file /, 15000);
  const lines = app.stderr.split('\n').filter((l) => l.startsWith('Failed to load petrune file '));
  assert.deepEqual(lines, [`Failed to load petrune file ${MISSING}: No such file or directory (os error 2)`]);
  assert.equal(Object.keys(await widgetWindows(desk, app)).length, 3);
  assert.equal(app.exited, null);
});

test('the process ends when sent SIGTERM', async () => {
  process.kill(app.proc.pid, 'SIGTERM');
  await app.exitWithin(10000);
});

// Each environment names a directory the web engine or its sandbox cannot
// use; the program says which and why in its one fatal line, before any web
// process exists.
const UNUSABLE = [
  ...[['XDG_DATA_HOME', 'data'], ['XDG_CACHE_HOME', 'cache'], ['XDG_CONFIG_HOME', 'configuration'],
    ['XDG_RUNTIME_DIR', 'runtime'], ['HOME', 'home']].map(([name, role]) =>
    [name, (file) => ({ [name]: file }), (file) => `the ${role} directory ${file}: Not a directory`]),
  // With no variable set, the runtime directory falls back to the cache
  // directory below the home, and nothing can be made in /proc.
  ['HOME=/proc alone', () => ({ HOME: '/proc', XDG_DATA_HOME: undefined, XDG_CACHE_HOME: undefined,
    XDG_CONFIG_HOME: undefined, XDG_RUNTIME_DIR: undefined }),
  () => 'the runtime directory /proc/.cache: No such file or directory'],
];

for (const [what, env, reason] of UNUSABLE) {
  test(`a directory that cannot be used (${what}) ends the program with one line naming it`, async () => {
    const file = path.join(desk.dir, 'a-file');
    writeFileSync(file, 'not a directory');
    const bad = desk.startApp([], { env: env(file) });
    assert.deepEqual(await bad.exitWithin(10000), { code: 1, signal: null });
    assert.deepEqual(bad.stderr.split('\n').filter(Boolean),
      [`florivex: fatal error: error while building the application: cannot use ${reason(file)}`]);
  });
}
