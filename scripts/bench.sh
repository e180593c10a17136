#!/usr/bin/env bash
# Runs the benchmarks on a directory of TENKARO_BENCH_SPOTS spots (default
# 1,000,000; TENKARO_BENCH_DIR keeps the file between runs):
#  1. bench_engine: the program beside the engine's own speed, as ratios, and
#     start-up with and without the accessibility bridge. It runs on a virtual
#     X server with a session bus, the accessibility bus and a listener to the
#     events a screen reader listens to, as on a desktop where a screen reader
#     is in use; the table is also written to $BUILD_DIR/benchmarks.md.
#  2. bench_map: the map page's targets in the real browser engine offscreen
#     (TENKARO_BENCH_MAP_SPOTS positioned spots, default 100,000).
#  3. bench_server: a million spots listed from a private PostgreSQL server
#     beside psql; bench_members: twenty members editing one directory on a
#     server for a minute (both tables appended to the same file).
#  4. bench_tenkaro: Google Benchmark timings of single paths.
# Arguments go to bench_tenkaro (e.g. --benchmark_filter=Export).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$here/${BUILD_DIR:-build}" && pwd)"
table="$build/benchmarks.md"

launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || launcher=/usr/lib/at-spi2-core/at-spi-bus-launcher

# Inside the session: the accessibility bus and the listener, then the comparison.
inner=$(cat <<EOS
"$launcher" --launch-immediately &
bus=\$!
for _ in \$(seq 50); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true && break
  sleep 0.1
done
/usr/bin/python3 "$here/scripts/screenreader-listener.py" &
listener=\$!
sleep 1
"$build/bench_engine" --markdown "$table"
status=\$?
kill \$listener \$bus 2>/dev/null || true
exit \$status
EOS
)
if [ -n "${DISPLAY:-}" ]; then
  dbus-run-session -- bash -c "$inner"
else
  xvfb-run -a -s "-screen 0 1366x768x24" dbus-run-session -- bash -c "$inner"
fi
"$build/bench_server" | tee -a "$table"
"$build/bench_members" | tee -a "$table"
echo "Table written to $table"

"$build/bench_map"

"$build/bench_tenkaro" "$@"
