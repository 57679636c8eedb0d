#!/usr/bin/env bash
# Builds the Debian package from the build tree and checks it as a packager
# and a desktop would: its control data and dependencies, the files it
# installs, the desktop entry, the AppStream metainfo, one version throughout,
# and lintian.
set -euo pipefail
cd "$(dirname "$0")/../.."

passed=0
failed=0
check() {  # check NAME COMMAND...: one named check, its output shown on failure
  local name="$1" out
  shift
  if out="$("$@" 2>&1)"; then
    passed=$((passed + 1))
    echo "  ✔ $name"
  else
    failed=$((failed + 1))
    echo "  ✘ $name"
    printf '%s\n' "$out" | sed 's/^/      /'
  fi
}

deb="$(./scripts/package.sh | tail -n1)"
version="$(node --input-type=module -e "import { projectVersion } from './tools/project-version.mjs'; console.log(projectVersion())")"
id="com.quenby.carvelleexe"
root="$(mktemp -d -t carvelle-package-XXXXXX)"
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
field() { dpkg-deb -f "$deb" "$1"; }
echo "== 安装包 $(basename "$deb") =="

# --- control data -----------------------------------------------------------
control_fields() {
  dpkg-deb -I "$deb" >/dev/null
  [ "$(field Package)" = carvelle ] || { echo "Package: $(field Package)"; return 1; }
  [ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || { echo "Architecture: $(field Architecture)"; return 1; }
  [ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ] && [ -n "$(field Section)" ]
}
check "control: package, architecture, maintainer, description" control_fields

depends_from_binary() {
  local depends
  depends="$(field Depends)"
  echo "Depends: $depends"
  [ -n "$depends" ] || return 1
  # Computed from the binary: the engine, the toolkit and the libraries we link.
  for lib in libwebkit2gtk-4.1-0 libgtk-3-0 libsodium23 libbrotli1 libc6; do
    grep -Eq "(^|, )$lib( |,|$)" <<<"$depends" || { echo "missing $lib"; return 1; }
  done
}
check "Depends computed by shlibdeps names libwebkit2gtk-4.1" depends_from_binary

# --- files ------------------------------------------------------------------
expected_files() {
  printf '%s\n' \
    usr/bin/carvelle \
    "usr/share/applications/$id.desktop" \
    "usr/share/metainfo/$id.metainfo.xml" \
    usr/share/doc/carvelle/changelog.gz \
    usr/share/doc/carvelle/copyright \
    usr/share/man/man1/carvelle.1.gz \
    "usr/share/icons/hicolor/scalable/apps/$id.svg"
  for size in 16 24 32 48 64 128 256; do echo "usr/share/icons/hicolor/${size}x${size}/apps/$id.png"; done
}
file_list() {
  local listed want
  listed="$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort)"
  want="$(expected_files | sort)"
  diff <(echo "$want") <(echo "$listed")
  # Everything is root's, nothing writable by others.
  ! dpkg-deb -c "$deb" | awk '$2 != "root/root" || $1 ~ /^.{8}w/' | grep .
}
check "files: the binary under /usr/bin, desktop entry, metainfo, icons, manual, doc" file_list

icon_sizes() {
  local size png
  for size in 16 24 32 48 64 128 256; do
    png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
    file -b "$png" | grep -q "PNG image data, $size x $size," || { echo "$png: $(file -b "$png")"; return 1; }
  done
  grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/$id.svg"
}
check "icons: every hicolor PNG has the size its folder names" icon_sizes

binary_runs() {
  local out
  out="$("$root/usr/bin/carvelle" --version)"
  [ "$out" = "卡维尔 $version" ] || { echo "--version: $out"; return 1; }
  ! file -b "$root/usr/bin/carvelle" | grep -q 'not stripped'
}
check "the installed binary is stripped and reports version $version" binary_runs

# --- one version ------------------------------------------------------------
one_version() {
  local meta="$root/usr/share/metainfo/$id.metainfo.xml"
  [ "$(field Version)" = "$version" ] || { echo "control Version: $(field Version)"; return 1; }
  grep -q "<release version=\"$version\" date=\"[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\"" "$meta" || { echo "metainfo has no release $version"; return 1; }
  zcat "$root/usr/share/doc/carvelle/changelog.gz" | head -n1 | grep -q "^carvelle ($version) " || { echo "changelog does not start with $version"; return 1; }
  zcat "$root/usr/share/man/man1/carvelle.1.gz" | head -n1 | grep -q "\"carvelle $version\"" || { echo "manual page is not of $version"; return 1; }
}
check "version $version in the control data, metainfo, changelog and manual" one_version

# --- desktop entry ----------------------------------------------------------
desktop="$root/usr/share/applications/$id.desktop"
# Debian 12's desktop-file-validate (0.26) predates version 1.5 of the desktop
# entry format, which brought SingleMainWindow: it reports exactly those two
# as errors. Any other error fails.
desktop_validates() {
  local out errors
  out="$(desktop-file-validate "$desktop" 2>&1 || true)"
  printf '%s\n' "$out"
  errors="$(grep ': error: ' <<<"$out" \
    | grep -v 'value "1.5" for key "Version" in group "Desktop Entry" is not a known version' \
    | grep -v 'file contains key "SingleMainWindow" in group "Desktop Entry", but keys extending the format should start with "X-"' || true)"
  [ -z "$errors" ]
}
check "desktop-file-validate accepts the desktop entry" desktop_validates

desktop_keys() {
  local key
  for key in 'Type=Application' 'Name=卡维尔' 'Name[en]=Carvelle' 'Comment[zh_CN]=您的宝可梦专属收藏柜' \
      'Categories=Game;Utility;' "StartupWMClass=$id" 'SingleMainWindow=true' "Icon=$id" 'Exec=carvelle' 'Terminal=false'; do
    grep -qxF "$key" "$desktop" || { echo "missing: $key"; return 1; }
  done
}
check "desktop entry: names, comment, categories, window class, single main window" desktop_keys

# --- AppStream --------------------------------------------------------------
metainfo_validates() {
  appstreamcli validate --no-net --pedantic --explain "$root/usr/share/metainfo/$id.metainfo.xml"
  # The tree as installed: the metainfo finds its desktop entry and icons.
  appstreamcli validate-tree --no-net "$root"
}
check "appstreamcli validate passes" metainfo_validates

metainfo_content() {
  local meta="$root/usr/share/metainfo/$id.metainfo.xml"
  grep -q "<id>$id</id>" "$meta" && grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$meta" \
    && grep -Eq '<image[^>]*>https://[^<]+\.png</image>' "$meta" && grep -q '<releases>' "$meta" \
    && [ -f packaging/screenshots/main.png ]
}
check "metainfo: identifier, launchable, screenshot, releases" metainfo_content

# --- lintian ----------------------------------------------------------------
lintian_clean() {
  local out
  out="$(lintian --display-info --pedantic "$deb" 2>&1 | grep -v 'running with root privileges' || true)"
  printf '%s\n' "$out"
  ! grep -q '^E: ' <<<"$out"
}
check "lintian reports no error" lintian_clean
lintian --display-info --pedantic "$deb" 2>/dev/null | grep -E '^[WIP]: ' | sed 's/^/  lintian /' || true

echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
