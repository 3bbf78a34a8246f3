// Scene drawing: the time from the arrival of a load-bouquet event to all
// three scenes drawn with their pictures decoded.
//
//   node bench/scene_bench.mjs [LOADS] [FILE]   (default 20, examples/full.petrune)
//
// Measured in headless Chromium through the page tests' harness: the three
// pages (vase, stuffie, card, at their window sizes) run the real bridge
// scripts over a fake host channel, and the event text is delivered the way
// the host does, through the bridge's delivery function. In each page the
// clock starts just before the delivery and stops when every picture of the
// document is complete, its decode() has resolved and one animation frame
// has passed. One load is the slowest of the three pages; the pages stay
// open, so every load after the first finds the pictures in the page's
// memory cache, as repeated loads in the widget do.
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { startHarness, repoRoot } from '../tests/page/harness.mjs';

const loads = Number(process.argv[2] ?? 20);
const file = path.resolve(process.argv[3] ?? path.join(repoRoot, 'examples/full.petrune'));
const TYPES = ['vase', 'stuffie', 'card'];
const BUDGET_MS = 50;

// Runs inside a page: delivers the event and waits for the drawn scene.
async function deliverAndWait(text) {
  const start = performance.now();
  window.__stub.emit(text);
  const images = [...document.images];
  const failed = [];
  await Promise.all(images.map((img) => img.decode().catch(() => failed.push(img.getAttribute('src')))));
  await new Promise((resolve) => requestAnimationFrame(resolve));
  return { ms: performance.now() - start, images: images.length, failed };
}

const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  const mid = Math.floor(v.length / 2);
  return v.length % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
};

const text = await readFile(file, 'utf8');
const harness = await startHarness();
try {
  const views = [];
  for (const type of TYPES) views.push(await harness.openPage({ type, realBridge: true }));
  // The empty vase of the start must be there before the first load.
  await Promise.all(views.map((view) => view.waitForPictures()));

  const perLoad = [];
  for (let i = 0; i < loads; i++) {
    const results = await Promise.all(views.map((view) => view.page.evaluate(deliverAndWait, text)));
    for (const [k, r] of results.entries()) {
      if (r.failed.length) throw new Error(`${TYPES[k]}: pictures that did not decode: ${r.failed.join(', ')}`);
      const errors = views[k].errors;
      if (errors.length) throw new Error(`${TYPES[k]}: page error ${errors[0]}`);
    }
    perLoad.push({ max: Math.max(...results.map((r) => r.ms)), results });
  }

  const fmt = (ms) => ms.toFixed(1);
  const byType = TYPES.map((type, k) =>
    `${type} ${fmt(median(perLoad.map((l) => l.results[k].ms)))} ms (${perLoad[0].results[k].images} pictures)`);
  const result = median(perLoad.map((l) => l.max));
  const agent = await views[0].page.evaluate(() => navigator.userAgent);
  console.log(`engine: ${(agent.match(/(?:Headless)?Chrome\/[\d.]+/) ?? [agent])[0]}`);
  console.log(`file: ${path.relative(repoRoot, file)}, ${loads} loads`);
  console.log(`first load: ${fmt(perLoad[0].max)} ms`);
  console.log(`all loads (slowest page of each): ${perLoad.map((l) => fmt(l.max)).join(' ')}`);
  console.log(`median per page: ${byType.join(', ')}`);
  console.log(`median time to three drawn scenes: ${fmt(result)} ms (target < ${BUDGET_MS} ms: ${result < BUDGET_MS ? 'met' : 'NOT met'})`);
  for (const view of views) await view.close();
} finally {
  await harness.stop();
}
