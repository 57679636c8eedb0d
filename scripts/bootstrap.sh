#!/usr/bin/env bash
# Installs everything the build, the application and the tests need on Debian 12.
# Safe to run again: apt and npm only fetch what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

DEBIAN_PACKAGES=(
  build-essential cmake pkg-config git ca-certificates
  libgtk-3-dev libwebkit2gtk-4.1-dev libcurl4-openssl-dev nlohmann-json3-dev
  libbrotli-dev libsodium-dev libsqlite3-dev libgtest-dev libgmock-dev libx11-dev
  xvfb xauth openbox xdotool x11-utils webkit2gtk-driver picom dbus-daemon
  fonts-noto-cjk fonts-unifont
  librsvg2-bin icoutils dpkg-dev file fakeroot appstream desktop-file-utils lintian
)
# Node.js may come from another apt source that already bundles npm.
command -v node >/dev/null 2>&1 || DEBIAN_PACKAGES+=(nodejs)
command -v npm >/dev/null 2>&1 || DEBIAN_PACKAGES+=(npm)

missing=()
for p in "${DEBIAN_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "[bootstrap] 安装系统依赖: ${missing[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Installed again only when the lock file's content changed (its time stamp
# changes with every checkout and says nothing).
lock_sum="$(sha256sum package-lock.json 2>/dev/null | cut -d' ' -f1)"
if [ ! -d node_modules ] || [ "$(cat node_modules/.carvelle-lock-sum 2>/dev/null)" != "$lock_sum" ]; then
  echo "[bootstrap] 安装 npm 依赖"
  if [ -f package-lock.json ]; then npm ci --no-audit --no-fund; else npm install --no-audit --no-fund; fi
  echo "$lock_sum" > node_modules/.carvelle-lock-sum
fi
