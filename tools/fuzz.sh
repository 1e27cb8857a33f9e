#!/bin/sh
# Builds every libFuzzer target with clang (build-fuzz/) and runs each for
# SECONDS (default 60), all at once, one process per target. NAME=SECONDS
# gives one target its own time. Prints per target the runs, crashes and
# time-outs, and exits non-zero when any target found something.
#
#   tools/fuzz.sh [SECONDS] [NAME=SECONDS ...]
#
# Corpora grow in build-fuzz/corpus/NAME/ (kept between runs), seeded from
# fuzz/seeds/NAME/ and build-fuzz/seeds/NAME/; findings go to
# build-fuzz/findings/NAME/.
set -e
cd "$(dirname "$0")/.."
secs="${1:-60}"
[ $# -gt 0 ] && shift
if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz: clang++ is not installed; nothing fuzzed"
    exit 0
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVE_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)" >/dev/null
# Seeds the build makes (test programs write them when asked to).
for gen in build-fuzz/fuzz/seedgen_*; do
    [ -x "$gen" ] || continue
    "$gen" build-fuzz/seeds >/dev/null
done

status=0
pids=""
for bin in build-fuzz/fuzz/fuzz_*; do
    [ -x "$bin" ] || continue
    name="${bin##*/fuzz_}"
    t="$secs"
    for o in "$@"; do
        case "$o" in "$name="*) t="${o#*=}" ;; esac
    done
    corpus="build-fuzz/corpus/$name"
    findings="build-fuzz/findings/$name"
    rm -rf "$findings"
    mkdir -p "$corpus" "$findings"
    seeds=""
    [ -d "fuzz/seeds/$name" ] && seeds="$seeds fuzz/seeds/$name"
    [ -d "build-fuzz/seeds/$name" ] && seeds="$seeds build-fuzz/seeds/$name"
    # shellcheck disable=SC2086
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$bin" -max_total_time="$t" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$corpus" $seeds >"build-fuzz/$name.log" 2>&1 &
    pids="$pids $!:$name"
done
for pn in $pids; do
    pid="${pn%%:*}"
    name="${pn#*:}"
    rc=0
    wait "$pid" || rc=$?
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/$name.log" | grep -o '[0-9]*$' || true)
    crashes=$(find "build-fuzz/findings/$name" -name 'crash-*' -o -name 'leak-*' -o -name 'oom-*' | wc -l)
    timeouts=$(find "build-fuzz/findings/$name" -name 'timeout-*' | wc -l)
    echo "fuzz $name: runs=${runs:-0} crashes=$crashes timeouts=$timeouts rc=$rc"
    if [ "$rc" -ne 0 ]; then
        status=1
        tail -n 30 "build-fuzz/$name.log"
    fi
done
exit $status
