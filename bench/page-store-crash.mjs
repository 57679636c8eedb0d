// Crash test of the page store (not part of the normal test run: it takes a
// minute or two). A writer commits numbered batches into a fresh database
// through the host's store code and prints each acknowledgement; it is killed
// with SIGKILL at a random moment, again and again. After every kill the
// database must open, hold every acknowledged batch in full, and hold no
// batch in part.
//   node bench/page-store-crash.mjs [kills=200] [store-tool]
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const kills = Number(process.argv[2] ?? 200);
const tool = resolve(process.argv[3] ?? join(import.meta.dirname ?? new URL('.', import.meta.url).pathname, '..', 'build', 'host', 'carvelle-store-tool'));
const folder = mkdtempSync(join(tmpdir(), 'carvelle-crash-'));
const db = join(folder, 'store.db');

// Deterministic "random" moments, so a failing run can be repeated.
let seed = 20261231;
const random = () => ((seed = (seed * 1103515245 + 12345) % 2 ** 31) / 2 ** 31);

function killAfter(ms) {
  return new Promise((done) => {
    const writer = spawn(tool, ['write', db], { stdio: ['ignore', 'pipe', 'inherit'] });
    let output = '';
    writer.stdout.on('data', (chunk) => { output += chunk; });
    const timer = setTimeout(() => writer.kill('SIGKILL'), ms);
    writer.on('exit', (code, signal) => {
      clearTimeout(timer);
      const acks = output.match(/ack (\d+)\n/g) ?? [];
      const last = acks.length ? Number(acks[acks.length - 1].slice(4)) : 0;
      done({ signal, code, acks: acks.length, last });
    });
  });
}

let acknowledged = 0;
let totalAcks = 0;
let beyondAck = 0;
let failures = 0;
const started = Date.now();
try {
  for (let i = 1; i <= kills; i += 1) {
    const run = await killAfter(5 + Math.floor(random() * 250));
    if (run.signal !== 'SIGKILL') {
      console.log(`[crash] run ${i}: the writer ended by itself (code ${run.code})`);
      failures += 1;
      continue;
    }
    totalAcks += run.acks;
    acknowledged = Math.max(acknowledged, run.last);
    const check = spawnSync(tool, ['verify', db, String(acknowledged)], { encoding: 'utf8' });
    const line = (check.stdout || check.stderr).trim();
    if (check.status !== 0) {
      failures += 1;
      console.log(`[crash] run ${i}: ${line}`);
      continue;
    }
    const stored = Number(line.split(' ')[1]);
    // A batch committed in the instant before its acknowledgement was printed.
    if (stored > acknowledged) beyondAck += 1;
    acknowledged = stored;
  }
} finally {
  rmSync(folder, { recursive: true, force: true });
}
console.log(`[crash] ${kills} kills in ${((Date.now() - started) / 1000).toFixed(1)} s: ${totalAcks} batches acknowledged, `
  + `database at batch ${acknowledged}, ${beyondAck} kills fell between a commit and its acknowledgement, `
  + `${failures} failures (lost or partial batches)`);
process.exit(failures ? 1 : 0);
