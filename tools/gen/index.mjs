#!/usr/bin/env node
// Generator of the reference datasets: node tools/gen/index.mjs [--out DIR] [--quiet]
// Reads the PokéAPI tables, the picnic tables and the npm packages, writes every dataset
// under pages/data/, the image manifest the copy step uses, and the coverage report.
import { mkdirSync, writeFileSync, rmSync, existsSync, readdirSync, statSync } from 'node:fs';
import { dirname, join, resolve, relative } from 'node:path';
import { performance } from 'node:perf_hooks';
import { pathToFileURL } from 'node:url';
import { createContext, Coverage } from './lib/context.mjs';
import { createImagePlan } from './lib/images.mjs';
import { serialize } from './lib/json.mjs';
import { POKEAPI_DIR, PICNIC_DIR, OUT_DIR, ROOT, SOURCE_DATE, sourceInfo } from './sources.mjs';
import { DATASETS, STARTUP_BATCH } from './datasets/registry.mjs';
import { renderReport } from './lib/report.mjs';

export const MANIFEST_PATH = resolve(ROOT, 'tools/images/manifest.json');
export const REPORT_PATH = resolve(ROOT, 'tools/gen/REPORT.md');

/** Builds every dataset in memory: { files: Map(path → text), manifest, report }. */
export function generate({ pokeapiDir = POKEAPI_DIR, picnicDir = PICNIC_DIR, packageDir } = {}) {
  const started = performance.now();
  const coverage = new Coverage();
  const ctx = createContext({ pokeapiDir, coverage });
  const images = createImagePlan(packageDir);
  const sources = sourceInfo();
  const notes = [];
  const env = {
    images,
    picnicDir,
    sources,
    generatedAt: SOURCE_DATE,
    report: { note: (t) => notes.push(t) },
    meta: (...keys) => ({
      source: keys.map((k) => `${sources[k].name}@${sources[k].revision}`).join(' + '),
      generated_at: SOURCE_DATE,
    }),
  };
  const files = new Map();
  const counts = new Map();
  for (const ds of DATASETS) {
    const data = ds.build(ctx, env);
    files.set(ds.path, ds.raw ? data : serialize(data, { pretty: ds.pretty }));
    counts.set(ds.path, ds.count ? ds.count(data) : null);
  }
  const manifest = images.manifest();
  const seconds = (performance.now() - started) / 1000;
  return { files, manifest, coverage, notes, counts, images, seconds };
}

function writeAll(result, outDir, { reportPath, manifestPath }) {
  if (existsSync(outDir)) rmSync(outDir, { recursive: true, force: true });
  for (const [path, text] of result.files) {
    const full = join(outDir, path);
    mkdirSync(dirname(full), { recursive: true });
    writeFileSync(full, text);
  }
  if (manifestPath) writeFileSync(manifestPath, serialize({ files: result.manifest }));
  if (reportPath) writeFileSync(reportPath, renderReport(result, { startupBatch: STARTUP_BATCH }));
}

function main(argv) {
  const outIdx = argv.indexOf('--out');
  const outDir = outIdx >= 0 ? resolve(argv[outIdx + 1]) : OUT_DIR;
  const result = generate();
  const official = outDir === OUT_DIR;
  writeAll(result, outDir, official ? { reportPath: REPORT_PATH, manifestPath: MANIFEST_PATH } : {});
  if (!argv.includes('--quiet')) {
    const text = renderReport(result, { startupBatch: STARTUP_BATCH, brief: true });
    process.stdout.write(text);
    process.stdout.write(`\nwrote ${result.files.size} files under ${relative(process.cwd(), outDir) || '.'}\n`);
  }
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) main(process.argv.slice(2));
