// The four bridge scripts in headless Chromium, against a fake host channel
// that records every message and answers like the host.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const bridgeDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../host/bridge');
const script = (name) => readFileSync(path.join(bridgeDir, name), 'utf8');
const MAIN = script('main.js');
const EXTENSIONS = ['dialog.js', 'fs.js', 'shell.js'].map(script);
const ACL = 'Command plugin:window|set_ignore_cursor_events not allowed by ACL';

const PAGE = `<!doctype html><html><head><style>
  body { margin: 0; width: 100vw; height: 100vh; -webkit-app-region: drag; }
  /* .fake { -webkit-app-region: drag; } */
  .button { -webkit-app-region: no-drag !important; position: absolute; left: 0; top: 0;
            width: 100px; height: 100px; }
  @media screen { .box { -webkit-app-region: drag; } }
</style></head><body>
  <div class="button"><span id="inButton" style="display:block;width:50px;height:50px">x</span></div>
  <div class="box" style="position:absolute;left:200px;top:0;width:100px;height:100px"></div>
  <div class="box" style="position:absolute;left:60px;top:0;width:30px;height:30px"></div>
</body></html>`;

// Runs in the page before the bridge: the host's view line and a channel
// that writes down each message and answers it.
function fakeHost({ label, channel }) {
  window.__calls = [];
  if (label !== null) {
    window.__HOST_VIEW__ = Object.freeze({ windowLabel: label, webviewLabel: label });
  }
  if (!channel) return;
  let nextId = 41;
  const answer = ({ cmd, args }) => {
    if (cmd === 'plugin:event|listen') return { ok: true, value: nextId++ };
    if (cmd === 'plugin:window|set_ignore_cursor_events') {
      return { ok: false, error: `Command ${cmd} not allowed by ACL` };
    }
    if (cmd === 'fails') return { ok: false, error: 'Assets directory not found' };
    if (cmd === 'as_text') return JSON.stringify({ ok: true, value: 'from text' });
    if (cmd === 'plugin:fs|read_file') return { ok: true, value: [1, 2, 255] };
    return { ok: true, value: { echo: args } };
  };
  window.webkit = {
    messageHandlers: {
      hostCall: {
        postMessage(message) {
          window.__calls.push(JSON.parse(JSON.stringify(message)));
          // The engine's own refusal of a message, as an Error.
          if (message.cmd === 'engine_error') return Promise.reject(new Error('reply dropped'));
          return Promise.resolve(answer(message));
        },
      },
    },
  };
}

let browser;
before(async () => {
  browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--headless=new', '--no-sandbox', '--disable-gpu', '--no-first-run'],
  });
});
after(() => browser?.close());

async function openPage({ label = 'card', channel = true, main = true, body = PAGE, headers = {} } = {}) {
  const context = await browser.newContext({ viewport: { width: 400, height: 300 } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e));
  await page.route('http://bridge.test/**', (route) =>
    route.fulfill({ contentType: 'text/html', body, headers }));
  await page.addInitScript(fakeHost, { label, channel });
  if (main) await page.addInitScript({ content: MAIN });
  for (const content of EXTENSIONS) await page.addInitScript({ content });
  await page.goto('http://bridge.test/index.html');
  const calls = () => page.evaluate(() => window.__calls);
  return { page, errors, calls, close: () => context.close() };
}

test('callCommand sends the name and arguments and settles with the answer', async () => {
  const p = await openPage();
  const result = await p.page.evaluate(async () => {
    const { callCommand } = window.HostBridge; // used unbound, as the scene page does
    const value = await callCommand('get_assets_path');
    const withArgs = await callCommand('read_petrune_file', { path: '/a.petrune' });
    const text = await callCommand('as_text');
    const failure = await callCommand('fails').then(() => 'resolved', (e) => e);
    const dropped = await callCommand('engine_error').then(() => 'resolved', (e) => e);
    return { value, withArgs, text, failure, failureType: typeof failure, dropped };
  });
  assert.deepEqual(result.value, { echo: {} });
  assert.deepEqual(result.withArgs, { echo: { path: '/a.petrune' } });
  assert.equal(result.text, 'from text');
  assert.equal(result.failure, 'Assets directory not found');
  assert.equal(result.failureType, 'string');
  assert.equal(result.dropped, 'reply dropped');
  assert.deepEqual((await p.calls()).slice(0, 2), [
    { cmd: 'get_assets_path', args: {} },
    { cmd: 'read_petrune_file', args: { path: '/a.petrune' } },
  ]);
  await p.close();
});

