#!/usr/bin/env bash
# Sets everything up, builds, and starts 卡维尔.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/bootstrap.sh
./scripts/build.sh
exec ./build/host/carvelle "$@"
