#!/usr/bin/env bash
# Benchmarks (never part of the test run): start-up and memory against
# MiniBrowser, binary size, the archive's build time for the current pages,
# counting key presses on a full counter board, and the Pokédex (dex records
# and the grid). Needs a built tree (scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib/private-display.sh
start_private_display bench

echo "== 资源包构建时间 =="
pages="${CARVELLE_PAGES:-build/host/pages}"
start=$(date +%s%N)
build/host/carvelle-pack "$pages" "$work/archive.bin"
end=$(date +%s%N)
echo "archive: $(( (end - start) / 1000000 )) ms, $(du -h "$work/archive.bin" | cut -f1) for $(find "$pages" -type f | wc -l) files"

if command -v strip >/dev/null; then
  strip -o "$work/stripped" build/host/carvelle
  echo "binary: $(stat -c %s build/host/carvelle) bytes, stripped $(stat -c %s "$work/stripped") bytes (archive $(stat -c %s build/host/carvelle-archive.bin))"
fi

echo "== 启动与内存 =="
node bench/startup.mjs

echo "== 计数按键 =="
node bench/counter-press.mjs

echo "== 图鉴 =="
node bench/pokedex.mjs
