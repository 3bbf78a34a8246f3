// Drawing arrangements: the load-bouquet listener, the three pieces, their
// geometry and stacking, the values that draw nothing, and arrangements of the wrong shape.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { startHarness, waitForLog, repoRoot } from './harness.mjs';

let harness;
before(async () => { harness = await startHarness(); });
after(async () => { await harness?.stop(); });

const PARSE_ERROR = 'Failed to parse bouquet data:';
const FLOWERS = [
  'flowers-normalized/Dead Rose.png',
  'flowers-normalized/angle-test2-rose-red_00001_.png',
  'flowers-normalized/babys-breath-cantrix-bg-removed.png',
  'flowers-normalized/black long rose.png',
  'flowers-normalized/lavender-cantrix-bg-removed.png',
  'flowers-normalized/peony-red_00001_-cantrix-bg-removed.png',
  'flowers-normalized/white long rose.png',
  'flowers-normalized/rose-gold_00002_-cantrix-bg-removed.png',
  'flowers-normalized/longstem-v2-peony-pink_00001_-cantrix-bg-removed.png',
  'flowers-normalized/longstem-rose-blue_00001_-cantrix-bg-removed.png',
  'flowers-normalized/carnation-white_00001_-cantrix-bg-removed.png',
  'flowers-normalized/longstem-v2-lily-orange_00001_-cantrix-bg-removed.png',
  'flowers-normalized/z-image_00010_-cantrix-bg-removed.png',
];
// Expected pivot (middle of the bottom edge) of each row in the 450 x 550
// vase window: x % of 450 from the left, y % of 550 above the bottom.
const ROWS = [
  ['lvl4', 50, 48, 185, -5], ['lvl4', 46, 60, 183, 5], ['lvl3', 42, 46, 177, -10],
  ['lvl3', 48, 42, 180, 0], ['lvl3', 56, 42, 177, 10], ['lvl2', 46, 35, 171, -18],
  ['lvl2', 48, 32, 175, -6], ['lvl2', 50, 35, 175, 6], ['lvl2', 56, 36, 171, 18],
  ['lvl1', 44, 28, 165, -16], ['lvl1', 50, 23, 155, 0], ['lvl1', 52, 23, 165, 16],
];

const near = (actual, expected, what, tolerance = 0.02) =>
  assert.ok(Math.abs(actual - expected) <= tolerance, `${what}: ${actual}, want ${expected}`);

async function withView(options, fn) {
  const view = await harness.openPage(options);
  try {
    return await fn(view);
  } finally {
    await view.close();
  }
}

const flowerBoxes = (view) => view.page.evaluate(() =>
  [...document.querySelectorAll('.flower-slot')].map((el) => ({
    className: el.className,
    src: el.querySelector('img').getAttribute('src'),
    ...window.__measure.box(el),
  })));

describe('load-bouquet listener', () => {
  it('draws a payload that is not text as it is', async () => {
    await withView({ type: 'stuffie' }, async (view) => {
      await view.emit({ stuffie: { asset: '../assets/stuffies/Husky.png' } });
      assert.deepEqual(await view.sceneClasses(), ['stuffie-standalone', 'close-hint']);
      assert.equal(await view.page.evaluate(() => document.querySelector('.stuffie-standalone img')
        .getAttribute('src')), 'stuffies/Husky.png');
    });
  });

  it('replaces the previous drawing with each arrangement', async () => {
    await withView({ type: 'vase' }, async (view) => {
      await view.emit(JSON.stringify({ flowers: FLOWERS.slice(0, 3), balloon: 'balloons/Untitled_Artwork-23.png' }));
      await view.emit(JSON.stringify({ flowers: FLOWERS.slice(0, 1) }));
      assert.deepEqual(await view.sceneClasses(), ['vase-back', 'flower-slot lvl4', 'vase-front', 'close-hint']);
    });
  });
});

