#!/usr/bin/env bash
# Starts the program in its run folder, first creating the sample database and
# a settings file there when they are missing. Existing files are never
# replaced: they are the user's data.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$here/${BUILD_DIR:-build}" && pwd)"
run="$here/${RUN_DIR:-run}"
mkdir -p "$run"

if [ ! -e "$run/fidb.db" ]; then
  echo "Creating the sample database $run/fidb.db"
  "$build/tenkaro-makedb" "$run/fidb.db" "$here/data/schema.sql" "$here/data/sample.sql"
fi
if [ ! -e "$run/config.ini" ]; then
  cp "$here/data/config.ini" "$run/config.ini"
fi

cd "$run"
if [ "$(id -u)" -eq 0 ] && [ -z "${QTWEBENGINE_DISABLE_SANDBOX:-}" ]; then
  # Chromium will not start its sandbox for root.
  echo "Running as root: the web pages' sandbox is switched off for this run."
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display is set: starting Tenkaro under xvfb-run (a virtual X server)."
  exec xvfb-run -a -s "-screen 0 1366x768x24" "$build/tenkaro"
fi
exec "$build/tenkaro"
