#!/bin/sh
# The SCENE page against the simulated console: CALL and SAVE on slot 3 reach
# the console as kind 1 [3] and kind 17 [3], the program reports both and the
# capture shows "CALL SUCCESS!" in green; with the console's CALL answers
# off, "CALL FAIL!" in red after 5 s.
# Usage (under an X server): scene_call_save.sh RUN_KORVE KORVE BMP2PNG SIM KEYGEN SIMCTL
set -u
run="$1"; korve="$2"; bmp2png="$3"; sim="$4"; keygen="$5"; simctl="$6"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail=0

# True when some pixel of row y between x1 and x2 is within 24 of rrggbb.
row_has() {
    _bmp="$1"; _y="$2"; _x="$3"; _end="$4"; _want="$5"
    while [ "$_x" -le "$_end" ]; do
        _got=$("$bmp2png" --pixel "$_bmp" "$_x" "$_y" | cut -d' ' -f3)
        _ok=1
        for _i in 1 3 5; do
            _a=$((0x$(echo "$_want" | cut -c$_i-$((_i + 1)))))
            _b=$((0x$(echo "$_got" | cut -c$_i-$((_i + 1)))))
            _d=$((_a - _b)); [ $_d -lt 0 ] && _d=$((-_d))
            [ $_d -le 24 ] || _ok=0
        done
        [ $_ok -eq 1 ] && return 0
        _x=$((_x + 2))
    done
    return 1
}
stat_of() { tr ' ' '\n' <"$1/sim.stats" | sed -n "s/^$2=//p"; }

# Setup tab, the SCENE item, slot 3, then CALL (and SAVE).
nav='e 1000
q 1276 28
e 500
q 100 173
e 600
t 700 362
e 300
t 1420 238'

printf '%s\ne 300\nc @OUT@/call.bmp\ne 1500\nt 1420 310\ne 500\n' "$nav" >"$work/ok.txt"
"$run" --korve "$korve" --out "$work/ok" --script "$work/ok.txt" --bmp2png "$bmp2png" \
    --sim "$sim" --keygen "$keygen" --sim-ctl "$simctl" || { echo "FAIL: run with answers"; fail=1; }
grep -qx "call scene 3 success!" "$work/ok/out.txt" || { echo "FAIL: no call success line"; fail=1; }
grep -qx "save scene success!" "$work/ok/out.txt" || { echo "FAIL: no save success line"; fail=1; }
[ "$(stat_of "$work/ok" scene_last_call)" = 3 ] || { echo "FAIL: console got no CALL of 3"; fail=1; }
[ "$(stat_of "$work/ok" scene_last_save)" = 3 ] || { echo "FAIL: console got no SAVE into 3"; fail=1; }
[ "$(stat_of "$work/ok" scene_calls)" = 1 ] || { echo "FAIL: an answered CALL was sent again"; fail=1; }
row_has "$work/ok/call.bmp" 500 700 900 3DBE6B || { echo "FAIL: no green CALL SUCCESS! in the capture"; fail=1; }

printf '%s\ne 5300\nc @OUT@/fail.bmp\n' "$nav" >"$work/off.txt"
"$run" --korve "$korve" --out "$work/off" --script "$work/off.txt" --bmp2png "$bmp2png" \
    --sim "$sim" --keygen "$keygen" --sim-ctl "$simctl" --sim-args "--scene-noack 1" \
    || { echo "FAIL: run without answers"; fail=1; }
grep -q "cena: CALL sem resposta em 5 s (2 envios)" "$work/off/out.txt" || { echo "FAIL: no failure line"; fail=1; }
grep -q "call scene 3 success!" "$work/off/out.txt" && { echo "FAIL: success without an answer"; fail=1; }
row_has "$work/off/fail.bmp" 577 720 880 E5484D || { echo "FAIL: no red CALL FAIL! in the capture"; fail=1; }

[ -n "${KORVE_E2E_KEEP:-}" ] && cp "$work/ok/call.png" "$work/off/fail.png" "$KORVE_E2E_KEEP"/ 2>/dev/null
[ $fail -eq 0 ] && echo ok
exit $fail
