// The page's document, base rules, drag regions, piece choice and start.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { startHarness, pageDir, waitForLog, ACL_REFUSAL } from './harness.mjs';

let harness;
before(async () => { harness = await startHarness(); });
after(async () => { await harness?.stop(); });

describe('document', () => {
  it('has the fixed frame, one nonce style, one inline script and no outside resources', async () => {
    const html = await readFile(path.join(pageDir, 'index.html'), 'utf8');
    assert.match(html, /^<!DOCTYPE html>\s*<html lang="en">/);
    assert.match(html, /<meta charset="UTF-8">/);
    assert.match(html, /<meta name="viewport" content="width=device-width, initial-scale=1\.0, maximum-scale=1\.0, user-scalable=no">/);
    assert.doesNotMatch(html, /<title/i);
    assert.equal(html.match(/<style\b/g).length, 1);
    assert.match(html, /<style nonce="__HOST_STYLE_NONCE__">/);
    const scripts = [...html.matchAll(/<script\b([^>]*)>([\s\S]*?)<\/script>/g)];
    assert.equal(scripts.length, 1);
    assert.equal(scripts[0][1], '', 'the script carries no attributes (no nonce, no src)');
    assert.match(scripts[0][2], /^\s*const \{ callCommand, subscribeEvent \} = window\.HostBridge;/);
    assert.doesNotMatch(html, /<link\b|@import|url\(|https?:\/\//i);
  });

  it('holds exactly the shield and the empty scene before the script', async () => {
    const view = await harness.openPage({ type: 'card' });
    try {
      const body = await view.page.evaluate(() =>
        [...document.body.children].map((el) => [el.tagName, el.id, el.className, el.childElementCount]));
      assert.deepEqual(body, [
        ['DIV', 'clickShield', 'click-shield', 0],
        ['DIV', 'scene', 'scene', 0],
        ['SCRIPT', '', '', 0],
      ]);
    } finally {
      await view.close();
    }
  });

  it('applies the base rules', async () => {
    const view = await harness.openPage({ type: 'vase' });
    try {
      const got = await view.page.evaluate(() => {
        const pick = (el, props) => {
          const cs = getComputedStyle(el);
          return Object.fromEntries(props.map((p) => [p, cs.getPropertyValue(p)]));
        };
        const probe = document.createElement('span');
        probe.style.margin = '3px'; // normal inline style loses to nothing here
        document.body.appendChild(probe);
        const img = document.createElement('img');
        img.style.pointerEvents = 'auto';
        document.body.appendChild(img);
        return {
          any: pick(document.getElementById('scene'), ['padding-top', 'box-sizing', 'touch-action',
            'user-select', '-webkit-tap-highlight-color']),
          img: pick(img, ['pointer-events']),
          html: pick(document.documentElement, ['zoom']),
          body: pick(document.body, ['width', 'height', 'overflow', 'background-color', 'zoom', 'margin-top']),
          scene: pick(document.getElementById('scene'), ['position', 'width', 'height', 'z-index']),
          shield: pick(document.getElementById('clickShield'), ['position', 'top', 'left', 'width',
            'height', 'z-index', 'background-color', 'pointer-events']),
        };
      });
      assert.deepEqual(got, {
        any: { 'padding-top': '0px', 'box-sizing': 'border-box', 'touch-action': 'none',
          'user-select': 'none', '-webkit-tap-highlight-color': 'rgba(0, 0, 0, 0)' },
        img: { 'pointer-events': 'none' },
        html: { zoom: '1' },
        body: { width: '450px', height: '550px', overflow: 'hidden',
          'background-color': 'rgba(0, 0, 0, 0)', zoom: '1', 'margin-top': '0px' },
        scene: { position: 'relative', width: '450px', height: '550px', 'z-index': 'auto' },
        shield: { position: 'fixed', top: '0px', left: '0px', width: '450px', height: '550px',
          'z-index': '9998', 'background-color': 'rgba(0, 0, 0, 0)', 'pointer-events': 'auto' },
      });
    } finally {
      await view.close();
    }
  });

  it('declares drag regions in its style text the way the bridge reads them', async () => {
    // The web engine drops -webkit-app-region from the CSSOM, so the bridge
    // reads the rules from the style text: check that very text, then which
    // elements declare a region of their own, and the region at a few points
    // (that of the last box in document order that holds the point).
    const view = await harness.openPage({ type: 'card' });
    try {
      await view.emit(JSON.stringify({ card: 'cards/Card1a.png', cardMessage: 'hi' }));
      const regions = await view.page.evaluate(() => {
        const css = [...document.querySelectorAll('style')].map((s) => s.textContent).join('\n')
          .replace(/\/\*[\s\S]*?\*\//g, '');
        const drag = [];
        const noDrag = [];
        for (const [, selectors, body] of css.matchAll(/([^{}]+)\{([^}]*)\}/g)) {
          const value = /-webkit-app-region\s*:\s*([a-z-]+)/.exec(body)?.[1];
          const list = selectors.split(',').map((s) => s.trim());
          if (value === 'drag') drag.push(...list);
          if (value === 'no-drag') noDrag.push(...list);
        }
        const own = (el) => [[drag, 'drag'], [noDrag, 'no-drag']]
          .filter(([list]) => list.some((s) => el.matches(s))).map(([, region]) => region);
        const centre = (el) => {
          const r = el.getBoundingClientRect();
          return [r.left + r.width / 2, r.top + r.height / 2];
        };
        const regionAt = ([x, y]) => {
          let last = null;
          for (const node of document.querySelectorAll('*')) {
            const b = node.getBoundingClientRect();
            if (own(node).length && x >= b.left && x < b.right && y >= b.top && y < b.bottom) {
              last = own(node).join();
            }
          }
          return last;
        };
        const q = (s) => document.querySelector(s);
        const pieces = ['#clickShield', '.card-standalone', '.card-message', '.card-stand-standalone',
          '.close-hint'];
        return {
          drag: drag.sort(),
          noDrag,
          own: pieces.map((s) => [s, own(q(s))]),
          at: {
            corner: regionAt([2, 2]),
            message: regionAt(centre(q('.card-message'))),
            hint: regionAt(centre(q('.close-hint'))),
          },
        };
      });
      assert.deepEqual(regions, {
        drag: ['.card-stand-standalone', '.card-standalone', '.click-shield', '.stuffie-standalone', 'body'],
        noDrag: ['.close-hint'],
        own: [
          ['#clickShield', ['drag']],
          ['.card-standalone', ['drag']],
          ['.card-message', []],
          ['.card-stand-standalone', ['drag']],
          ['.close-hint', ['no-drag']],
        ],
        // The message has no region of its own: the boxes around it drag.
        at: { corner: 'drag', message: 'drag', hint: 'no-drag' },
      });
    } finally {
      await view.close();
    }
  });
});

describe('start', () => {
  const cases = [
    { name: 'no type', query: '', vase: true },
    { name: 'empty type', query: '?type=', vase: true },
    { name: 'type=vase', query: '?type=vase', vase: true },
    { name: 'type=Vase (case differs)', query: '?type=Vase', vase: false },
    { name: 'type=stuffie', query: '?type=stuffie', type: 'stuffie', vase: false },
    { name: 'type=card', query: '?type=card', type: 'card', vase: false },
  ];
  for (const c of cases) {
    it(`${c.name} ${c.vase ? 'draws the empty vase' : 'draws nothing'} at start`, async () => {
      const view = await harness.openPage({ type: c.type, query: c.query });
      try {
        // The stub answers at once, so the start drawing is done by load.
        assert.deepEqual(await view.sceneClasses(), c.vase ? ['vase-back', 'vase-front'] : []);
        await view.emit('{}');
        const expected = c.vase ? ['vase-back', 'vase-front', 'close-hint']
          : ['close-hint'];
        assert.deepEqual(await view.sceneClasses(), expected);
      } finally {
        await view.close();
      }
    });
  }

  it('draws the empty vase 130 px wide at the front picture\'s proportions', async () => {
    const view = await harness.openPage({ type: 'vase' });
    try {
      await view.page.waitForFunction(() => document.querySelector('.vase-front').style.height !== '',
        null, { timeout: 10_000 });
      const boxes = await view.page.evaluate(() => ['.vase-back', '.vase-front'].map((s) => {
        const el = document.querySelector(s);
        const r = el.getBoundingClientRect();
        return { left: r.left, right: r.right, bottom: innerHeight - r.bottom, top: innerHeight - r.top,
          z: getComputedStyle(el).zIndex, src: el.querySelector('img').getAttribute('src'),
          height: el.style.height };
      }));
      const height = 130 * 1760 / 1134;
      const top = 12 + height;
      // Layout snaps to 1/64 px; the declared height is not rounded to whole px.
      for (const [box, z, src] of [[boxes[0], '1', 'vase-back.png'], [boxes[1], '50', 'vase-front.png']]) {
        assert.equal(box.left, 160);
        assert.equal(box.right, 290);
        assert.ok(Math.abs(box.bottom - 12) < 0.02, `bottom ${box.bottom}`);
        assert.ok(Math.abs(box.top - top) < 0.02, `top ${box.top}, want ${top}`);
        assert.ok(Math.abs(parseFloat(box.height) - height) < 0.001, `declared ${box.height}`);
        assert.equal(box.z, z);
        assert.equal(box.src, src);
      }
    } finally {
      await view.close();
    }
  });

  it('asks for the assets path once, subscribes, and tries click-through on its own window', async () => {
    const view = await harness.openPage({ type: 'stuffie' });
    try {
      await waitForLog(view, 'Click-through not available:');
      assert.deepEqual(await view.calls(), [
        { kind: 'subscribe', name: 'load-bouquet' },
        { kind: 'clickThrough', flag: true },
        { kind: 'command', name: 'get_assets_path', args: {} },
      ]);
    } finally {
      await view.close();
    }
  });

  it('warns once for each refused start request and still draws the vase', async () => {
    const view = await harness.openPage({
      type: 'vase', assetsPath: { ok: false, error: 'Assets directory not found' },
    });
    try {
      const assets = await waitForLog(view, 'Could not resolve assets path, using relative:');
      const click = await waitForLog(view, 'Click-through not available:');
      assert.deepEqual(assets, [{ level: 'warn', lead: 'Could not resolve assets path, using relative:',
        value: 'Assets directory not found', argc: 2 }]);
      assert.deepEqual(click, [{ level: 'warn', lead: 'Click-through not available:',
        value: ACL_REFUSAL, argc: 2 }]);
      assert.deepEqual(await view.sceneClasses(), ['vase-back', 'vase-front']);
      assert.equal((await view.logs()).length, 2);
    } finally {
      await view.close();
    }
  });

  it('writes no warning when both start requests succeed, and then follows the pointer', async () => {
    const view = await harness.openPage({ type: 'vase', clickThrough: { ok: true } });
    try {
      await view.page.waitForFunction(() => window.__stub.calls.some((c) => c.kind === 'command'));
      await view.page.mouse.move(20, 20);
      await view.page.mouse.move(30, 30);
      await view.page.waitForFunction(() =>
        window.__stub.calls.filter((c) => c.kind === 'clickThrough').length >= 2, null, { timeout: 5_000 });
      assert.deepEqual(await view.logs(), []);
    } finally {
      await view.close();
    }
  });

  it('keeps an arrangement that arrives before the assets path answers', async () => {
    const view = await harness.openPage({ type: 'vase', holdAssetsPath: true });
    try {
      assert.deepEqual(await view.sceneClasses(), []);
      await view.emit(JSON.stringify({ flowers: ['flowers-normalized/Dead Rose.png'] }));
      await view.page.evaluate(() => window.__stub.releaseAssetsPath());
      await view.page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
      assert.deepEqual(await view.sceneClasses(),
        ['vase-back', 'flower-slot lvl4', 'vase-front', 'close-hint']);
    } finally {
      await view.close();
    }
  });

  it('stops at its first statement without a bridge, the rules still applying', async () => {
    const view = await harness.openPage({ type: 'vase', bridge: false });
    try {
      assert.equal(view.errors.length, 1);
      assert.match(view.errors[0].message, /HostBridge|undefined/);
      const state = await view.page.evaluate(() => ({
        scene: document.getElementById('scene').childElementCount,
        bg: getComputedStyle(document.body).backgroundColor,
        shieldZ: getComputedStyle(document.getElementById('clickShield')).zIndex,
        loadBouquet: typeof window.loadBouquet,
      }));
      // Function declarations are hoisted even though the script stopped.
      assert.deepEqual(state, { scene: 0, bg: 'rgba(0, 0, 0, 0)', shieldZ: '9998', loadBouquet: 'function' });
    } finally {
      await view.close();
    }
  });
});
