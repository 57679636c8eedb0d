#!/usr/bin/env bash
# Sets everything up and runs every test: page and tool unit tests, the host's
# unit tests, the Debian package, then the browser tests against the real binary.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/bootstrap.sh

echo "== 类型检查 =="
npm run --silent typecheck

echo "== 页面与工具单元测试 =="
npx vitest run

echo "== 构建宿主 =="
./scripts/build.sh

echo "== 宿主单元测试 =="
ctest --test-dir build/host --output-on-failure -j "$(nproc)"

echo "== 安装包检查 =="
./tests/package/run.sh

echo "== 浏览器测试 =="
./tests/browser/run.sh
