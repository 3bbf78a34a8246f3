// The page on top of the real bridge scripts, with a fake host channel: the
// messages it sends, an event delivered the host's way, and window dragging
// driven by the page's own drag-region rules.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, waitForLog, ACL_REFUSAL } from './harness.mjs';

let harness;
before(async () => { harness = await startHarness(); });
after(async () => { await harness?.stop(); });

const DRAG = { cmd: 'plugin:window|start_dragging', args: { label: 'card' } };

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

  it('moves the window for a single press anywhere but on the close hint', async () => {
    const view = await harness.openPage({ type: 'card', realBridge: true });
    try {
      await view.emit(JSON.stringify({ card: 'cards/Card5a.png', cardMessage: 'Hi' }));
      await view.waitForPictures();
      const drags = async () => (await view.channel()).filter((m) => m.cmd === DRAG.cmd);
      const shieldBack = () => view.page.waitForFunction(() =>
        getComputedStyle(document.getElementById('clickShield')).pointerEvents === 'auto',
      null, { timeout: 5_000 });

      // A real press lands on the shield, a drag region.
      await view.page.mouse.move(30, 30);
      await view.page.mouse.down();
      await view.page.mouse.up();
      await view.page.waitForFunction((cmd) => window.__channel.some((m) => m.cmd === cmd),
        DRAG.cmd, { timeout: 5_000 });
      assert.deepEqual(await drags(), [DRAG]);
      await shieldBack();

      // Presses on what lies beneath the shield, as they arrive while it steps aside.
      const pressed = await view.page.evaluate(() => {
        const press = (el, detail = 1, button = 0) => el.dispatchEvent(new MouseEvent('mousedown',
          { bubbles: true, cancelable: true, detail, button }));
        const q = (s) => document.querySelector(s);
        press(q('.close-hint'));
        press(q('.card-standalone img'));
        press(q('.card-stand-standalone'));
        press(q('#scene'));
        press(q('.card-standalone'), 2);
        press(q('.card-standalone'), 1, 2);
        return true;
      });
      assert.equal(pressed, true);
      await view.page.waitForFunction((cmd) =>
        window.__channel.filter((m) => m.cmd === cmd).length >= 4, DRAG.cmd, { timeout: 5_000 });
      // Card picture (inside the card box), stand and the scene (inside the body) drag;
      // the close hint, a double press and a secondary press do not.
      assert.deepEqual(await drags(), [DRAG, DRAG, DRAG, DRAG]);
    } finally {
      await view.close();
    }
  });
});
