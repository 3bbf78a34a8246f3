// Shared set-up of the page tests: a tiny static server for page/, one
// headless Chromium per test file, and a stub HostBridge injected before the
// page's own script runs.
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { deflateSync } from 'node:zlib';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// PAGE_DIR serves another copy of the page folder (e.g. a trial edit).
export const pageDir = path.resolve(process.env.PAGE_DIR ?? path.join(repoRoot, 'page'));

export const WINDOW_SIZES = {
  vase: { width: 450, height: 550 },
  stuffie: { width: 250, height: 280 },
  card: { width: 220, height: 280 },
};

export const ACL_REFUSAL = 'Command plugin:window|set_ignore_cursor_events not allowed by ACL';

// Pixel sizes of the picture folders. While a picture of the set is not yet
// drawn, the server answers with a transparent PNG of its folder's size so
// that the layout under test does not depend on the art being finished.
const FOLDER_SIZES = {
  '': [1134, 1760],
  cards: [1200, 1800],
  balloons: [1024, 1024],
  stuffies: [1024, 1024],
  'flowers-normalized': [600, 1000],
};

const CONTENT_TYPES = { '.html': 'text/html; charset=utf-8', '.png': 'image/png' };

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) {
    c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  }
  return c >>> 0;
});

function crc32(buf) {
  let c = 0xffffffff;
  for (const byte of buf) {
    c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  }
  return (c ^ 0xffffffff) >>> 0;
}

function pngChunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

const placeholderCache = new Map();

function transparentPng(width, height) {
  const key = `${width}x${height}`;
  if (!placeholderCache.has(key)) {
    const header = Buffer.alloc(13);
    header.writeUInt32BE(width, 0);
    header.writeUInt32BE(height, 4);
    header.set([8, 6, 0, 0, 0], 8); // 8-bit RGBA
    const raw = Buffer.alloc((width * 4 + 1) * height); // filter 0, all zero
    placeholderCache.set(key, Buffer.concat([
      Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
      pngChunk('IHDR', header),
      pngChunk('IDAT', deflateSync(raw)),
      pngChunk('IEND', Buffer.alloc(0)),
    ]));
  }
  return placeholderCache.get(key);
}

async function answer(req, res) {
  const rel = decodeURIComponent(new URL(req.url, 'http://localhost').pathname).replace(/^\/+/, '');
  const file = path.join(pageDir, rel);
  if (!file.startsWith(pageDir + path.sep)) {
    res.writeHead(403).end();
    return;
  }
  const type = CONTENT_TYPES[path.extname(file)] ?? 'application/octet-stream';
  try {
    const body = await readFile(file);
    res.writeHead(200, { 'content-type': type, 'cache-control': 'no-store' }).end(body);
  } catch {
    const size = path.extname(rel) === '.png' && FOLDER_SIZES[path.dirname(rel).replace(/^\.$/, '')];
    if (size) {
      res.writeHead(200, { 'content-type': 'image/png' }).end(transparentPng(...size));
    } else {
      res.writeHead(404).end();
    }
  }
}

// The stub of the page-side bridge. Runs in the page before its script.
function installStubBridge(config) {
  const calls = [];
  const listeners = [];
  const logs = [];
  const describe = (value) =>
    value instanceof Error ? { error: value.name, message: value.message } : value;
  for (const level of ['warn', 'error']) {
    const original = console[level].bind(console);
    console[level] = (...args) => {
      logs.push({ level, lead: args[0], value: describe(args[1]), argc: args.length });
      original(...args);
    };
  }
  const settle = (outcome) =>
    outcome.ok ? Promise.resolve(outcome.value) : Promise.reject(outcome.error);
  let releaseAssetsPath = null;

  window.__stub = {
    calls,
    logs,
    emit(payload) {
      for (const { name, listener } of listeners) {
        if (name === 'load-bouquet') {
          listener({ event: name, id: 1, payload });
        }
      }
    },
    releaseAssetsPath() {
      releaseAssetsPath?.();
    },
  };

  if (!config.bridge) {
    return;
  }
  window.HostBridge = Object.freeze({
    callCommand(name, args = {}) {
      calls.push({ kind: 'command', name, args });
      if (name !== 'get_assets_path') {
        return Promise.reject(`no command ${name}`);
      }
      if (config.holdAssetsPath) {
        return new Promise((resolve) => {
          releaseAssetsPath = () => resolve('/opt/florivex/assets');
        });
      }
      return settle(config.assetsPath);
    },
    subscribeEvent(name, listener) {
      calls.push({ kind: 'subscribe', name });
      listeners.push({ name, listener });
      return Promise.resolve(listeners.length);
    },
    currentWindow() {
      return {
        label: config.label,
        setClickThrough(flag) {
          calls.push({ kind: 'clickThrough', flag });
          return settle(config.clickThrough);
        },
      };
    },
  });
}

