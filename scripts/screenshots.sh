#!/usr/bin/env bash
# Makes the README's pictures (docs/*.png): the real windows on the sample
# directory, under a virtual X server of a fixed size.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$here/${BUILD_DIR:-build}" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tenkaro-makedb" "$work/fidb.db" "$here/data/schema.sql" "$here/data/sample.sql"
cp "$here/data/config.ini" "$work/"
mkdir -p "$here/docs"
cd "$work"
env -u FIDB_KEY QTWEBENGINE_DISABLE_SANDBOX=1 LANG=C.UTF-8 \
  xvfb-run -a -s "-screen 0 1366x768x24 -dpi 96" "$build/tenkaro-screenshots" "$here/docs"
echo "Pictures written to $here/docs"
