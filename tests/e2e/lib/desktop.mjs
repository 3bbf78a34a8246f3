// A private X desktop for end-to-end tests: Xvfb on a free display, a window
// manager, an XEmbed tray and (optionally) a compositor, with helpers to drive
// it as a user would. Everything started here is ended by stop().
import { spawn, execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

export const BINARY = path.resolve(process.env.FLORIVEX_BINARY ?? 'build/florivex');

// Polls `probe` until it returns a truthy value; fails after `timeout` ms.
export async function waitFor(probe, { timeout = 10000, interval = 100, what = 'condition' } = {}) {
  const end = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      last = await probe();
      if (last) return last;
    } catch (err) {
      last = err;
    }
    if (Date.now() > end) {
      throw new Error(`timed out after ${timeout} ms waiting for ${typeof what === "function" ? what() : what} (last: ${last})`);
    }
    await new Promise((r) => setTimeout(r, interval));
  }
}

function run(cmd, args, env, { timeout = 10000, allowFailure = false, stderr: wantStderr = false } = {}) {
  return new Promise((resolve, reject) => {
    execFile('timeout', [String(Math.ceil(timeout / 1000)), cmd, ...args], { env, encoding: 'buffer', maxBuffer: 64 << 20 },
      (err, stdout, stderr) => {
        if (err && !allowFailure) reject(new Error(`${cmd} ${args.join(' ')} failed: ${err.message} ${stderr}`));
        else resolve(wantStderr ? stderr : stdout);
      });
  });
}

// Reads /proc/PID/FILE, or '' when the process is gone.
export function readProc(pid, file) {
  try { return readFileSync(`/proc/${pid}/${file}`, 'latin1'); } catch { return ''; }
}

// Every process below `pid`, breadth first.
export function descendants(pid) {
  const out = [];
  const children = (p) => readProc(p, `task/${p}/children`).split(' ').filter(Boolean).map(Number);
  for (let queue = children(pid); queue.length;) {
    const next = queue.shift();
    out.push(next);
    queue.push(...children(next));
  }
  return out;
}

export class Desktop {
  constructor() {
    this.children = [];
    this.dir = mkdtempSync(path.join(tmpdir(), 'florivex-e2e-'));
  }

  static async start({ compositor = false, tray = true, background = '#3d5a6c', screen = '1920x1080' } = {}) {
    const desk = new Desktop();
    try {
      await desk.#startX(screen);
      await desk.x('xsetroot', ['-solid', background], { allowFailure: true });
      const wm = desk.spawn('openbox', [], { stdio: ['ignore', 'ignore', 'pipe'] });
      let wmLog = '';
      wm.stderr.on('data', (d) => { wmLog += d; });
      await waitFor(async () => (await desk.text('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], { allowFailure: true })).includes('window id'),
        { timeout: 20000, what: () => `the window manager (its output: ${wmLog.trim()})` });
      if (compositor) await desk.startCompositor();
      if (tray) await desk.startTray();
      return desk;
    } catch (err) {
      await desk.stop();
      throw err;
    }
  }

  async #startX(screen) {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${screen}x24`, '+extension', 'Composite', '-nolisten', 'tcp'],
      { stdio: ['ignore', 'ignore', 'ignore', 'pipe'], detached: true });
    this.children.push(xvfb);
    const display = await new Promise((resolve, reject) => {
      let text = '';
      const timer = setTimeout(() => reject(new Error('Xvfb did not report a display')), 10000);
      xvfb.stdio[3].on('data', (d) => {
        text += d;
        if (text.includes('\n')) { clearTimeout(timer); resolve(text.trim()); }
      });
      xvfb.on('exit', () => reject(new Error('Xvfb ended')));
    });
    this.display = `:${display}`;
    this.env = { ...process.env, DISPLAY: this.display, XDG_DATA_HOME: path.join(this.dir, 'data'),
      XDG_CACHE_HOME: path.join(this.dir, 'cache'), XDG_CONFIG_HOME: path.join(this.dir, 'config'), HOME: this.dir };
  }