test('subscribeEvent listens through the event module and receives deliveries', async () => {
  const p = await openPage();
  const result = await p.page.evaluate(async () => {
    const got = [];
    const id = await window.HostBridge.subscribeEvent('load-bouquet', (e) => got.push(e));
    const { handler } = window.__calls.at(-1).args;
    // The host's delivery script, as it evaluates it in the page.
    eval(`window.__hostDeliverEvent(${handler},${JSON.stringify(
      { event: 'load-bouquet', id, payload: '{"flowers":[]}' })});`);
    window.__hostDeliverEvent(handler + 100, { event: 'x', id: 0, payload: null }); // nobody
    await window.HostBridge.event.unlisten('load-bouquet', id);
    window.__hostDeliverEvent(handler, { event: 'load-bouquet', id, payload: 'late' });
    return {
      id, got,
      enumerable: Object.keys(window).includes('__hostDeliverEvent'),
    };
  });
  assert.equal(result.id, 41);
  assert.deepEqual(result.got, [{ event: 'load-bouquet', id: 41, payload: '{"flowers":[]}' }]);
  assert.equal(result.enumerable, false);
  const calls = await p.calls();
  assert.equal(calls[0].cmd, 'plugin:event|listen');
  assert.equal(calls[0].args.event, 'load-bouquet');
  assert.equal(typeof calls[0].args.handler, 'number');
  assert.deepEqual(calls[1], { cmd: 'plugin:event|unlisten', args: { event: 'load-bouquet', id: 41 } });
  assert.deepEqual(p.errors, []);
  await p.close();
});

test('setClickThrough asks for the own window and rejects with the refusal', async () => {
  const p = await openPage({ label: 'stuffie' });
  const result = await p.page.evaluate(async () => {
    const win = window.HostBridge.currentWindow();
    const refusal = await win.setClickThrough(true).then(() => 'resolved', (e) => e);
    return { label: win.label, refusal };
  });
  assert.equal(result.label, 'stuffie');
  assert.equal(result.refusal, ACL);
  assert.deepEqual(await p.calls(), [
    { cmd: 'plugin:window|set_ignore_cursor_events', args: { label: 'stuffie', value: true } },
  ]);
  await p.close();
});

test('the global is frozen and the module scripts extend it once, read-only', async () => {
  const p = await openPage();
  const result = await p.page.evaluate(async () => {
    const b = window.HostBridge;
    window.HostBridge = null;
    let threw = false;
    try {
      (() => { 'use strict'; b.fs = {}; })();
    } catch (_) {
      threw = true;
    }
    const again = b.__extend('fs', { evil: true });
    const bytes = await b.fs.readFile('/x');
    const shell = await b.shell.open('https://example.org');
    return {
      same: window.HostBridge === b,
      frozen: Object.isFrozen(b),
      threw, again,
      members: ['dialog', 'fs', 'shell'].map((n) => typeof b[n]),
      extendListed: Object.keys(b).includes('__extend'),
      bytes: Array.from(bytes), isBytes: bytes instanceof Uint8Array, shell,
    };
  });
  assert.equal(result.same, true);
  assert.equal(result.frozen, true);
  assert.equal(result.threw, true);
  assert.equal(result.again, false);
  assert.deepEqual(result.members, ['object', 'object', 'object']);
  assert.equal(result.extendListed, false);
  assert.deepEqual(result.bytes, [1, 2, 255]);
  assert.equal(result.isBytes, true);
  const calls = await p.calls();
  assert.deepEqual(calls.map((c) => c.cmd), ['plugin:fs|read_file', 'plugin:shell|open']);
  assert.deepEqual(calls[1].args, { path: 'https://example.org' });
  await p.close();
});

