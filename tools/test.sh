#!/bin/sh
# Builds and runs every test: the whole suite on the normal build, then the
# unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -e
cd "$(dirname "$0")/.."
jobs="$(nproc)"

./tools/build.sh
(cd build && ctest --output-on-failure -j"$jobs")

cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug -DKORVE_SANITIZE=ON >/dev/null
cmake --build build-san -j"$jobs"
(cd build-san && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j"$jobs" -L unit)

# The fuzz targets for a bounded run each, when clang is there (KORVE_FUZZ_SECONDS, default 60).
if command -v clang++ >/dev/null 2>&1; then
  CC=clang CXX=clang++ cmake -S fuzz -B build-fuzz >/dev/null
  cmake --build build-fuzz -j"$jobs"
  for t in build-fuzz/fuzz_*; do
    [ -x "$t" ] || continue
    corpus="build-fuzz/corpus/$(basename "$t")"
    mkdir -p "$corpus"
    if ! "$t" -max_total_time="${KORVE_FUZZ_SECONDS:-60}" "$corpus" >"$t.log" 2>&1; then
      tail -n 40 "$t.log"
      exit 1
    fi
    tail -n 1 "$t.log"
  done
fi
