// What a user sees of the widget on the test desktop: its windows, its tray
// icon and its tray menu.
import path from 'node:path';
import { descendants, readProc, waitFor } from './desktop.mjs';

export const TITLES = { vase: 'Florivex', stuffie: 'Stuffie', card: 'Card' };

// The widget's windows that are shown, by label.
export async function widgetWindows(desk, app, { onlyVisible = true } = {}) {
  const wins = await desk.windowsOf(app.proc.pid, { onlyVisible, name: `^(${Object.values(TITLES).join('|')})$` });
  const out = {};
  for (const [label, title] of Object.entries(TITLES)) {
    const w = wins.find((x) => x.name === title && x.width > 1 && (!onlyVisible || x.mapped));
    if (w) out[label] = w;
  }
  return out;
}

// The tray icon embedded in the tray: {id, name, x, y, width, height}, or null.
export async function trayIcon(desk) {
  const tree = await desk.text('xwininfo', ['-root', '-tree']);
  const lines = tree.split('\n');
  const start = lines.findIndex((l) => l.includes('("panel" "trayer")'));
  if (start < 0) return null;
  const depth = lines[start].search(/\S/);
  let icon = null;
  for (let i = start + 1; i < lines.length && lines[i].search(/\S/) > depth; i++) {
    const m = lines[i].match(/^\s+(0x[0-9a-f]+) (?:"([^"]*)"|\(has no name\)): \((?:"([^"]*)" "([^"]*)")?\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)/);
    if (!m || Number(m[5]) <= 4) continue;
    // The tray's socket holds the icon's own window, which carries its class.
    icon ??= { id: m[1], width: Number(m[5]), height: Number(m[6]), x: Number(m[7]), y: Number(m[8]) };
    if (m[4]) return { ...icon, name: m[2] ?? '', instance: m[3], className: m[4] };
  }
  return icon && { ...icon, name: '', instance: '', className: '' };
}

// The program's own toolkit warnings and criticals among the lines of its
// standard error; the web engine's processes write theirs under their own
// names.
export const toolkitComplaints = (stderr) =>
  stderr.split('\n').filter((l) => /^\(florivex:\d+\): [\w-]+-(WARNING|CRITICAL) /.test(l));

// The colour of the screen pixel at (x, y), as #RRGGBB.
export async function pixelColour(desk, x, y) {
  const out = await desk.text('convert', [`${await desk.screenshot(`${desk.dir}/pixel.png`, { x, y, width: 1, height: 1 })}`,
    '-format', '#%[hex:p{0,0}]', 'info:']);
  return out.trim().slice(0, 7);
}

// The desktop's background colour, read off an empty spot of the screen.
export const backgroundColour = (desk) => pixelColour(desk, 960, 8);

// The fraction (0..1) of a window's area that differs from the desktop's
// background colour in a screenshot of the screen (needs the compositor).
export async function inkFraction(desk, win) {
  desk.background ??= await backgroundColour(desk);
  const file = `${desk.dir}/ink-${win.id}.png`;
  await desk.screenshot(file, win);
  const out = await desk.text('convert', [file, '-fuzz', '4%', '-fill', 'black', '-opaque', desk.background,
    '-fill', 'white', '+opaque', 'black', '-colorspace', 'Gray', '-format', '%[fx:mean]', 'info:']);
  return Number(out);
}

// The share (0..1) of pixels of two pictures of one size that differ by more
// than a small tolerance.
export async function differingShare(desk, a, b) {
  // compare writes its measure to standard error.
  const out = await desk.text('compare', ['-metric', 'AE', '-fuzz', '8%', a, b, 'null:'], { allowFailure: true, stderr: true });
  const [w, h] = (await desk.text('identify', ['-format', '%w %h', a])).split(' ').map(Number);
  return Number.parseFloat(out) / (w * h);
}

// The reference pictures of the full example, one per window.
export const REFERENCE = path.resolve('tests/e2e/reference');