test('without the main script the module scripts leave the page untouched', async () => {
  const plain = await openPage({ main: false, channel: false, label: null });
  const names = () => plain.page.evaluate(() => Object.getOwnPropertyNames(window).sort());
  const withExtensions = await names();
  await plain.close();

  const context = await browser.newContext();
  const bare = await context.newPage();
  await bare.route('http://bridge.test/**', (route) =>
    route.fulfill({ contentType: 'text/html', body: PAGE }));
  await bare.addInitScript(fakeHost, { label: null, channel: false });
  await bare.goto('http://bridge.test/index.html');
  const without = await bare.evaluate(() => Object.getOwnPropertyNames(window).sort());
  await context.close();

  assert.deepEqual(withExtensions, without);
  assert.equal(withExtensions.includes('HostBridge'), false);
  assert.deepEqual(plain.errors, []);
});

test('a single primary press where the last region box is drag starts dragging, nowhere else', async () => {
  const p = await openPage({ label: 'vase' });
  const drags = async () => (await p.calls()).filter((c) => c.cmd === 'plugin:window|start_dragging');
  // The message goes out inside the press handler, before click() returns.

  await p.page.mouse.click(350, 250); // the body
  assert.deepEqual(await drags(), [{ cmd: 'plugin:window|start_dragging', args: { label: 'vase' } }]);

  await p.page.mouse.click(20, 20); // inside the no-drag button, on its child
  await p.page.mouse.click(80, 80); // the button itself
  await p.page.mouse.click(350, 250, { button: 'right' });
  assert.equal((await drags()).length, 1);

  await p.page.mouse.click(250, 50); // a drag rule inside @media
  assert.equal((await drags()).length, 2);

  // A drag box later in the document gives the area it covers back to
  // dragging, over the no-drag button before it.
  await p.page.mouse.click(70, 10);
  assert.equal((await drags()).length, 3);

  await p.page.mouse.dblclick(350, 250); // the second press of a double click does not drag
  assert.equal((await drags()).length, 4);
  await p.close();
});

// Boxes at whole pixels, and elements that more than one region rule
// matches. The page's policy admits its own style element alone, as the
// host's does.
const REGIONS = `<!doctype html><html><head><style nonce="n0nce">
  body { margin: 0; width: 100vw; height: 100vh; }
  div { position: absolute; width: 30px; height: 30px; top: 160px; }
  .pad { left: 100px; top: 40px; width: 50px; height: 40px; -webkit-app-region: drag; }
  .ground { left: 0; top: 150px; width: 400px; height: 150px; -webkit-app-region: drag; }
  .d1 { left: 10px; -webkit-app-region: drag; }
  .n1 { -webkit-app-region: no-drag; }
  .n2 { left: 50px; -webkit-app-region: no-drag; }
  .d2 { -webkit-app-region: drag; }
  #specific { left: 90px; -webkit-app-region: drag; }
  .specific { -webkit-app-region: no-drag; }
  .important { left: 130px; -webkit-app-region: drag !important; }
  #important { -webkit-app-region: no-drag; }
  .media { left: 170px; -webkit-app-region: drag; }
  @media print { .media { -webkit-app-region: no-drag; } }
  .parent { left: 210px; -webkit-app-region: no-drag; }
  .parent > div { left: 40px; top: 0; }
  @media print { .parent > div { -webkit-app-region: drag; } }
</style></head><body>
  <div class="pad"></div>
  <div class="ground"></div>
  <div class="d1 n1"></div>
  <div class="n2 d2"></div>
  <div id="specific" class="specific"></div>
  <div id="important" class="important"></div>
  <div class="media"></div>
  <div class="parent"><div></div></div>
</body></html>`;

