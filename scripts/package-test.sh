#!/usr/bin/env bash
# Checks the Debian package: its layout when unpacked into a scratch root, the
# launcher's first start in an empty home, the menu entry and the AppStream
# metadata, and lintian.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$here/${BUILD_DIR:-build}" && pwd)"
deb=$(ls -t "$build"/tenkaro_*_amd64.deb | head -n1)
root=$(mktemp -d)
home=$(mktemp -d)
trap 'rm -rf "$root" "$home"' EXIT
fail() { echo "package-test: $*" >&2; exit 1; }

echo "Checking $deb"
# Read once: `dpkg-deb | grep -q` fails at random under pipefail, when grep
# has its match and leaves before dpkg-deb has written the rest.
info=$(dpkg-deb --info "$deb")
grep -q "Depends:.*libsqlcipher0" <<<"$info" || fail "no dependency on libsqlcipher0"
grep -q "Depends:.*libsecret-1-0" <<<"$info" || fail "no dependency on libsecret, the keyring's way in"
grep -q "Depends:.*fonts-noto-color-emoji" <<<"$info" || fail "no dependency on the emoji font"
grep -q "Depends:.*libqt6webenginewidgets6" <<<"$info" || fail "dependencies not computed from the binaries"
dpkg -x "$deb" "$root"

for f in usr/bin/tenkaro usr/lib/tenkaro/tenkaro usr/lib/tenkaro/tenkaro-makedb \
         usr/share/tenkaro/schema.sql usr/share/tenkaro/sample.sql usr/share/tenkaro/config.ini \
         usr/share/applications/tenkaro.desktop usr/share/icons/hicolor/scalable/apps/tenkaro.svg \
         usr/share/metainfo/io.github.brevisk.tenkaro.metainfo.xml usr/share/doc/tenkaro/copyright; do
  [ -e "$root/$f" ] || fail "missing /$f"
done
[ -L "$root/usr/lib/tenkaro/db.db" ] || fail "db.db is not a link"
target=$(realpath -m -s "/usr/lib/tenkaro/$(readlink "$root/usr/lib/tenkaro/db.db")")
[ -e "$target" ] || fail "db.db points to $target, which this system lacks"
case "$target" in */libsqlcipher.so.*) ;; *) fail "db.db points to $target" ;; esac
# In the scratch root the dependency stands in as a link to this system's copy.
mkdir -p "$root$(dirname "$target")"
ln -s "$target" "$root$target"

# --help and --version are the program's, in the locale's language, and need
# no data folder (no HOME here).
help=$(env -i PATH=/usr/bin:/bin LANG=C "$root/usr/bin/tenkaro" --help) || fail "--help"
grep -q "^Usage: tenkaro" <<< "$help" || fail "--help"
help=$(env -i PATH=/usr/bin:/bin LANG=zh_CN.UTF-8 "$root/usr/bin/tenkaro" --help) || fail "--help in Chinese"
grep -q "^用法：tenkaro" <<< "$help" || fail "--help in Chinese"
version=$(env -i PATH=/usr/bin:/bin "$root/usr/bin/tenkaro" --version) || fail "--version"
grep -qx "tenkaro [0-9.]*" <<< "$version" || fail "--version"

# The first start in an empty home: the data folder is made and holds the
# sample directory, readable with the key. The program itself runs offscreen
# for a few seconds.
data="$home/.local/share/tenkaro"
set +e
env -i PATH=/usr/bin:/bin HOME="$home" QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 \
  timeout 8 "$root/usr/bin/tenkaro" > "$home/start.log" 2>&1
status=$?
set -e
[ "$status" -eq 124 ] || { cat "$home/start.log"; fail "the program ended by itself ($status)"; }
[ -f "$data/fidb.db" ] || fail "no $data/fidb.db after the first start"
[ -f "$data/config.ini" ] || fail "no config.ini after the first start"
count=$(printf "PRAGMA key = 'plov73';\nSELECT count(*) FROM fish;\n" | sqlcipher "$data/fidb.db" | tail -n1)
[ "$count" -gt 0 ] || fail "the sample directory has no spots ($count)"
head -c 16 "$data/fidb.db" | grep -q "SQLite format 3" && fail "the sample directory is not encrypted"
# A second start keeps the user's files.
echo "[setting]" > "$data/config.ini"
env -i PATH=/usr/bin:/bin HOME="$home" QT_QPA_PLATFORM=offscreen timeout 3 "$root/usr/bin/tenkaro" >/dev/null 2>&1 || true
[ "$(cat "$data/config.ini")" = "[setting]" ] || fail "the launcher replaced config.ini"
# XDG_DATA_HOME is used when TENKARO_DATA is not set.
env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/xdg" QT_QPA_PLATFORM=offscreen \
  timeout 3 "$root/usr/bin/tenkaro" >/dev/null 2>&1 || true
[ -f "$home/xdg/tenkaro/fidb.db" ] || fail "XDG_DATA_HOME was not used"
# TENKARO_DATA wins over both.
elsewhere="$home/elsewhere"
env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/xdg" TENKARO_DATA="$elsewhere" QT_QPA_PLATFORM=offscreen \
  timeout 3 "$root/usr/bin/tenkaro" >/dev/null 2>&1 || true
[ -f "$elsewhere/fidb.db" ] || fail "TENKARO_DATA was not used"

# A wrong command line is refused with status 2, never with a window.
set +e
env -i PATH=/usr/bin:/bin HOME="$home" LANG=C QT_QPA_PLATFORM=offscreen \
  timeout 20 "$root/usr/bin/tenkaro" --search --export o.csv 2> "$home/refused.log"
status=$?
set -e
[ "$status" -eq 2 ] || fail "a wrong command line ended with $status"
grep -q "^Usage: tenkaro" "$home/refused.log" || fail "no usage for a wrong command line"
# A relative export file lands where the command ran, not in the data folder.
work="$home/work"
mkdir -p "$work"
(cd "$work" && env -i PATH=/usr/bin:/bin HOME="$home" timeout 60 "$root/usr/bin/tenkaro" --export list.csv >/dev/null) \
  || fail "--export through the launcher"
[ -f "$work/list.csv" ] || fail "the export did not land in the folder it was run from"
[ ! -e "$data/list.csv" ] || fail "the export landed in the data folder"
# A data folder named like an option is still a folder.
(cd "$work" && env -i PATH=/usr/bin:/bin HOME="$home" TENKARO_DATA=-p timeout 60 "$root/usr/bin/tenkaro" \
  --export dash.csv >/dev/null) || fail "TENKARO_DATA=-p"
[ -f "$work/-p/fidb.db" ] || fail "TENKARO_DATA=-p made no folder of that name"
# Without HOME the launcher says why it stops.
set +e
env -i PATH=/usr/bin:/bin LANG=C "$root/usr/bin/tenkaro" --export x.csv 2> "$home/nohome.log"
status=$?
set -e
[ "$status" -eq 1 ] && grep -q "HOME" "$home/nohome.log" || fail "no clear message without HOME"

desktop-file-validate "$root/usr/share/applications/tenkaro.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.brevisk.tenkaro.metainfo.xml" || fail "metainfo"
lintian --fail-on error --suppress-tags dir-or-file-in-opt "$deb" || fail "lintian reports errors"
echo "package-test: the package is sound"