// Whether every window in `wins` shows what its reference picture of the full
// example shows: one shot of the area they cover, each window's part of it
// compared with its picture (the shot is kept in `dir`).
export async function showsFullExample(desk, wins, dir) {
  const { x, y, width, height } = areaOf(wins);
  const shot = await desk.screenshot(path.join(dir, 'windows-now.png'), { x, y, width, height });
  for (const [label, win] of Object.entries(wins)) {
    const part = `${shot}[${win.width}x${win.height}+${win.x - x}+${win.y - y}]`;
    const out = await desk.text('compare', ['-metric', 'AE', '-fuzz', '8%', part,
      path.join(REFERENCE, `full-${label}.png`), 'null:'], { allowFailure: true, stderr: true });
    if (!(Number.parseFloat(out) / (win.width * win.height) < 0.005)) return false;
  }
  return true;
}

// The program's web processes.
export function webProcesses(app) {
  return descendants(app.proc.pid).filter((pid) => readProc(pid, 'comm').startsWith('WebKitWebProces'));
}

// The grey levels of a screen area: {width, height, at(x, y)}.
export async function grayPixels(desk, area) {
  const file = `${desk.dir}/gray.png`;
  await desk.screenshot(file, area);
  const raw = await desk.x('convert', [file, '-colorspace', 'Gray', '-depth', '8', 'gray:-']);
  return { width: area.width, height: area.height, at: (x, y) => raw[y * area.width + x] };
}

// Which of the menu's check items carry their mark, and where each entry
// lies, read off the screen:
// the chooseable entries are found as bands of dark text, in order, and an
// entry is marked when its band has dark pixels left of the text.
export async function menuMarks(desk, menu) {
  const px = await grayPixels(desk, menu);
  const dark = (x, y) => px.at(x, y) < 110;
  const textRow = (y) => { for (let x = 28; x < px.width - 8; x++) if (dark(x, y)) return true; return false; };
  const bands = [];
  for (let y = 0; y < px.height; y++) {
    if (!textRow(y)) continue;
    if (bands.length && y - bands.at(-1).end <= 2) bands.at(-1).end = y;
    else bands.push({ start: y, end: y });
  }
  // Separators are thin lines; entries are bands of text.
  const entries = bands.filter(({ start, end }) => end - start >= 4);
  // A check item shows a box left of its text; a marked one has a tick
  // inside it, an unmarked one an empty box.
  const marked = entries.map(({ start, end }) => {
    const mid = Math.round((start + end) / 2);
    let n = 0;
    for (let y = mid - 3; y <= mid + 3; y++) for (let x = 10; x < 18; x++) if (dark(x, y)) n++;
    return n > 4;
  });
  // Where each entry's text runs, from the menu's top edge.
  const rows = Object.fromEntries(ITEMS.map((id, i) => [id, entries[i] && Math.round((entries[i].start + entries[i].end) / 2)]));
  return { entries: entries.length, marked: Object.fromEntries(ITEMS.map((id, i) => [id, marked[i]])), rows };
}

