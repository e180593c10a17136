#!/usr/bin/env bash
# Runs the benchmarks; TENKARO_BENCH_SPOTS sets the directory's size (default 1,000,000).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/${BUILD_DIR:-build}/bench_tenkaro" "$@"
