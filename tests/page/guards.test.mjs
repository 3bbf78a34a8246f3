// The page's input guards: context menu, zoom triggers, double clicks and the
// click shield.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness } from './harness.mjs';

let harness;
let view;
before(async () => {
  harness = await startHarness();
  view = await harness.openPage({ type: 'vase' });
});
after(async () => {
  await view?.close();
  await harness?.stop();
});

// Dispatches a cancelable event on the scene and tells whether it was
// cancelled and whether a later listener on the window still saw it.
const dispatch = (kind, type, init) => view.page.evaluate(([k, t, i]) => {
  let seenLater = false;
  const spy = () => { seenLater = true; };
  window.addEventListener(t, spy);
  const event = new window[k](t, { bubbles: true, cancelable: true, ...i });
  const notCancelled = document.getElementById('scene').dispatchEvent(event);
  window.removeEventListener(t, spy);
  return { cancelled: !notCancelled, seenLater };
}, [kind, type, init]);

describe('guards', () => {
  const cases = [
    ['MouseEvent', 'contextmenu', { button: 2 }, true],
    ['MouseEvent', 'dblclick', { detail: 2 }, true],
    ['WheelEvent', 'wheel', { ctrlKey: true, deltaY: -100 }, true],
    ['WheelEvent', 'wheel', { deltaY: -100 }, false],
    ['KeyboardEvent', 'keydown', { ctrlKey: true, key: '+' }, true],
    ['KeyboardEvent', 'keydown', { ctrlKey: true, key: '-' }, true],
    ['KeyboardEvent', 'keydown', { ctrlKey: true, key: '=' }, true],
    ['KeyboardEvent', 'keydown', { ctrlKey: true, key: '0' }, true],
    ['KeyboardEvent', 'keydown', { key: '+' }, false],
    ['KeyboardEvent', 'keydown', { ctrlKey: true, key: 'a' }, false],
    ['KeyboardEvent', 'keydown', { ctrlKey: true, key: '1' }, false],
    ['Event', 'gesturestart', {}, true],
    ['Event', 'gesturechange', {}, true],
    ['Event', 'gestureend', {}, true],
  ];
  for (const [kind, type, init, cancelled] of cases) {
    it(`${cancelled ? 'cancels' : 'lets through'} ${type} ${JSON.stringify(init)}`, async () => {
      const got = await dispatch(kind, type, init);
      assert.equal(got.cancelled, cancelled);
      // Only the double click is kept from every other handler.
      assert.equal(got.seenLater, type !== 'dblclick');
    });
  }

  // Listens once for `type` on the window (after the page's own handlers) and
  // keeps what `probe` reads then; `observed` waits for it.
  const listenOnce = (type, probe) => view.page.evaluate(([t, body]) => {
    window.__observed = undefined;
    const read = new Function('event', body);
    window.addEventListener(t, (event) => { window.__observed = read(event); }, { once: true });
  }, [type, probe]);
  const observed = () => view.page.waitForFunction(() => window.__observed, null, { timeout: 5_000 })
    .then((handle) => handle.jsonValue());

  it('opens no context menu for a real right click and keeps the page at its size', async () => {
    await listenOnce('contextmenu', 'return { cancelled: event.defaultPrevented };');
    await view.page.mouse.click(200, 300, { button: 'right' });
    assert.deepEqual(await observed(), { cancelled: true });
    await view.page.keyboard.press('Control+Equal');
    await view.page.mouse.move(225, 275);
    await view.page.keyboard.down('Control');
    await view.page.mouse.wheel(0, -300);
    await view.page.keyboard.up('Control');
    const size = await view.page.evaluate(() => [innerWidth, innerHeight, visualViewport.scale,
      getComputedStyle(document.body).zoom]);
    assert.deepEqual(size, [450, 550, 1, '1']);
  });

  it('steps aside for a single press and comes back', async () => {
    const shieldBack = () => view.page.waitForFunction(() =>
      getComputedStyle(document.getElementById('clickShield')).pointerEvents === 'auto',
    null, { timeout: 5_000 });
    await shieldBack();
    // Read by a listener that runs right after the shield's own handler.
    await listenOnce('mousedown', `
      const below = document.elementFromPoint(100, 100);
      return { target: event.target.id,
        pointer: getComputedStyle(document.getElementById('clickShield')).pointerEvents,
        below: below.id || below.tagName };`);
    await view.page.mouse.move(100, 100);
    await view.page.mouse.down();
    await view.page.mouse.up();
    assert.deepEqual(await observed(), { target: 'clickShield', pointer: 'none', below: 'scene' });
    await shieldBack();
  });

  it('swallows a repeated press on the shield', async () => {
    const got = await view.page.evaluate(() => {
      const shield = document.getElementById('clickShield');
      let seenLater = false;
      const spy = () => { seenLater = true; };
      window.addEventListener('mousedown', spy);
      const notCancelled = shield.dispatchEvent(new MouseEvent('mousedown',
        { bubbles: true, cancelable: true, detail: 2 }));
      window.removeEventListener('mousedown', spy);
      return { cancelled: !notCancelled, seenLater, pointer: getComputedStyle(shield).pointerEvents };
    });
    assert.deepEqual(got, { cancelled: true, seenLater: false, pointer: 'auto' });
  });
});
