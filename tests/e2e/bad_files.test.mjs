// Arrangement files that never end or never answer, named on the command
// line: the program reports them in one line within seconds, its memory stays
// small, and it goes on running with its three windows.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { symlinkSync } from 'node:fs';
import path from 'node:path';
import { Desktop, readProc } from './lib/desktop.mjs';
import { waitForShown } from './lib/widget.mjs';

let desk;

before(async () => {
  desk = await Desktop.start();
});

after(async () => {
  await desk?.stop();
});

// The resident memory of the program's own process, in bytes.
function residentBytes(pid) {
  const kb = Number((readProc(pid, 'status').match(/^VmRSS:\s+(\d+) kB/m) ?? [])[1]);
  return kb * 1024;
}

const cases = [
  ['an endless file (a link to /dev/zero)', 'not a regular file', (dir) => {
    const file = path.join(dir, 'z.petrune');
    symlinkSync('/dev/zero', file);
    return file;
  }],
  ['a named pipe that nobody writes to', 'not a regular file', (dir) => {
    const file = path.join(dir, 'p.petrune');
    execFileSync('mkfifo', [file]);
    return file;
  }],
  // A regular file that reports no size and refuses reads of an odd length.
  ['an endless regular file (a link to /proc/self/pagemap)', 'larger than 1 MiB', (dir) => {
    const file = path.join(dir, 'x.petrune');
    symlinkSync('/proc/self/pagemap', file);
    return file;
  }],
];

for (const [what, reason, make] of cases) {
  test(`${what} gives one line, memory stays small and the program goes on`, async () => {
    const file = make(desk.dir);
    const app = desk.startApp([file]);
    await app.waitForOutput(/Failed to load petrune file /, 15000);
    const lines = app.stderr.split('\n').filter((l) => l.startsWith('Failed to load petrune file '));
    assert.deepEqual(lines, [`Failed to load petrune file ${file}: ${reason}`]);
    await waitForShown(desk, app, ['vase', 'stuffie', 'card'], 20000);
    assert.equal(app.exited, null, 'the program still runs');
    const rss = residentBytes(app.proc.pid);
    assert.ok(rss > 0 && rss < 1024 * 1024 * 1024, `resident memory ${rss} bytes`);
    await app.stop();
  });
}
