#!/bin/sh
# Demo mode: the first screen is the fader bank under the page-tab bar with
# CH1-8 selected; a click on the AUX1-8 tab shows that page (its tab
# selected, CH1-8 not), and a second click on the same tab rebuilds it.
# Usage (under an X server): page_tabs.sh RUN_KORVE KORVE BMP2PNG
set -u
run="$1"; korve="$2"; bmp2png="$3"
. "$(dirname "$0")/probes.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Tabs of 146 px from x 4, every 150 px; AUX1-8 is the fifth (604..749).
printf 'e 1000\nc @OUT@/start.bmp\nq 676 28\ne 300\nc @OUT@/aux.bmp\nq 676 28\ne 300\nc @OUT@/again.bmp\n' \
    >"$work/script.txt"
"$run" --korve "$korve" --out "$work/out" --script "$work/script.txt" --bmp2png "$bmp2png"
rc=$?
out="$work/out"
fail=0
[ $rc -eq 0 ] || { echo "FAIL: exit code $rc"; fail=1; }
selected=414C52 plain=313841 container=080C08
probe_check "$bmp2png" "$out/start.bmp" 6 "10 45 $selected" "610 45 $plain" "0 999 $container" || fail=1
probe_check "$bmp2png" "$out/aux.bmp" 6 "10 45 $plain" "610 45 $selected" "0 999 $container" || fail=1
probe_check "$bmp2png" "$out/again.bmp" 6 "10 45 $plain" "610 45 $selected" || fail=1
[ -n "${KORVE_E2E_KEEP:-}" ] && cp "$out/start.png" "$out/aux.png" "$KORVE_E2E_KEEP"/ 2>/dev/null
[ $fail -eq 0 ] && echo ok
exit $fail
