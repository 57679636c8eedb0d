#!/usr/bin/env bash
# Screenshots of every screen (tests/browser/lib/visual-targets.mjs) on a
# 1920x1080 and a 1440x900 screen, in the light (red) and the dark (black)
# theme, into one folder with an index page. Not part of the test run.
# Usage: tests/browser/screenshots.sh [OUT]   (default build/screenshots)
#   SHOT_THEMES="red black" SHOT_SIZES="1920x1080 1440x900" SHOT_ONLY="pokedex,editor" narrow it.
set -euo pipefail
cd "$(dirname "$0")/../.."
OUT="$(realpath -m "${1:-build/screenshots}")"
BIN="${CARVELLE_BIN:-$PWD/build/host/carvelle}"
[ -x "$BIN" ] || { echo "[shots] 找不到宿主程序 $BIN，请先运行 scripts/build.sh" >&2; exit 1; }
mkdir -p "$OUT"
export CARVELLE_BIN="$BIN"
for size in ${SHOT_SIZES:-1920x1080 1440x900}; do
  (
    export CARVELLE_SCREEN="$size"
    source scripts/lib/private-display.sh
    start_private_display shots
    node tests/browser/screenshots.mjs "$OUT" "$size"
  )
done
node tests/browser/screenshots.mjs "$OUT" --index
echo "[shots] $OUT/index.html"