  // Starts xcompmgr and waits until it runs; stop it with stopCompositor().
  async startCompositor() {
    this.compositor = this.spawn('xcompmgr', []);
    await waitFor(async () => (await this.text('xwininfo', ['-root', '-tree'])).includes('"xcompmgr"'),
      { what: 'the compositing manager', timeout: 10000 });
  }

  async stopCompositor() {
    const cm = this.compositor;
    this.compositor = null;
    if (!cm || cm.exitCode !== null || cm.signalCode !== null) return;
    const gone = new Promise((r) => cm.on('exit', r));
    process.kill(-cm.pid, 'SIGTERM');
    await gone;
  }

  // Starts the system tray (trayer) and waits until it is on screen.
  async startTray() {
    this.spawn('trayer', ['--edge', 'bottom', '--align', 'right', '--widthtype', 'request', '--height', '32',
      '--transparent', 'false', '--tint', '0x202830', '--SetDockType', 'true']);
    await waitFor(async () => (await this.text('xwininfo', ['-root', '-tree'])).includes('("panel" "trayer")'),
      { what: 'the tray', timeout: 10000 });
  }

  // The names of the top-level windows called `names`, of the process `pid`,
  // as the X server stacks them, bottom first.
  async stacking(pid, names) {
    const ids = {};
    for (const name of names) {
      const win = await this.windowNamed(pid, name);
      if (win) ids[name] = win.id;
    }
    return this.stackingOf(ids);
  }

  // The keys of `ids` (name -> window id) as the X server stacks those
  // windows, bottom first: each by the frame the window manager put it in.
  // Read from the server, never from the window manager's own lists (some
  // list them top first).
  async stackingOf(ids) {
    const frames = new Map();
    for (const [name, id] of Object.entries(ids)) {
      let frame = `0x${Number(id).toString(16)}`;
      for (;;) {
        const parent = (await this.text('xwininfo', ['-tree', '-id', frame])).match(/Parent window id: (0x[0-9a-f]+)( \(the root window\))?/);
        if (!parent || parent[2]) break;
        frame = parent[1];
      }
      frames.set(frame, name);
    }
    // xwininfo lists the root's children from the top down.
    const children = (await this.text('xwininfo', ['-root', '-children'])).split('\n')
      .map((l) => l.match(/^\s+(0x[0-9a-f]+) /)?.[1]).filter(Boolean);
    return children.filter((id) => frames.has(id)).map((id) => frames.get(id)).reverse();
  }

  // Counts what happens to the screen's top-level windows from now on: the
  // configure notices on the root (each restack, move or resize of one) and
  // the restack requests sent to the window manager. stop() ends the count.
  watchRoot() {
    const xev = this.spawn('xev', ['-root', '-event', 'substructure'], { stdio: ['ignore', 'pipe', 'ignore'] });
    const watch = { configures: 0, restacks: 0, last: Date.now() };
    let rest = '';
    xev.stdout.on('data', (d) => {
      const lines = (rest + d).split('\n');
      rest = lines.pop();
      for (const line of lines) {
        if (line.startsWith('ConfigureNotify event')) watch.configures++;
        if (line.includes('(_NET_RESTACK_WINDOW)')) watch.restacks++;
      }
      watch.last = Date.now();
    });
    // Waits until nothing has happened for `quiet` ms.
    watch.settled = (what, { quiet = 1000, timeout = 10000 } = {}) =>
      waitFor(() => Date.now() - watch.last >= quiet,
        { timeout, interval: 50, what: () => `the screen to come to rest ${what} (${watch.configures} configure notices, ${watch.restacks} restack requests so far)` });
    watch.stop = () => { try { process.kill(-xev.pid, 'SIGTERM'); } catch { /* already gone */ } };
    return watch;
  }

  spawn(cmd, args, opts = {}) {
    const child = spawn(cmd, args, { env: this.env, stdio: ['ignore', 'ignore', 'ignore'], detached: true, ...opts });
    this.children.push(child);
    return child;
  }

  x(cmd, args, opts) { return run(cmd, args, this.env, opts); }
  async text(cmd, args, opts) { return (await this.x(cmd, args, opts)).toString('utf8'); }