describe('vase window', () => {
  it('places every row of flowers by its slot, the thirteenth left out', async () => {
    await withView({ type: 'vase' }, async (view) => {
      await view.emit(JSON.stringify({ flowers: FLOWERS }));
      await view.waitForPictures();
      const boxes = await flowerBoxes(view);
      assert.equal(boxes.length, 12);
      boxes.forEach((box, i) => {
        const [level, x, y, h, rotate] = ROWS[i];
        const row = `row ${i + 1}`;
        assert.equal(box.className, `flower-slot ${level}`, row);
        assert.equal(box.src, FLOWERS[i], row);
        near(box.height, h, `${row} height`);
        // The picture is 600 x 1000 at 140 % of the box height.
        near(box.width, h * 1.4 * 0.6, `${row} width`);
        near(box.originX, box.width / 2, `${row} pivot x in box`);
        near(box.originY, box.height, `${row} pivot y in box`);
        near(box.pivotX, 450 * x / 100, `${row} pivot from left`);
        near(box.pivotAboveBottom, 550 * y / 100, `${row} pivot above bottom`);
        assert.equal(box.angle, rotate, row);
      });
      near(boxes[0].pivotX, 225, 'row 1 from left');
      near(boxes[0].pivotAboveBottom, 264, 'row 1 above bottom');
      near(boxes[10].pivotAboveBottom, 126.5, 'row 11 above bottom');
    });
  });

  it('clips each flower picture to the top five sevenths of it, with its shadow', async () => {
    await withView({ type: 'vase' }, async (view) => {
      await view.emit(JSON.stringify({ flowers: [FLOWERS[0]] }));
      await view.waitForPictures();
      const got = await view.page.evaluate(() => {
        const box = document.querySelector('.flower-slot');
        const img = box.querySelector('img');
        const cs = getComputedStyle(img);
        const saved = box.style.transform;
        box.style.transform = 'none';
        const [br, ir] = [box.getBoundingClientRect(), img.getBoundingClientRect()];
        box.style.transform = saved;
        return {
          overflow: getComputedStyle(box).overflow,
          ratio: ir.height / br.height,
          imgTop: ir.top - br.top,
          fit: cs.objectFit,
          position: cs.objectPosition,
          filter: cs.filter,
          draggable: img.draggable,
        };
      });
      near(got.ratio, 1.4, 'picture height / box height', 0.001);
      assert.deepEqual({ ...got, ratio: undefined }, {
        overflow: 'hidden', ratio: undefined, imgTop: 0, fit: 'cover', position: '50% 0%',
        filter: 'drop-shadow(rgba(0, 0, 0, 0.3) 0px 2px 6px)', draggable: false,
      });
    });
  });

  it('places the balloon at 38 % with its centre as pivot', async () => {
    await withView({ type: 'vase' }, async (view) => {
      await view.emit(JSON.stringify({ balloon: { asset: 'assets/balloons/Untitled_Artwork-30.png' } }));
      await view.waitForPictures();
      const box = await view.page.evaluate(() => ({
        src: document.querySelector('.balloon img').getAttribute('src'),
        ...window.__measure.box(document.querySelector('.balloon')),
      }));
      assert.equal(box.src, 'balloons/Untitled_Artwork-30.png');
      near(box.width, 180, 'width');
      near(box.pivotX, 171, 'centre from left');
      near((box.left + box.right) / 2, 171, 'centre before rotation');
      near(box.bottomAboveBottom, 319, 'bottom');
      near(box.topAboveBottom, 499, 'top');
      near(box.pivotAboveBottom, 409, 'pivot is the centre');
      assert.equal(box.angle, -9);
    });
  });

  it('stacks the pieces back to front in drawing order', async () => {
    await withView({ type: 'vase' }, async (view) => {
      await view.emit(JSON.stringify({ flowers: FLOWERS, balloon: 'balloons/Untitled_Artwork-35.png' }));
      const stack = await view.page.evaluate(() =>
        [...document.getElementById('scene').children].map((el) =>
          `${el.className.replace('flower-slot ', '')}:${getComputedStyle(el).zIndex}`));
      assert.deepEqual(stack, [
        'vase-back:1', 'lvl4:5', 'lvl4:5', 'lvl3:15', 'lvl3:15', 'lvl3:15',
        'lvl2:25', 'lvl2:25', 'lvl2:25', 'lvl2:25', 'lvl1:35', 'lvl1:35', 'lvl1:35',
        'balloon:10', 'vase-front:50', 'close-hint:100',
      ]);
    });
  });

  it('skips unusable entries without giving them a slot', async () => {
    const usable = FLOWERS.slice(0, 8);
    const flowers = [
      1, usable[0], true, null, usable[1], [], '', { asset: '' }, usable[2], {}, usable[3],
      false, { asset: usable[4] }, 0, { name: 'x' }, usable[5], [usable[0]], usable[6], { asset: null }, usable[7],
    ];
    assert.equal(flowers.length, 20);
    await withView({ type: 'vase' }, async (view) => {
      await view.emit(JSON.stringify({ flowers }));
      await view.waitForPictures();
      const boxes = await flowerBoxes(view);
      assert.deepEqual(boxes.map((b) => b.src), usable);
      boxes.forEach((box, i) => {
        near(box.pivotX, 450 * ROWS[i][1] / 100, `row ${i + 1} from left`);
        near(box.pivotAboveBottom, 550 * ROWS[i][2] / 100, `row ${i + 1} above bottom`);
      });
    });
  });

  const noFlowers = [['missing', undefined], ['an empty array', []], ['an empty text', ''],
    ['false', false], ['zero', 0], ['null', null]];
  for (const [name, flowers] of noFlowers) {
    it(`draws no flowers when flowers is ${name}, the rest as usual`, async () => {
      await withView({ type: 'vase' }, async (view) => {
        await view.emit(JSON.stringify({ flowers, balloon: 'balloons/Untitled_Artwork-24.png' }));
        assert.deepEqual(await view.sceneClasses(), ['vase-back', 'balloon', 'vase-front', 'close-hint']);
      });
    });
  }

  it('draws the close hint centred on one line, out of the drag region', async () => {
    await withView({ type: 'vase' }, async (view) => {
      await view.emit('{}');
      const hint = await view.page.evaluate(() => {
        const el = document.querySelector('.close-hint');
        const r = el.getBoundingClientRect();
        const cs = getComputedStyle(el);
        return { text: el.textContent, centre: (r.left + r.right) / 2, bottom: innerHeight - r.bottom,
          lines: Math.round(r.height / parseFloat(cs.lineHeight || cs.fontSize)),
          font: cs.fontFamily, size: cs.fontSize, color: cs.color, wrap: cs.whiteSpace };
      });
      near(hint.centre, 225, 'centre', 0.5);
      near(hint.bottom, 2, 'bottom');
      assert.deepEqual({ ...hint, centre: 0, bottom: 0, lines: 0 }, {
        text: 'right-click tray to close', centre: 0, bottom: 0, lines: 0,
        font: '"Segoe UI", sans-serif', size: '9px', color: 'rgba(255, 255, 255, 0.15)', wrap: 'nowrap',
      });
    });
  });
});

