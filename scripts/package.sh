#!/usr/bin/env bash
# Builds the Debian package of 卡维尔 from the build tree (build/host) and
# prints its path. --no-build packs the binary already built.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" != "--no-build" ]; then ./scripts/build.sh; fi
[ -f build/host/CPackConfig.cmake ] || { echo "[package] 没有构建目录，请先运行 scripts/build.sh" >&2; exit 1; }
rm -f build/host/package/carvelle_*.deb
(cd build/host && cpack -G DEB --config CPackConfig.cmake >package.log 2>&1) || {
  cat build/host/package.log >&2
  echo "[package] 打包失败" >&2
  exit 1
}
ls build/host/package/carvelle_*.deb
