#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build (./build.sh fuzz) on its seed corpus.
#
#   fuzz/run.sh BUILD_DIR seconds S   each target for S seconds, a new seed each time
#   fuzz/run.sh BUILD_DIR runs N      each target for N inputs, seed 1 (CI)
#
# The seeds in fuzz/corpus/<target>/ are only read; the inputs a run adds are
# kept in BUILD_DIR/fuzz-corpus/<target>/ and read again by the next run.  A
# finding (crash, sanitizer report, leak, hang, memory limit) is written to
# BUILD_DIR/fuzz-findings/ and, once every target has run, ends the script
# with status 1.  To keep a finding as a regression case, copy it into the
# target's seed folder after the fault is mended.
set -uo pipefail
cd "$(dirname "$0")/.."

if [ $# -ne 3 ] || { [ "$2" != seconds ] && [ "$2" != runs ]; }; then
  echo "usage: fuzz/run.sh BUILD_DIR seconds S | BUILD_DIR runs N" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
mode=$2
amount=$3

# Target, then its options.  The scenario and bus targets play every input
# on one model that keeps its state, so libFuzzer's leak check after each
# input (which counts allocations against releases) is left to the one at
# the end of the run.
targets=(
  "scenario -max_len=4096 -detect_leaks=0"
  "image_list -max_len=4096"
  "bus -max_len=1024 -detect_leaks=0"
  "fuse_file -max_len=16384 -rss_limit_mb=256"
  "thsens_input -max_len=4096"
  "port_spy -max_len=1024"
)

if [ "$mode" = runs ]; then
  limit=(-runs="$amount" -seed=1)
else
  limit=(-max_total_time="$amount")
fi

mkdir -p "$build/fuzz-findings"
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=()
for entry in "${targets[@]}"; do
  read -r name options <<<"$entry"
  exe="$build/fuzz/fuzz_$name"
  corpus="$build/fuzz-corpus/$name"
  mkdir -p "$corpus"
  log="$build/fuzz-findings/$name.log"
  # shellcheck disable=SC2086  # the options are separate words
  # The model's traces and the platform's warnings are dropped
  # (close_fd_mask); libFuzzer's and the sanitizers' reports still reach the log.
  "$exe" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 $options -close_fd_mask=3 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-findings/$name-" "$corpus" "fuzz/corpus/$name" >"$log" 2>&1
  status=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  if [ $status -ne 0 ]; then
    echo "fuzz_$name: FINDING (status $status) after ${runs:-?} runs; see $log" >&2
    grep -E 'ERROR|runtime error|SUMMARY|Test unit written' "$log" | head -20 >&2
    failed+=("$name")
  else
    echo "fuzz_$name: ${runs:-?} runs, no finding"
  fi
done
[ ${#failed[@]} -eq 0 ] || exit 1