describe('stuffie and card windows', () => {
  it('draws the toy centred, 90 % high, 5 px above the bottom', async () => {
    await withView({ type: 'stuffie' }, async (view) => {
      await view.emit(JSON.stringify({ stuffie: 'stuffies/GreenDragon.png', card: 'cards/Card1a.png',
        flowers: FLOWERS }));
      await view.waitForPictures();
      const box = await view.page.evaluate(() => {
        const el = document.querySelector('.stuffie-standalone');
        const r = el.getBoundingClientRect();
        const img = el.querySelector('img');
        return { left: r.left, right: r.right, height: r.height, bottom: innerHeight - r.bottom,
          z: getComputedStyle(el).zIndex, draggable: img.draggable, filter: getComputedStyle(img).filter };
      });
      assert.deepEqual(await view.sceneClasses(), ['stuffie-standalone', 'close-hint']);
      near(box.height, 252, 'height');
      near(box.bottom, 5, 'bottom');
      near(box.left, (250 - 252) / 2, 'left');
      near(box.right, (250 + 252) / 2, 'right');
      assert.deepEqual([box.z, box.draggable, box.filter],
        ['auto', false, 'drop-shadow(rgba(0, 0, 0, 0.3) 0px 2px 8px)']);
    });
  });

  it('draws the card with its message, then the stand over it', async () => {
    await withView({ type: 'card' }, async (view) => {
      await view.emit(JSON.stringify({ card: '../../assets/cards/Card2c.png', cardMessage: 'Happy days',
        stuffie: 'stuffies/Husky.png' }));
      await view.waitForPictures();
      const got = await view.page.evaluate(() => {
        const card = document.querySelector('.card-standalone');
        const stand = document.querySelector('.card-stand-standalone');
        const message = card.querySelector('.card-message');
        const mcs = getComputedStyle(message);
        const sr = stand.getBoundingClientRect();
        const saved = card.style.transform;
        card.style.transform = 'none';
        const [cr, mr] = [card.getBoundingClientRect(), message.getBoundingClientRect()];
        card.style.transform = saved;
        return {
          card: window.__measure.box(card),
          cardSrc: card.querySelector('img').getAttribute('src'),
          standSrc: stand.querySelector('img').getAttribute('src'),
          stand: { height: sr.height, bottom: innerHeight - sr.bottom, centre: (sr.left + sr.right) / 2 },
          draggable: [card.querySelector('img').draggable, stand.querySelector('img').draggable],
          message: { width: mr.width / cr.width, dx: (mr.left + mr.right - cr.left - cr.right) / 2,
            dy: (mr.top + mr.bottom - cr.top - cr.bottom) / 2, maxHeight: mcs.maxHeight, font: mcs.fontFamily,
            size: mcs.fontSize, lineHeight: mcs.lineHeight, align: mcs.textAlign, pointer: mcs.pointerEvents,
            overflow: mcs.overflow },
          z: [getComputedStyle(card).zIndex, getComputedStyle(stand).zIndex],
        };
      });
      assert.deepEqual(await view.sceneClasses(), ['card-standalone', 'card-stand-standalone', 'close-hint']);
      assert.equal(got.cardSrc, 'cards/Card2c.png');
      assert.equal(got.standSrc, 'cards/CardStand.png');
      near(got.card.height, 182, 'card height');
      near(got.card.bottomAboveBottom, 15, 'card bottom');
      near(got.card.width, 182 * 1200 / 1800, 'card width');
      near(got.card.pivotX, 110, 'card centre');
      near(got.card.originY, 91, 'card turns about its centre');
      assert.equal(got.card.angle, -8);
      near(got.stand.height, 210, 'stand height');
      near(got.stand.bottom, 0, 'stand bottom');
      near(got.stand.centre, 110, 'stand centre', 0.5);
      assert.deepEqual(got.draggable, [false, false]);
      assert.deepEqual(got.z, ['auto', 'auto']);
      near(got.message.width, 0.75, 'message width / card width', 0.01);
      near(got.message.dx, 0, 'message centred across', 0.1);
      near(got.message.dy, 0, 'message centred down', 0.1);
      assert.deepEqual({ ...got.message, width: 0, dx: 0, dy: 0 }, {
        width: 0, dx: 0, dy: 0, maxHeight: '60%', font: 'Georgia, serif', size: '10px', lineHeight: '15px',
        align: 'center', pointer: 'none', overflow: 'hidden',
      });
    });
  });

  const colours = [
    ['cards/Card3b.png', 'light'],
    ['cards/Card3a.png', 'dark'],
    ['cards/Card5c.png', 'dark'],
    [{ asset: 'cards/Card1b.png' }, 'light'],
    ['../assets/cards/CARD4B.PNG', 'light'],
    ['stuffies/BlackLab.png', 'light'],
    ['flowers-normalized/longstem-v2-calla-lily-BLACK_00001_-cantrix-bg-removed.png', 'light'],
  ];
  for (const [card, tone] of colours) {
    it(`writes the message ${tone} on ${JSON.stringify(card)}`, async () => {
      await withView({ type: 'card' }, async (view) => {
        await view.emit(JSON.stringify({ card, cardMessage: 'With love' }));
        const colour = await view.page.evaluate(() =>
          getComputedStyle(document.querySelector('.card-message')).color);
        assert.equal(colour, tone === 'light' ? 'rgb(240, 236, 230)' : 'rgb(42, 37, 32)');
      });
    });
  }

  const messages = [
    ['markup, shown as typed', '<b>bold</b> & <img src=x onerror="window.hacked=1">', '<b>bold</b> & <img src=x onerror="window.hacked=1">'],
    ['a number, as its digits', 42, '42'],
    ['zero, as its digit', 0, '0'],
    ['a list, as String() joins it', [1, [2, null, [3]], 'x', true, {}], '1,2,,3,x,true,[object Object]'],
    ['an empty text, not drawn', '', null],
    ['missing, not drawn', undefined, null],
  ];
  for (const [name, cardMessage, shown] of messages) {
    it(`draws a message that is ${name}`, async () => {
      await withView({ type: 'card' }, async (view) => {
        await view.emit(JSON.stringify({ card: 'cards/Card1a.png', cardMessage }));
        const got = await view.page.evaluate(() => {
          const message = document.querySelector('.card-message');
          return message && { text: message.textContent, children: message.childElementCount,
            hacked: window.hacked ?? null };
        });
        assert.deepEqual(got, shown === null ? null : { text: shown, children: 0, hacked: null });
      });
    });
  }

  it('draws a message of lists nested deeper than the stack goes as its text', async () => {
    await withView({ type: 'card' }, async (view) => {
      const depth = 100_000;
      await view.emit(`{"card": "cards/Card1a.png", "cardMessage": ${'['.repeat(depth)}"deep", 7${']'.repeat(depth)}}`);
      assert.equal(await view.page.evaluate(() => document.querySelector('.card-message')?.textContent), 'deep,7');
    });
  });

  const absentCards = [['missing', undefined], ['an empty text', ''], ['null', null], ['a number', 7],
    ['an object without asset', { path: 'cards/Card1a.png' }], ['an empty asset', { asset: '' }]];
  for (const [name, card] of absentCards) {
    it(`draws neither card nor stand when card is ${name}`, async () => {
      await withView({ type: 'card' }, async (view) => {
        await view.emit(JSON.stringify({ card, cardMessage: 'Hello', stuffie: 'stuffies/Husky.png' }));
        assert.deepEqual(await view.sceneClasses(), ['close-hint']);
      });
    });
  }
});

