// Time from a kill of the web process to the arrangement back on screen.
//
//   node bench/crash.mjs [RUNS] [BINARY...]
//
// For each binary (default build-bench/florivex) and each of RUNS runs
// (default 5), alternating between the binaries: a private desktop (Xvfb,
// openbox, trayer, xcompmgr, as the end-to-end tests use), the program with
// examples/full.petrune, a wait until all three windows match the reference
// pictures, then crash_probe (BUILD_DIR, default build-bench) kills the web
// process and watches the three windows' area. Every run is the first crash
// of the program's life, so the host waits nothing before it makes the views
// again. Prints each run and, per binary, the medians of the three moments:
// "changed" (the windows no longer show the arrangement), "vase" (the vase's
// body is drawn again) and "restored" (the arrangement is back, within
// 0.5 % of the pixels).
import { execFile } from 'node:child_process';
import path from 'node:path';
import { Desktop, waitFor } from '../tests/e2e/lib/desktop.mjs';
import { showsFullExample, waitForShown, webProcesses, widgetWindows } from '../tests/e2e/lib/widget.mjs';

const build = path.resolve(process.env.BUILD_DIR ?? 'build-bench');
const runs = Number(process.argv[2] ?? 5);
const binaries = process.argv.length > 3 ? process.argv.slice(3).map((b) => path.resolve(b))
  : [path.join(build, 'florivex')];
const probe = path.join(build, 'bench', 'crash_probe');

const median = (xs) => {
  const v = xs.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
  if (v.length < xs.length / 2) return 'none';
  return v.length ? v[Math.floor((v.length - 1) / 2)] : 'none';
};

async function oneRun(desk, binary) {
  const app = desk.startApp([path.resolve('examples/full.petrune')], { binary });
  try {
    await waitForShown(desk, app, ['vase', 'stuffie', 'card'], 20000);
    const wins = await widgetWindows(desk, app);
    await waitFor(() => showsFullExample(desk, wins, desk.dir), { timeout: 20000, what: 'the full example' });
    const [engine] = webProcesses(app);
    const all = Object.values(wins);
    const x = Math.min(...all.map((w) => w.x));
    const y = Math.min(...all.map((w) => w.y));
    const width = Math.max(...all.map((w) => w.x + w.width)) - x;
    const height = Math.max(...all.map((w) => w.y + w.height)) - y;
    const v = wins.vase;
    const points = [[185, 60], [225, 40], [260, 80]].flatMap(([dx, up]) => ['--point', `${v.x + dx},${v.y + v.height - up}`]);
    const out = await new Promise((resolve) => execFile(probe,
      ['--area', `${x},${y},${width},${height}`, ...points, '--timeout', '8000', '--kill', String(engine)],
      { env: desk.env }, (err, stdout, stderr) => resolve(`${stdout}${stderr}${err?.code === 'ENOENT' ? err.message : ''}`)));
    const num = (key) => Number((out.match(new RegExp(`${key}_ms=(\\d+)`)) ?? [])[1] ?? NaN);
    if (!/changed_ms/.test(out)) console.error(out.trim());
    return { changed: num('changed'), vase: num('points'), restored: num('restored') };
  } finally {
    try { process.kill(app.proc.pid, 'SIGTERM'); } catch { /* gone */ }
    await Promise.race([app.exit, new Promise((r) => setTimeout(r, 3000))]);
  }
}

const desk = await Desktop.start({ compositor: true });
const results = new Map(binaries.map((b) => [b, []]));
try {
  for (let run = 1; run <= runs; run++) {
    for (const binary of binaries) {
      const r = await oneRun(desk, binary);
      results.get(binary).push(r);
      console.log(`${binary} run ${run}: changed ${r.changed} ms, vase ${r.vase} ms, restored ${r.restored} ms`);
    }
  }
} finally {
  await desk.stop();
}
for (const [binary, rs] of results) {
  console.log(`${binary}: median changed ${median(rs.map((r) => r.changed))} ms, ` +
    `vase ${median(rs.map((r) => r.vase))} ms, restored ${median(rs.map((r) => r.restored))} ms (${rs.length} runs)`);
}