test('a press drags by the last region box holding it, the cascade setting each element\'s region', async () => {
  const p = await openPage({
    body: REGIONS,
    headers: { 'content-security-policy': "default-src 'none'; style-src 'nonce-n0nce'" },
  });
  const cases = [
    // The box of .pad is [100, 150) x [40, 80), with nothing around it.
    ['its left column', 100, 60, true],
    ['left of it', 99, 60, false],
    ['its right column', 149, 60, true],
    ['right of it', 150, 60, false],
    ['its top row', 120, 40, true],
    ['above it', 120, 39, false],
    ['its bottom row', 120, 79, true],
    ['below it', 120, 80, false],
    ['outside every box', 350, 100, false],
    // Over the drag ground, later in the document.
    ['the ground', 350, 250, true],
    ['no-drag in the later of two equal rules', 20, 170, false],
    ['drag in the later of two equal rules', 60, 170, true],
    ['drag by id over a later no-drag by class', 100, 170, true],
    ['drag !important over a more specific no-drag', 140, 170, true],
    ['no-drag in an @media that does not apply', 180, 170, true],
    // The child's one region rule does not apply, nor is its parent's inherited.
    ['the child of a no-drag box, outside it', 260, 170, true],
    ['the no-drag box itself', 220, 170, false],
  ];
  const wrong = [];
  for (const [where, x, y, drags] of cases) {
    const before = (await p.calls()).length;
    await p.page.mouse.click(x, y);
    const dragged = (await p.calls()).length > before;
    if (dragged !== drags) wrong.push(`${where} (${x}, ${y}) ${dragged ? 'dragged' : 'did not drag'}`);
  }
  assert.deepEqual(wrong, []);
  assert.ok((await p.calls()).every((c) => c.cmd === 'plugin:window|start_dragging'));
  assert.deepEqual(p.errors, []);
  await p.close();
});

// Style text read as CSS reads it. A row's style texts are the page's only
// ones; its boxes are a, b, c, d and e (inside d, later in the document). A
// press at the middle of each box drags for exactly the boxes listed; `then`
// replaces the first style text and `thenDrags` lists the boxes after it.
const BOX = 'position:absolute;width:50px;height:50px;top:0';
const styledPage = (styles) => `<!doctype html><html><head>${
  [].concat(styles).map((text) => `<style>${text}</style>`).join('')}</head><body style="margin:0">
  <div class="a" style="${BOX};left:0"></div>
  <div class="b" style="${BOX};left:60px"></div>
  <div class="c" style="${BOX};left:120px"></div>
  <div class="d" style="${BOX};left:180px"><div class="e"
    style="position:absolute;left:10px;top:10px;width:20px;height:20px"></div></div>
</body></html>`;
const BOX_POINTS = { a: [25, 25], b: [85, 25], c: [145, 25], d: [225, 45], e: [200, 20] };
const R = '-webkit-app-region';

