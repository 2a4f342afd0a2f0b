#!/usr/bin/env bash
# Build the PRCMU model, its host and its tests.
#   ./build.sh            configure and build (build/)
#   ./build.sh test       build, then run every test with CTest
#   ./build.sh run [ARGS] build the model library and the host only, then run the
#                         host on the example scenario (or ARGS)
#   ./build.sh bench      build, then run the benchmarks
#   ./build.sh fuzz [SECONDS]
#                         build the fuzz targets with clang (build-fuzz/), then run
#                         each for SECONDS (default 60); see fuzz/run.sh
# Environment: BUILD_DIR (default build), BUILD_TYPE (a CMake build type, default
# RelWithDebInfo), SANITIZE=1 for an ASan/UBSan build, JOBS,
# FUZZ_BUILD_DIR (default build-fuzz), FUZZ_RUNS=N to run each fuzz target for
# N inputs instead of a time (CI).
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(g++ cmake make pkg-config libsystemc-dev libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
          clang libclang-rt-14-dev)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    echo "build.sh: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "build.sh: missing packages: ${missing[*]}" >&2
    echo "build.sh: install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi

BUILD_DIR=${BUILD_DIR:-build}
BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo}
JOBS=${JOBS:-$(nproc)}
cmd=${1:-build}
case "$cmd" in
  build | test | run | bench | fuzz) ;;
  *) echo "build.sh: unknown command '$cmd' (build, test, run, bench, fuzz)" >&2; exit 2 ;;
esac

# The fuzz targets: a build of their own with clang, its sanitizers and libFuzzer.
if [ "$cmd" = fuzz ]; then
  shift
  if ! command -v clang++ >/dev/null; then
    echo "build.sh: the fuzz targets need clang++ (Debian package clang)" >&2
    exit 1
  fi
  FUZZ_BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
  cmake -S . -B "$FUZZ_BUILD_DIR" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPRCMU_SANITIZE=ON -DPRCMU_FUZZ=ON -DPRCMU_BENCH=OFF >/dev/null
  cmake --build "$FUZZ_BUILD_DIR" -j "$JOBS" --target fuzz_all
  if [ -n "${FUZZ_RUNS:-}" ]; then
    exec fuzz/run.sh "$FUZZ_BUILD_DIR" runs "$FUZZ_RUNS"
  fi
  exec fuzz/run.sh "$FUZZ_BUILD_DIR" seconds "${1:-60}"
fi
cmake_args=(-S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE="$BUILD_TYPE")
if [ "${SANITIZE:-0}" = 1 ]; then
  cmake_args+=(-DPRCMU_SANITIZE=ON -DPRCMU_BENCH=OFF)
fi
cmake "${cmake_args[@]}" >/dev/null
# Playing a scenario needs only the model library and the host (the library's
# platform libraries come with it); every other command builds everything.
targets=()
if [ "$cmd" = run ]; then targets=(--target prcmu prcmu-run); fi
cmake --build "$BUILD_DIR" -j "$JOBS" "${targets[@]}"

[ $# -gt 0 ] && shift
case "$cmd" in
  build) ;;
  test)
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" "$@" ;;
  run)
    if [ $# -eq 0 ]; then set -- examples/hello.scn; fi
    "$BUILD_DIR/prcmu-run" "$@" ;;
  bench)
    for b in "$BUILD_DIR"/bench/bm_*; do [ -x "$b" ] && "$b" "$@"; done ;;
esac
