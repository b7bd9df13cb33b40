#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (AddressSanitizer and UBSan) in build/fuzz and
# runs one of them for the given time, then prints its executions and findings.
#
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
#
# TARGET is a folder name under fuzz/corpus (bmp, prn, zip, frames, gateway_replies,
# acknowledgement, settings, document, render, grid_layout). The run starts from the seeds in
# fuzz/corpus/TARGET and keeps what it learns in build/fuzz/corpus/TARGET; inputs that fail are
# written to build/fuzz/findings/TARGET. Replay one with: build/fuzz/fuzz/fuzz_TARGET FILE
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [ $# -lt 2 ] || [ ! -d "fuzz/corpus/$1" ] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]" >&2
  echo "targets: $(ls fuzz/corpus | tr '\n' ' ')" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2

scripts/ensure-packages.sh
# clang, and libFuzzer with the sanitizer run-times of Debian's default clang.
scripts/ensure-packages.sh clang libclang-rt-dev

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DMARQUEELINK_SANITIZE=ON -DMARQUEELINK_FUZZ=ON -DMARQUEELINK_TESTS=OFF -DMARQUEELINK_BENCH=OFF \
  -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$build" --target "fuzz_$target"

# Absolute paths: some targets change their working folder.
corpus=$root/$build/corpus/$target
findings=$root/$build/findings/$target
mkdir -p "$corpus" "$findings"
log=$root/$build/fuzz-$target.log
list_findings() { find "$findings" -type f | sort; }
before=$(list_findings)

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
status=0
"$root/$build/fuzz/fuzz_$target" "$corpus" "$root/fuzz/corpus/$target" \
  -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
  -artifact_prefix="$findings/" "$@" 2>&1 | tee "$log" || status=$?

runs=$(grep -Eo 'Done [0-9]+ runs in [0-9]+ second' "$log" | tail -1 || true)
executions=$(grep -Eo '^stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$' || echo 0)
new=$(comm -13 <(echo "$before") <(list_findings))
echo
echo "target:      $target"
echo "executions:  $executions${runs:+ ($runs)}"
echo "findings:    $(grep -c . <<<"$new" || true) new in $findings"
[ -z "$new" ] || sed 's/^/  /' <<<"$new"
exit "$status"