const STYLE_ROWS = [
  // Strings, comments, urls and escapes hold no braces.
  { row: 'a { inside a string', style: `.c::after { content: "{" } .b { ${R}: drag }`, drags: 'b' },
  { row: 'a } inside a string', style: `.a { content: "}"; ${R}: drag }`, drags: 'a' },
  { row: 'a } inside a selector\'s string', style: `.a[title="}"], .b { ${R}: drag }`, drags: 'b' },
  { row: 'a comment opener inside a string',
    style: `.c::before { content: "/*" } .b { ${R}: drag } .c::after { content: "*/" }`, drags: 'b' },
  { row: 'braces inside comments', style: `/* .c { */ .b { ${R}: drag } /* } */`, drags: 'b' },
  { row: 'an escaped newline inside a string',
    style: `.c::after { content: "a\\\n} .b { ${R}: drag }" } .d { ${R}: drag }`, drags: 'd e' },
  { row: 'an unclosed string ends with its line',
    style: `.c::after { content: "it's\n} .b { ${R}: drag }`, drags: 'b' },
  { row: 'an escaped brace', style: `.c\\{ { } .b { ${R}: drag }`, drags: 'b' },
  { row: 'a } inside an unquoted url', style: `.a { background: url(x}y.png); ${R}: drag }`, drags: 'a' },
  { row: 'a ; inside parentheses', style: `.a { --x: (; ${R}: drag ;) }`, drags: '' },
  { row: 'a ; between rules starts the next selector',
    style: `.c { color: red }; .b { ${R}: drag }`, drags: '' },
  // Layers in the page's order.
  { row: 'an anonymous layer before a named one',
    style: `@layer { .a { ${R}: drag } } @layer base { .a { ${R}: no-drag } }`, drags: '' },
  { row: 'nested layers, anonymous and dotted, and !important ones',
    style: `@layer x { @layer { .a { ${R}: no-drag } } } @layer x.y { .a { ${R}: drag } }
            @layer { .b { ${R}: no-drag !important } } @layer p { .b { ${R}: drag !important } }`,
    drags: 'a' },
  { row: 'the order of an @layer statement, in an earlier style text',
    style: ['@layer top, bottom;',
      `@layer bottom { .a { ${R}: drag } } @layer top { .a { ${R}: no-drag } }`], drags: 'a' },
  { row: 'a layer first named by a rule without a region',
    style: `@layer late { .c { color: red } } @layer early { .a { ${R}: drag } }
            @layer late { .a { ${R}: no-drag } }`, drags: 'a' },
  { row: 'a layer named in an @media that does not apply',
    style: `@media print { @layer late { } } @layer early { .a { ${R}: no-drag } }
            @layer late { .a { ${R}: drag } }`, drags: 'a' },
  // @scope, and group rules nested in a rule.
  { row: '@scope, its root and a scoped rule',
    style: `@scope (.d) { :scope { ${R}: drag } .e { ${R}: drag } }`, drags: 'd e' },
  { row: '@scope with a limit',
    style: `.e { ${R}: no-drag } @scope (.d) to (.e) { :scope, * { ${R}: drag } }`, drags: 'd' },
  { row: 'a group rule in @scope, where "x; .e {" is one selector',
    style: `.d { ${R}: drag } @scope (.d) { @media screen { .e { ${R}: no-drag } x; .e { ${R}: drag } } }`,
    drags: 'd' },
  { row: 'group rules nested in a rule',
    style: `.a { @media screen { ${R}: drag } } .b { @supports (display: grid) { @media screen { ${R}: drag } } }
            .d { .e { @media screen { ${R}: drag } } }`, drags: 'a b e' },
  // Unclosed blocks, closed where the text ends.
  { row: '20,000 unclosed {', style: `.a { ${R}: drag }\n${'{'.repeat(20000)}`, drags: 'a' },
  { row: '20,000 unclosed ( [ {', style: `.a { ${R}: drag } .b { --x: ${'([{'.repeat(7000)}`, drags: 'a' },
  // The reader's own rules.
  { row: 'declarations before and after a nested rule',
    style: `.a { ${R}: drag; .x { color: red } } .b { .x { color: red } ${R}: drag }`, drags: 'a b' },
  { row: 'a nested rule\'s elements', style: `.d { & > .e { ${R}: drag } }`, drags: 'e' },
  { row: 'an invalid selector beside valid ones',
    style: `.a:nope { ${R}: no-drag } .a { ${R}: drag }`, drags: 'a' },
  { row: 'values other than drag and no-drag',
    style: `.a { ${R}: drag } .a { ${R}: move } .b { ${R}: drag } .b { ${R}: dragg !important }
            .c { ${R}: drag } .c { ${R}: no-drag drag }`, drags: 'a b c' },
  { row: 'the property name and values in any ASCII case, names escaped',
    style: `.a { -WebKit-App-Region: DRAG } .d { ${R}: drag } .e { -WEBKIT-app-region: No-Drag !IMPORTANT }
            .b { -webkit-app-\\72 egion: drag } .c { -web\u212Ait-app-region: drag }`, drags: 'a b d' },
  { row: 'the page\'s style text changed', style: `.a { ${R}: drag }`, drags: 'a',
    then: `.b { ${R}: drag }`, thenDrags: 'b' },
];

test('the region declarations are read from the style text as CSS reads it', async () => {
  const wrong = [];
  for (const { row, style, drags, then, thenDrags } of STYLE_ROWS) {
    const p = await openPage({ body: styledPage(style) });
    const dragging = async () => {
      const boxes = [];
      for (const [box, [x, y]] of Object.entries(BOX_POINTS)) {
        const before = (await p.calls()).length;
        await p.page.mouse.click(x, y);
        if ((await p.calls()).length > before) boxes.push(box);
      }
      return boxes.join(' ');
    };
    const got = await dragging();
    if (got !== drags) wrong.push(`${row}: ${got || 'none'} dragged, not ${drags || 'none'}`);
    if (then !== undefined) {
      await p.page.evaluate((text) => { document.querySelector('style').textContent = text; }, then);
      const after = await dragging();
      if (after !== thenDrags) wrong.push(`${row}, then: ${after || 'none'} dragged, not ${thenDrags}`);
    }
    if (p.errors.length) wrong.push(`${row}: ${p.errors.map(String).join('; ')}`);
    await p.close();
  }
  assert.deepEqual(wrong, []);
});
