#!/usr/bin/env bash
# Benchmarks (never part of the test run): start-up and memory against
# MiniBrowser, binary size, the archive's build time for the current pages,
# and counting key presses on a full counter board. Needs a built tree (scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

work="$(mktemp -d -t carvelle-bench-XXXXXX)"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
HOME="$work" openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
sleep 0.5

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
