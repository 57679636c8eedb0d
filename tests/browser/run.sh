#!/usr/bin/env bash
# Runs every browser test against the real binary: starts a private Xvfb
# display with openbox, runs tests/browser/*.test.mjs one file at a time
# (each test launches WebKitWebDriver and the host itself), then cleans up.
set -euo pipefail
cd "$(dirname "$0")/../.."

BIN="${CARVELLE_BIN:-$PWD/build/host/carvelle}"
FIXTURE_BIN="${CARVELLE_FIXTURE_BIN:-$(dirname "$BIN")/carvelle-fixture}"
for b in "$BIN" "$FIXTURE_BIN"; do
  if [ ! -x "$b" ]; then
    echo "[browser] 找不到宿主程序 $b，请先运行 scripts/build.sh" >&2
    exit 1
  fi
done
for tool in Xvfb openbox WebKitWebDriver node; do
  command -v "$tool" >/dev/null || { echo "[browser] 缺少 $tool（运行 scripts/bootstrap.sh）" >&2; exit 1; }
done

source scripts/lib/private-display.sh
start_private_display browser

export CARVELLE_BIN="$BIN" CARVELLE_FIXTURE_BIN="$FIXTURE_BIN"
status=0
# Arguments name test files to run; none runs them all.
if [ $# -gt 0 ]; then files=("$@"); else files=(tests/browser/*.test.mjs); fi
# Files share one display and window manager: one at a time. Node 18 has no
# --test-concurrency, so there each file gets its own run.
if node --help | grep -q -- '--test-concurrency'; then
  node --test --test-concurrency=1 --test-reporter=spec "${files[@]}" || status=$?
else
  for file in "${files[@]}"; do node --test --test-reporter=spec "$file" || status=$?; done
fi
exit "$status"