  // Starts the program with `args`; collects its standard error.
  startApp(args = [], { binary = BINARY, env = {}, cwd } = {}) {
    const proc = spawn(binary, args, { env: { ...this.env, ...env }, cwd, stdio: ['ignore', 'pipe', 'pipe'], detached: true });
    this.children.push(proc);
    const app = { proc, stderr: '', stdout: '', exited: null };
    proc.stderr.on('data', (d) => { app.stderr += d; });
    proc.stdout.on('data', (d) => { app.stdout += d; });
    app.exit = new Promise((resolve) => proc.on('exit', (code, signal) => { app.exited = { code, signal }; resolve(app.exited); }));
    // The exit, or a failure once `timeout` ms have passed without one.
    app.exitWithin = (timeout = 10000) => {
      let timer;
      const late = new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error(`the program did not end within ${timeout} ms`)), timeout);
      });
      return Promise.race([app.exit, late]).finally(() => clearTimeout(timer));
    };
    // Ends the program and everything it started, waiting at most `timeout` ms.
    app.stop = async (timeout = 5000) => {
      if (app.exited) return app.exited;
      try { process.kill(-proc.pid, 'SIGTERM'); } catch { /* already gone */ }
      try {
        return await app.exitWithin(timeout);
      } catch {
        try { process.kill(-proc.pid, 'SIGKILL'); } catch { /* already gone */ }
        return app.exitWithin(timeout);
      }
    };
    app.waitForOutput = (pattern, timeout = 10000) =>
      waitFor(() => pattern.test(app.stderr + app.stdout), { timeout, what: `output ${pattern}` });
    return app;
  }

  // Windows of a process whose name matches the regular expression `name`:
  // [{id, name, x, y, width, height, mapped}]. Name the windows wanted: a
  // process can have dozens of windows (an open file dialog has some 40).
  async windowsOf(pid, { onlyVisible = true, name = '.*' } = {}) {
    const ids = (await this.text('xdotool', ['search', ...(onlyVisible ? ['--onlyvisible'] : []), '--pid', String(pid), '--name', name],
      { allowFailure: true })).split('\n').filter(Boolean);
    const wins = [];
    for (const id of ids) {
      const info = await this.text('xwininfo', ['-id', id], { allowFailure: true });
      const num = (k) => Number((info.match(new RegExp(`${k}:\\s+(-?\\d+)`)) ?? [])[1]);
      const name = (info.match(/xwininfo: Window id: \S+ "(.*)"/) ?? [])[1] ?? '';
      wins.push({ id, name, x: num('Absolute upper-left X'), y: num('Absolute upper-left Y'), width: num('Width'),
        height: num('Height'), mapped: /Map State: IsViewable/.test(info) });
    }
    return wins;
  }

  async windowNamed(pid, name, opts) {
    const exactly = `^${name.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`;
    return (await this.windowsOf(pid, { ...opts, name: exactly })).find((w) => w.name === name && w.width > 1);
  }

  async prop(id, name) { return this.text('xprop', ['-id', id, name], { allowFailure: true }); }

  async screenshot(file, geometry) {
    const args = ['-window', 'root'];
    if (geometry) args.push('-crop', `${geometry.width}x${geometry.height}+${geometry.x}+${geometry.y}`, '+repage');
    await this.x('import', [...args, file], { timeout: 15000 });
    return file;
  }

  async xdotool(...args) { return this.text('xdotool', args.map(String)); }

  async stop() {
    for (const child of this.children.reverse()) {
      if (child.exitCode === null && child.signalCode === null) {
        try { process.kill(-child.pid, 'SIGTERM'); } catch { /* already gone */ }
      }
    }
    await Promise.all(this.children.map((c) => (c.exitCode !== null || c.signalCode !== null) ? null
      : Promise.race([new Promise((r) => c.on('exit', r)), new Promise((r) => setTimeout(r, 3000))])));
    for (const child of this.children) {
      if (child.exitCode === null && child.signalCode === null) {
        try { process.kill(-child.pid, 'SIGKILL'); } catch { /* already gone */ }
      }
    }
    this.children = [];
    rmSync(this.dir, { recursive: true, force: true });
  }
}
