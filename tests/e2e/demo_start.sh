#!/bin/sh
# Demo mode: the start-up canvas matches the reference at its probe pixels,
# and a posted click on the second page tab moves the selection mark there.
# Usage (under an X server): demo_start.sh RUN_KORVE KORVE BMP2PNG REFERENCE
set -u
run="$1"; korve="$2"; bmp2png="$3"; ref="$4"
. "$(dirname "$0")/probes.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'e 1000\nc @OUT@/start.bmp\nq 227 28\ne 400\nc @OUT@/tab2.bmp\n' >"$work/script.txt"
"$run" --korve "$korve" --out "$work/out" --script "$work/script.txt" --bmp2png "$bmp2png"
rc=$?
fail=0
[ $rc -eq 0 ] || { echo "FAIL: exit code $rc"; fail=1; }
probe_check_file "$bmp2png" "$work/out/start.bmp" 6 "$ref" || fail=1
mark=$(grep '^76 5 ' "$ref" | cut -d' ' -f3)
plain=$(grep '^227 5 ' "$ref" | cut -d' ' -f3)
back=$(grep "^313 420 " "$ref" | cut -d" " -f3)
probe_check "$bmp2png" "$work/out/tab2.bmp" 6 "227 5 $mark" "76 5 $plain" "313 420 $back" || fail=1
[ -n "${KORVE_E2E_KEEP:-}" ] && cp "$work/out/start.png" "$work/out/tab2.png" "$KORVE_E2E_KEEP"/ 2>/dev/null
[ $fail -eq 0 ] && echo ok
exit $fail
