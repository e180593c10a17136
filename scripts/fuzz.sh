#!/usr/bin/env bash
# Runs every fuzz target for FUZZ_SECONDS (30) each and says what each found.
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/${BUILD_DIR:-build-fuzz}/fuzz"
seconds="${FUZZ_SECONDS:-30}"
failed=0
for target in fuzz_pinyin fuzz_inifile fuzz_sqltext fuzz_webaddresses fuzz_like fuzz_csvreader fuzz_xlsxreader fuzz_gpxreader fuzz_coordinates; do
  corpus="$here/${BUILD_DIR:-build-fuzz}/corpus/$target"
  mkdir -p "$corpus"
  if "$build/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$corpus/" "$corpus" > "$corpus.log" 2>&1; then
    echo "$target: nothing found in ${seconds}s ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$corpus.log" | grep -o '[0-9]*$') runs)"
  else
    echo "$target: FOUND A FAULT, see $corpus.log"
    failed=1
  fi
done
exit $failed
