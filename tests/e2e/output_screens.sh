#!/bin/bash
# The OUTPUT, EFFECT and DCA screens and the control-panel bridge against the
# simulated console, checked in its write history: the console's panel moves
# CH1's fader and steps the headphones once (a frame too short to carry a
# record changes nothing), and a DCA member cell is toggled.
# Usage (under an X server): output_screens.sh RUN_KORVE KORVE SIM KEYGEN SIM_CTL BMP2PNG
set -u
run="$1"; korve="$2"; sim="$3"; keygen="$4"; simctl="$5"; bmp2png="$6"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
out="$work/out"
"$run" --korve "$korve" --out "$out" --script "$here/output_script.txt" --bmp2png "$bmp2png" \
    --sim "$sim" --keygen "$keygen" --sim-ctl "$simctl" --timeout 80 \
    --sim-args "--values $here/output_values.txt" --sim-cmds "$here/output_cmds.txt"
rc=$?
h="$out/sim.history"
fail=0
bad() { echo "FAIL: $*"; fail=1; }
[ $rc -eq 0 ] || bad "exit code $rc"
line() { grep -nx "$1" "$h" | head -n 1 | cut -d: -f1; }

# Panel fader 1 (id 2, 1000): CH1's LEVEL (76) once, flag bits kept; the
# bank fader's cap moved up to it.
[ "$(grep -c '^76=' "$h")" -eq 1 ] && grep -qx '76=1000' "$h" || bad "panel fader: $(grep '^76=' "$h" | tr '\n' ' ')"
bright() { [ $((16#${1:0:2})) -gt 176 ] && [ $((16#${1:2:2})) -gt 176 ]; }
b=$("$bmp2png" --pixel "$out/bank_before.bmp" 71 262 | cut -d' ' -f3)
a=$("$bmp2png" --pixel "$out/bank_after.bmp" 71 262 | cut -d' ' -f3)
! bright "$b" && bright "$a" || bad "bank cap pixel before $b after $a"
# Encoder 35 with +5: the headphone word one detent up, once.
[ "$(grep -c '^2767=' "$h")" -eq 1 ] && grep -qx '2767=1207' "$h" || bad "headphones: $(grep '^2767=' "$h" | tr '\n' ' ')"

# DCA 1's grid: channel 3 joins (bit 2 added to 0x0003), one write.
[ "$(grep -c '^3023=' "$h")" -eq 1 ] && grep -qx '3023=7' "$h" || bad "DCA member: $(grep '^3023=' "$h" | tr '\n' ' ')"

[ $fail -eq 0 ] && echo "ok ($(wc -l <"$h") writes)" || tail -n 40 "$h"
exit $fail