// The menus that are open now (override-redirect popup windows).
export async function popupWindows(desk) {
  const tree = await desk.text('xwininfo', ['-root', '-children']);
  const ids = [...tree.matchAll(/^\s+(0x[0-9a-f]+) .*\(("florivex"|"Florivex")/gm)].map((m) => m[1]);
  const out = [];
  for (const id of ids) {
    const info = await desk.text('xwininfo', ['-id', id], { allowFailure: true });
    if (!/Map State: IsViewable/.test(info) || !/Override Redirect State: yes/.test(info)) continue;
    // Tooltips are popups too; only menus count.
    if (!/_MENU/.test(await desk.prop(id, '_NET_WM_WINDOW_TYPE'))) continue;
    const num = (k) => Number((info.match(new RegExp(`${k}:\\s+(-?\\d+)`)) ?? [])[1]);
    out.push({ id, x: num('Absolute upper-left X'), y: num('Absolute upper-left Y'), width: num('Width'), height: num('Height') });
  }
  return out.filter((w) => w.width > 20 && w.height > 20);
}

// Clicks the tray icon with `button` (1 left, 3 right) and waits for the menu.
export async function openTrayMenu(desk, button = 3) {
  const icon = await waitFor(() => trayIcon(desk), { what: 'the tray icon' });
  await desk.xdotool('mousemove', icon.x + Math.floor(icon.width / 2), icon.y + Math.floor(icon.height / 2));
  await desk.xdotool('click', button);
  return waitFor(async () => (await popupWindows(desk))[0], { timeout: 5000, what: 'the tray menu' });
}

// The menu's entries that can be chosen, in order (separators are skipped
// by keyboard navigation).
export const ITEMS = ['load', 'toggle_vase', 'toggle_stuffie', 'toggle_card', 'minimize', 'show_all', 'close'];

// Opens the tray menu and chooses the item with the keyboard.
export async function chooseTrayItem(desk, id) {
  const index = ITEMS.indexOf(id);
  if (index < 0) throw new Error(`no tray item ${id}`);
  await openTrayMenu(desk, 3);
  for (let i = 0; i <= index; i++) await desk.xdotool('key', 'Down');
  await desk.xdotool('key', 'Return');
  await waitFor(async () => (await popupWindows(desk)).length === 0, { timeout: 5000, what: 'the menu to close' });
}

// Waits until exactly the windows in `labels` are shown.
export async function waitForShown(desk, app, labels, timeout = 8000) {
  const want = [...labels].sort().join(',');
  let seen = '';
  return waitFor(async () => {
    seen = Object.keys(await widgetWindows(desk, app)).sort().join(',');
    return seen === want;
  }, { timeout, what: () => `shown windows to be [${want}], not [${seen}]` });
}

// Saves a screenshot of `area` once two shots in a row are the same.
export async function screenWhenStill(desk, file, area, timeout = 5000) {
  let previous = null;
  await waitFor(async () => {
    await desk.screenshot(file, area);
    const sum = await desk.text('identify', ['-format', '%#', file]);
    const still = sum === previous;
    previous = sum;
    return still;
  }, { timeout, what: 'the screen to settle' });
  return file;
}

// The program's open dialog on screen, or undefined.
export const openDialogWindow = (desk, app) => desk.windowNamed(app.proc.pid, 'Open Bouquet');

// Opens the dialog from the tray menu ("Load Bouquet (.petrune)") and gives
// it the keyboard; returns its window.
export async function openDialog(desk, app) {
  await chooseTrayItem(desk, 'load');
  const dialog = await waitFor(() => openDialogWindow(desk, app), { timeout: 10000, what: 'the open dialog' });
  await desk.xdotool('windowactivate', '--sync', dialog.id);
  return dialog;
}

// Loads the arrangement `file` as a person does: "Load Bouquet (.petrune)",
// the path typed into the open dialog (ctrl+L), Return. Returns once the
// dialog has closed and the screen has settled, so that the next click on
// the tray is not lost while the window manager re-stacks the windows.
export async function loadThroughDialog(desk, app, file) {
  const dialogOpen = () => openDialogWindow(desk, app);
  await openDialog(desk, app);
  await desk.xdotool('key', 'ctrl+l');
  await desk.xdotool('type', '--delay', 20, file);
  // The first Return may only close the location's completion popup.
  let presses = 0;
  await waitFor(async () => {
    if (!(await dialogOpen())) return true;
    if (presses++ < 3) await desk.xdotool('key', 'Return');
    return false;
  }, { timeout: 10000, interval: 700, what: 'the open dialog to close' });
  await screenWhenStill(desk, path.join(desk.dir, 'settle.png'), undefined, 20000);
}

// The smallest screen area that holds all of `wins`.
export function areaOf(wins) {
  const all = Object.values(wins);
  const x = Math.min(...all.map((w) => w.x));
  const y = Math.min(...all.map((w) => w.y));
  return { x, y, width: Math.max(...all.map((w) => w.x + w.width)) - x, height: Math.max(...all.map((w) => w.y + w.height)) - y };
}

// For each window of `wins`, how many of its pixels differ (by more than a
// small tolerance) between two shots of `areaOf(wins)`.
export async function differingPixels(desk, wins, a, b) {
  const area = areaOf(wins);
  const out = {};
  for (const [label, w] of Object.entries(wins)) {
    const crop = `[${w.width}x${w.height}+${w.x - area.x}+${w.y - area.y}]`;
    const text = await desk.text('compare', ['-metric', 'AE', '-fuzz', '8%', `${a}${crop}`, `${b}${crop}`, 'null:'],
      { allowFailure: true, stderr: true });
    out[label] = Number.parseFloat(text);
  }
  return out;
}
