#!/bin/sh
# Builds and runs every test: the whole suite on the normal build, then the
# unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then every fuzz target for a short run.
set -e
cd "$(dirname "$0")/.."
jobs="$(nproc)"

./tools/build.sh
# Unit tests all at once; the end-to-end tests (the program under Xvfb, the
# simulated console, timed exchanges) at most four at a time, so their
# timing checks are not starved by the rest of the suite.
e2e_jobs=$((jobs < 4 ? jobs : 4))
(cd build && ctest --output-on-failure -j"$jobs" -L unit && ctest --output-on-failure -j"$e2e_jobs" -L e2e)

cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug -DKORVE_SANITIZE=ON >/dev/null
cmake --build build-san -j"$jobs"
(cd build-san && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j"$jobs" -L unit)

# Every fuzz target for a short bounded time, all at once (needs clang; a
# longer run is tools/fuzz.sh SECONDS by hand). NAME=SECONDS gives a target
# more time.
./tools/fuzz.sh 10 scene_file=60 usb_listing=60
