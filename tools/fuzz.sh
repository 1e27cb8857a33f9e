#!/bin/sh
# Runs every fuzz target of build-fuzz/ for SECONDS (default 60) from fresh
# seeds; longer by hand: ./tools/fuzz.sh 3600. Stops at the first finding,
# leaving the crashing input in the current folder.
set -e
cd "$(dirname "$0")/.."
seconds="${1:-60}"
work="$(mktemp -d /tmp/korve-fuzz-XXXXXX)"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/scene-seeds" "$work/scene-corpus"
build-fuzz/bin/scene_file_seeds "$work/scene-seeds"
build-fuzz/bin/fuzz_scene_file -max_total_time="$seconds" -max_len=40000 -timeout=10 \
  -print_final_stats=1 "$work/scene-corpus" "$work/scene-seeds"
