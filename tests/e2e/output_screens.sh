#!/bin/bash
# The OUTPUT, EFFECT and DCA screens and the control-panel bridge against the
# simulated console, checked in its write history: the console's panel moves
# CH1's fader and steps the headphones once (a frame too short to carry a
# record changes nothing); a DCA member cell; on AUX 1's OUTPUT screen a
# fader and a send drag, the console linking AUX 1-2 (PAN appears), LINK
# off and on again with its whole burst, MODE to GROUP; on FX 1 a type and
# two TAPs.
# Usage (under an X server): output_screens.sh RUN_KORVE KORVE SIM KEYGEN SIM_CTL BMP2PNG
set -u
run="$1"; korve="$2"; sim="$3"; keygen="$4"; simctl="$5"; bmp2png="$6"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
out="$work/out"
"$run" --korve "$korve" --out "$out" --script "$here/output_script.txt" --bmp2png "$bmp2png" \
    --sim "$sim" --keygen "$keygen" --sim-ctl "$simctl" --timeout 80 \
    --sim-args "--values $here/output_values.txt --dyn-caps 0x60" --sim-cmds "$here/output_cmds.txt"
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

# AUX 1's level fader and the first send (CH1 to AUX 1) dragged downwards.
[ "$(grep -c '^1676=' "$h")" -ge 5 ] || bad "AUX 1 fader wrote $(grep -c '^1676=' "$h") levels"
[ "$(grep -c '^77=' "$h")" -ge 5 ] || bad "send drag wrote $(grep -c '^77=' "$h") levels"
# The console's link of AUX 1-2 rebuilt the screen with PAN: its slider's
# knob where the screen was empty before.
b=$("$bmp2png" --pixel "$out/out_aux1.bmp" 1078 190 | cut -d' ' -f3)
a=$("$bmp2png" --pixel "$out/out_console_link.bmp" 1078 190 | cut -d' ' -f3)
! bright "$b" && bright "$a" || bad "PAN knob pixel before $b after $a"
# LINK off: the pair bit cleared, then the 25 send pans of pair 0 centred
# (row 25 follows row 24 and is not written).
off=$(line '3056=0')
[ -n "$off" ] && [ "$(sed -n "$((off + 1)),$((off + 25))p" "$h" | grep -c '=100$')" -eq 25 ] &&
    [ "$(sed -n "$((off + 25))p" "$h")" = "3196=100" ] || bad "unlink pans after line $off"
# LINK on: every listed row's send to AUX 1 then AUX 2 with the same value,
# AUX 1's whole block onto AUX 2, the DCA, mute-group and phantom-group words
# of AUX 1's slot sent again, the bit, then the pans.
on=$(line '3056=1')
if [ -n "$on" ] && [ -n "$off" ]; then
    start=$((on - 173))
    sends=$(sed -n "$start,$((start + 51))p" "$h")
    ok=1
    for r in $(seq 0 25); do
        a=$(echo "$sends" | sed -n "$((2 * r + 1))p"); b=$(echo "$sends" | sed -n "$((2 * r + 2))p")
        [ "${a%%=*}" = "$((77 + 62 * r))" ] && [ "${b%%=*}" = "$((78 + 62 * r))" ] && [ "${a#*=}" = "${b#*=}" ] || ok=0
    done
    [ $ok -eq 1 ] || bad "link sends: $(echo "$sends" | head -n 6 | tr '\n' ' ')"
    copy=$(sed -n "$((start + 52)),$((start + 160))p" "$h" | cut -d= -f1 | tr '\n' ' ')
    [ "$copy" = "$(seq -s ' ' 1785 1893) " ] || bad "block copy ids: ${copy:0:60}"
    groups=$(sed -n "$((start + 161)),$((on - 1))p" "$h" | cut -d= -f1 | tr '\n' ' ')
    [ "$groups" = "3024 3033 3042 3051 3059 3064 3069 3074 3080 3083 3086 3089 " ] || bad "member words: $groups"
    [ "$(sed -n "$((on + 1)),$((on + 25))p" "$h" | grep -c '^31[0-9][0-9]=100$')" -eq 25 ] || bad "link pans"
else
    bad "no LINK burst (off $off, on $on)"
fi
# MODE to GROUP: bit 13 set, bits 14-15 cleared (0xC005 -> 0x2005).
grep -qx '1679=8197' "$h" || bad "MODE: $(grep '^1679=' "$h" | tr '\n' ' ')"
# FX 1: type 6 picked, the first TAP arms, the second (400 ms on) writes the
# type's maximum 68.
t=$(line '3097=6'); p=$(line '2940=68')
[ -n "$t" ] && [ -n "$p" ] && [ "$t" -lt "$p" ] && [ "$(grep -c '^2940=' "$h")" -eq 1 ] || bad "type $t / tap $p"

[ $fail -eq 0 ] && echo "ok ($(wc -l <"$h") writes)" || tail -n 40 "$h"
exit $fail
