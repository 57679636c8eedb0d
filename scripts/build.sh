#!/usr/bin/env bash
# Builds the pages bundle and the host (which compiles the bundle in).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/host -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build build/host -j "$(nproc)"
