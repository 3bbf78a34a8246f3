// The sample arrangements draw in all three windows; their screenshots, with
// a transparent background, go to /tmp/page-shots/ for a look by eye.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { startHarness, repoRoot } from './harness.mjs';

const SHOTS = '/tmp/page-shots';

let harness;
before(async () => {
  harness = await startHarness();
  await mkdir(SHOTS, { recursive: true });
});
after(async () => { await harness?.stop(); });

const EXAMPLES = {
  full: { flowers: 12, balloon: 1, stuffie: 1, card: 1, message: 1 },
  small: { flowers: 3, balloon: 0, stuffie: 1, card: 1, message: 0 },
  'dark-card': { flowers: 5, balloon: 1, stuffie: 1, card: 1, message: 1 },
};

describe('sample arrangements', () => {
  for (const [name, want] of Object.entries(EXAMPLES)) {
    it(`draws examples/${name}.petrune`, async () => {
      const text = await readFile(path.join(repoRoot, 'examples', `${name}.petrune`), 'utf8');
      for (const type of ['vase', 'stuffie', 'card']) {
        const view = await harness.openPage({ type });
        try {
          await view.emit(text);
          await view.waitForPictures();
          await view.page.waitForFunction(() =>
            !document.querySelector('.vase-front') || document.querySelector('.vase-front').style.height,
          null, { timeout: 10_000 });
          const counts = await view.page.evaluate(() => Object.fromEntries(
            [['flowers', '.flower-slot'], ['balloon', '.balloon'], ['stuffie', '.stuffie-standalone'],
              ['card', '.card-standalone'], ['message', '.card-message']]
              .map(([key, selector]) => [key, document.querySelectorAll(selector).length])));
          const expected = {
            flowers: type === 'vase' ? want.flowers : 0,
            balloon: type === 'vase' ? want.balloon : 0,
            stuffie: type === 'stuffie' ? want.stuffie : 0,
            card: type === 'card' ? want.card : 0,
            message: type === 'card' ? want.message : 0,
          };
          assert.deepEqual(counts, expected, type);
          assert.deepEqual(await view.logs().then((l) => l.filter((e) => e.level === 'error')), [], type);
          await view.page.screenshot({ path: path.join(SHOTS, `${name}-${type}.png`), omitBackground: true });
        } finally {
          await view.close();
        }
      }
    });
  }
});