describe('values', () => {
  it('resolves asset paths relative to the page', async () => {
    await withView({ type: 'card' }, async (view) => {
      const cases = [
        ['../../assets/cards/Card1a.png', 'cards/Card1a.png'],
        ['assets/cards/Card1a.png', 'cards/Card1a.png'],
        ['cards/Card1a.png', 'cards/Card1a.png'],
        ['assets/assets/x.png', 'assets/x.png'],
        ['./assets/cards/Card1a.png', './assets/cards/Card1a.png'],
        ['Assets/cards/Card1a.png', 'Assets/cards/Card1a.png'],
        ['', ''],
      ];
      const got = await view.page.evaluate((inputs) => inputs.map((s) => window.resolveSrc(s)),
        cases.map(([input]) => input));
      assert.deepEqual(got, cases.map(([, output]) => output));
    });
  });

  for (const type of ['vase', 'stuffie', 'card', 'Vase']) {
    it(`draws only the empty vase and the close hint for {} in the ${type} window`, async () => {
      const expected = type === 'vase' ? ['vase-back', 'vase-front', 'close-hint'] : ['close-hint'];
      await withView({ type }, async (view) => {
        await view.emit(JSON.stringify({ flowers: FLOWERS, stuffie: 'stuffies/Husky.png', card: 'cards/Card1a.png' }));
        await view.emit('{}');
        assert.deepEqual(await view.sceneClasses(), expected);
        assert.deepEqual(await view.logs().then((l) => l.filter((e) => e.lead === PARSE_ERROR)), []);
      });
    });
  }

  it('looks at no flower after the twelfth drawn one', async () => {
    await withView({ type: 'vase' }, async (view) => {
      await view.emit(JSON.stringify({ flowers: [...FLOWERS.slice(0, 12), { asset: 5 }, true] }));
      assert.equal((await flowerBoxes(view)).length, 12);
      assert.deepEqual(await view.logs().then((l) => l.filter((e) => e.lead === PARSE_ERROR)), []);
    });
  });
});