// The host's end of the real bridge's channel: writes down each message and
// answers like the host (event listening admitted, click-through refused).
function installFakeHostChannel({ label }) {
  window.__HOST_VIEW__ = Object.freeze({ windowLabel: label, webviewLabel: label });
  window.__channel = [];
  let nextId = 7;
  window.webkit = {
    messageHandlers: {
      hostCall: {
        postMessage(message) {
          window.__channel.push(JSON.parse(JSON.stringify(message)));
          const { cmd } = message;
          if (cmd === 'plugin:event|listen') return Promise.resolve({ ok: true, value: nextId++ });
          if (cmd === 'get_assets_path') return Promise.resolve({ ok: true, value: '/opt/florivex/assets' });
          if (cmd === 'plugin:window|start_dragging') return Promise.resolve({ ok: true, value: null });
          return Promise.resolve({ ok: false, error: `Command ${cmd} not allowed by ACL` });
        },
      },
    },
  };
  // Sends load-bouquet the way the host does, to every listening handler.
  window.__stub.emit = (payload) => {
    for (const { cmd, args } of window.__channel) {
      if (cmd === 'plugin:event|listen' && args.event === 'load-bouquet') {
        window.__hostDeliverEvent(args.handler, { event: 'load-bouquet', id: 7, payload });
      }
    }
  };
}

const bridgeScript = (name) => readFileSync(path.join(repoRoot, 'host/bridge', name), 'utf8');

// Geometry helpers, evaluated inside the page.
function installMeasure() {
  window.__measure = {
    // The layout box (transform ignored), the pivot of its transform after
    // the transform, and the box after translation but before rotation.
    box(el) {
      const saved = el.style.transform;
      el.style.transform = 'none';
      const r = el.getBoundingClientRect();
      el.style.transform = saved;
      const cs = getComputedStyle(el);
      const m = new DOMMatrix(cs.transform === 'none' ? undefined : cs.transform);
      const [ox, oy] = cs.transformOrigin.split(' ').map(parseFloat);
      const vh = window.innerHeight;
      return {
        width: r.width,
        height: r.height,
        originX: ox,
        originY: oy,
        pivotX: r.left + ox + m.e,
        pivotAboveBottom: vh - (r.top + oy + m.f),
        left: r.left + m.e,
        right: r.right + m.e,
        bottomAboveBottom: vh - (r.bottom + m.f),
        topAboveBottom: vh - (r.top + m.f),
        angle: Math.round(Math.atan2(m.b, m.a) * 180 / Math.PI * 1000) / 1000,
      };
    },
    picturesLoaded() {
      return [...document.images].every((img) => img.complete && img.naturalWidth > 0);
    },
  };
}

export async function startHarness() {
  const server = createServer((req, res) => {
    answer(req, res).catch(() => res.writeHead(500).end());
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const base = `http://127.0.0.1:${server.address().port}`;
  // launch() gives every browser a fresh temporary profile of its own.
  const browser = await chromium.launch({
    timeout: 60_000,
    executablePath: '/usr/bin/chromium',
    args: ['--headless=new', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });

  async function openPage({
    type = 'vase', query, bridge = true, assetsPath = { ok: true, value: '/opt/florivex/assets' },
    clickThrough = { ok: false, error: ACL_REFUSAL }, holdAssetsPath = false, realBridge = false,
  } = {}) {
    const viewport = WINDOW_SIZES[type] ?? WINDOW_SIZES.vase;
    const context = await browser.newContext({ viewport });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (err) => errors.push(err));
    await page.addInitScript(installStubBridge,
      { bridge: bridge && !realBridge, assetsPath, clickThrough, holdAssetsPath, label: type });
    if (realBridge) {
      await page.addInitScript(installFakeHostChannel, { label: type });
      for (const name of ['main.js', 'dialog.js', 'fs.js', 'shell.js']) {
        await page.addInitScript({ content: bridgeScript(name) });
      }
    }
    await page.addInitScript(installMeasure);
    const search = query ?? `?type=${encodeURIComponent(type)}`;
    await page.goto(`${base}/index.html${search}`, { timeout: 15_000 });
    return {
      page,
      errors,
      emit: (payload) => page.evaluate((p) => window.__stub.emit(p), payload),
      logs: () => page.evaluate(() => window.__stub.logs),
      calls: () => page.evaluate(() => window.__stub.calls),
      channel: () => page.evaluate(() => window.__channel),
      sceneClasses: () => page.evaluate(() =>
        [...document.getElementById('scene').children].map((el) => el.className)),
      waitForPictures: () => page.waitForFunction(() => window.__measure.picturesLoaded(),
        null, { timeout: 10_000 }),
      close: () => context.close(),
    };
  }

  return {
    base,
    openPage,
    async stop() {
      await browser.close();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

// Waits until the page's log holds `count` entries with the given lead-in.
export async function waitForLog(view, lead, count = 1) {
  await view.page.waitForFunction(([l, n]) =>
    window.__stub.logs.filter((entry) => entry.lead === l).length >= n,
  [lead, count], { timeout: 5_000 });
  return (await view.logs()).filter((entry) => entry.lead === lead);
}
