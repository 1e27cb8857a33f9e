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

# The fuzz targets, when clang is there: built apart with the fuzzer's
# instrumentation, then a bounded run from their seeds (FUZZ_SECONDS each).
if command -v clang++ >/dev/null 2>&1; then
  CC=clang CXX=clang++ cmake -S fuzz -B build-fuzz >/dev/null
  cmake --build build-fuzz -j"$jobs"
  ./tools/fuzz.sh "${FUZZ_SECONDS:-60}"
fi