// The shell applies the same rule, tested on the same table
// (tests/unit/shell/acceptance_test.cpp), to give each window back what it
// drew once its web process has ended.
describe('which windows draw an arrangement and which keep their scene', () => {
  const table = JSON.parse(readFileSync(path.join(repoRoot, 'tests', 'data', 'acceptance.json'), 'utf8'));
  const textOf = ({ text, parts }) => text ?? parts.map(([piece, times]) => piece.repeat(times)).join('');
  const full = readFileSync(path.join(repoRoot, 'examples', 'full.petrune'), 'utf8');

  // The whole scene as it stands: every box's place, its markup (read after
  // the measuring, which leaves empty style attributes) and a picture.
  const snapshot = async (view) => {
    const boxes = await view.page.evaluate(() =>
      [...document.getElementById('scene').children].map((el) => window.__measure.box(el)));
    const html = await view.page.evaluate(() => document.getElementById('scene').innerHTML);
    const picture = await view.page.screenshot({ omitBackground: true });
    return { boxes, html, picture };
  };
  const drawFull = async (view) => {
    await view.emit(full);
    await view.waitForPictures();
    await view.page.waitForFunction(() =>
      !document.querySelector('.vase-front') || document.querySelector('.vase-front').style.height,
    null, { timeout: 10_000 });
    // Marks the boxes of this drawing, so that a new drawing shows.
    await view.page.evaluate(() => {
      for (const el of document.getElementById('scene').children) el.__full = true;
    });
  };
  const sceneState = (view) => view.page.evaluate(() => {
    const boxes = [...document.getElementById('scene').children];
    return { old: boxes.filter((el) => el.__full).length, count: boxes.length, last: boxes.at(-1)?.className };
  });

  // "other" is a page whose type names none of the three pieces.
  for (const [window, type] of [['vase', 'vase'], ['stuffie', 'stuffie'], ['card', 'card'], ['other', 'Vase']]) {
    it(`in the ${window} window`, async () => {
      await withView({ type }, async (view) => {
        await drawFull(view);
        const full = await snapshot(view);
        assert.ok(window === 'other' || full.boxes.length > 1, 'the full arrangement is drawn');
        let lines = 0;
        let showsFull = true;
        for (const c of table.cases) {
          const refused = c.refused_by.includes(window);
          if (refused && !showsFull) {
            await drawFull(view);
            showsFull = true;
          }
          await view.emit(textOf(c));
          const errors = (await view.logs()).filter((entry) => entry.lead === PARSE_ERROR);
          const state = await sceneState(view);
          if (refused) {
            assert.equal(errors.length, lines + 1, `${c.name}: one line`);
            lines += 1;
            const { level, value, argc } = errors.at(-1);
            assert.deepEqual({ level, argc }, { level: 'error', argc: 2 }, c.name);
            assert.match(`${value.error}: ${value.message}`, new RegExp(c.fault), c.name);
            assert.deepEqual(state, { old: full.boxes.length, count: full.boxes.length, last: 'close-hint' },
              `${c.name}: the same boxes`);
            const after = await snapshot(view);
            assert.deepEqual(after.boxes, full.boxes, `${c.name}: the boxes are unchanged`);
            assert.equal(after.html, full.html, `${c.name}: the markup is unchanged`);
            assert.ok(after.picture.equals(full.picture), `${c.name}: the picture is unchanged`);
          } else {
            assert.equal(errors.length, lines, `${c.name}: drawn without a line`);
            assert.deepEqual({ old: state.old, last: state.last }, { old: 0, last: 'close-hint' },
              `${c.name}: drawn anew`);
            showsFull = false;
          }
        }
        assert.deepEqual(view.errors, []);
      });
    });
  }
});
