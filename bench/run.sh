#!/usr/bin/env bash
# Benchmarks (never part of the test run): the fair start-up against
# MiniBrowser with memory, login → shell, idle CPU, the start-up script and
# the counter board's first open (bench/startup.mjs); binary size, the
# archive's build time for the current pages, the start-up dataset batch,
# counting key presses on a full counter board, the database's commit times
# and the page store on it beside Web Storage, the tools' recalculation, the
# Pokédex (dex records and the grid), the floating ball's hot key and window
# switches, and the home page. Needs a built tree (scripts/build.sh).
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

echo "== 启动、内存与空闲 =="
mkdir -p build/bench
cc -O2 -o build/bench/frame-watch bench/frame-watch.c -lX11
node bench/startup.mjs

echo "== 启动数据批处理 =="
node bench/startup-batch.mjs

echo "== 计数按键 =="
node bench/counter-press.mjs

echo "== 本机数据库 =="
build/host/carvelle-store-tool durability "$work"
node bench/page-store.mjs

echo "== 工具重算 =="
node bench/tool-recalc.mjs

echo "== 图鉴 =="
node bench/pokedex.mjs

echo "== 悬浮球 =="
node bench/floating-ball.mjs
echo "== 首页 =="
node bench/home.mjs
