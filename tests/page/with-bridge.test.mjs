// The page on top of the real bridge scripts, with a fake host channel: the
// messages it sends, an event delivered the host's way, and window dragging
// driven by the page's own drag-region rules.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { repoRoot, startHarness, waitForLog, ACL_REFUSAL } from './harness.mjs';

let harness;
before(async () => { harness = await startHarness(); });
after(async () => { await harness?.stop(); });

const DRAG_CMD = 'plugin:window|start_dragging';

describe('page with the bridge', () => {
  it('subscribes, asks for the assets path and is refused click-through', async () => {
    const view = await harness.openPage({ type: 'stuffie', realBridge: true });
    try {
      const [warning] = await waitForLog(view, 'Click-through not available:');
      assert.equal(warning.value, 'Command plugin:window|set_ignore_cursor_events not allowed by ACL');
      assert.equal(warning.value, ACL_REFUSAL);
      const channel = await view.channel();
      assert.deepEqual(channel.map((m) => m.cmd).sort(), [
        'get_assets_path', 'plugin:event|listen', 'plugin:window|set_ignore_cursor_events',
      ]);
      assert.deepEqual(channel.find((m) => m.cmd === 'plugin:event|listen').args.event, 'load-bouquet');
      assert.deepEqual(channel.find((m) => m.cmd === 'plugin:window|set_ignore_cursor_events').args,
        { label: 'stuffie', value: true });
      await view.emit(JSON.stringify({ stuffie: 'stuffies/WhiteCat.png' }));
      assert.deepEqual(await view.sceneClasses(), ['stuffie-standalone', 'close-hint']);
      assert.equal((await view.logs()).length, 1);
    } finally {
      await view.close();
    }
  });

  // Where a press lands in each window with the full example drawn: on the
  // close hint, on the window's picture, and on an empty corner. Every
  // press lands on the click shield, a drag region over the whole window;
  // the hint, later in the document, cuts its box out of it.
  const FULL = readFileSync(path.join(repoRoot, 'examples/full.petrune'), 'utf8');
  const PICTURE = { vase: '.vase-front', stuffie: '.stuffie-standalone', card: '.card-standalone' };
  for (const type of ['vase', 'stuffie', 'card']) {
    it(`in the ${type} window a single press drags anywhere but on the close hint`, async () => {
      const view = await harness.openPage({ type, realBridge: true });
      try {
        await view.emit(FULL);
        await view.waitForPictures();
        const centre = (selector) => view.page.evaluate((s) => {
          const r = document.querySelector(s).getBoundingClientRect();
          return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
        }, selector);
        const drags = async () => (await view.channel()).filter((m) => m.cmd === DRAG_CMD);
        let expected = 0;
        // Presses far apart and each after the shield is back, so none is
        // the second of a double click.
        const press = async ({ x, y }, dragging = false, button = 'left') => {
          await view.page.mouse.click(x, y, { button });
          if (dragging) expected++;
          await view.page.waitForFunction(() =>
            getComputedStyle(document.getElementById('clickShield')).pointerEvents === 'auto',
          null, { timeout: 5_000 });
        };
        const hint = await centre('.close-hint');
        await press(hint);
        await press(await centre(PICTURE[type]), true);
        await press({ x: hint.x + 3, y: hint.y - 2 });
        await press({ x: 4, y: 4 }, true);
        await press(await centre(PICTURE[type]), false, 'right');
        await press(hint);
        await view.page.mouse.dblclick(10, 10); // only its first press drags
        expected++;
        await view.page.waitForFunction(([cmd, n]) =>
          window.__channel.filter((m) => m.cmd === cmd).length >= n, [DRAG_CMD, expected], { timeout: 5_000 });
        // Everything the page sent has been written down by now: a hint
        // press that dragged would show as one too many.
        assert.deepEqual(await drags(), Array(expected).fill({ cmd: DRAG_CMD, args: { label: type } }));
      } finally {
        await view.close();
      }
    });
  }
});
