#!/bin/bash
# The fader bank, FADER page and rename dialog against the simulated console,
# checked in the console's write history: a fader drag, M and S, DIGI's
# stereo solo with its flag bits, 48 V cancelled, a rename with a colour (the colour word
# before the name), LINK L&R on and off, a SENDS ON FADERS bus; then the
# console moves CH1's level and renames it, and the strip follows (cap and
# name probed in the captures).
# Usage (under an X server): mixing_strips.sh RUN_KORVE KORVE SIM KEYGEN SIM_CTL BMP2PNG
set -u
run="$1"; korve="$2"; sim="$3"; keygen="$4"; simctl="$5"; bmp2png="$6"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
out="$work/out"
"$run" --korve "$korve" --out "$out" --script "$here/strips_script.txt" --bmp2png "$bmp2png" \
    --sim "$sim" --keygen "$keygen" --sim-ctl "$simctl" --timeout 60 \
    --sim-args "--values $here/strips_values.txt --blank-names --meter-motion" --sim-cmds "$here/strips_cmds.txt"
rc=$?
h="$out/sim.history"
fail=0
bad() { echo "FAIL: $*"; fail=1; }
[ $rc -eq 0 ] || bad "exit code $rc"
line() { grep -nx "$1" "$h" | head -n 1 | cut -d: -f1; }

# The drag wrote CH1's level (76) several times, upwards.
n=$(grep -c '^76=' "$h")
[ "$n" -ge 5 ] || bad "CH1 drag wrote $n levels"
first=$(grep -m1 '^76=' "$h" | cut -d= -f2); last=$(grep '^76=' "$h" | tail -n 1 | cut -d= -f2)
[ "$last" -gt "$first" ] || bad "CH1 drag went from $first to $last"
# M mutes (0 = muted); a mono S writes both solo words alike.
grep -qx '74=0' "$h" || bad "no mute write"
s=$(line '87=1200'); [ -n "$s" ] && [ "$(sed -n "$((s + 1))p" "$h")" = "88=1200" ] || bad "mono solo pair"
# DIGI's S: rows 24 and 25, word 1 of the left row and word 2 of the right
# one, the middle two off, flag bits kept, exactly in this order.
d=$(line '1575=17584')
[ -n "$d" ] && [ "$(sed -n "$d,$((d + 3))p" "$h" | tr '\n' ' ')" = "1575=17584 1576=32768 1637=16384 1638=50352 " ] \
    || bad "DIGI solo writes: $(grep -E '^(1575|1576|1637|1638)=' "$h" | tr '\n' ' ')"
! grep -q 'campo nao apareceu' "$out/log.txt" || bad "the rename dialog did not open"
# Rename of CH2 with colour 3: the colour word first, then the name.
grep -qx '3223=3' "$h" || bad "no colour write"
c=$(grep -n 'rx k=3 .*8007030c9700' "$out/sim.log" | head -n 1 | cut -d: -f1)
k=$(grep -n 'rx k=47 ' "$out/sim.log" | head -n 1 | cut -d: -f1)
[ -n "$c" ] && [ -n "$k" ] && [ "$c" -lt "$k" ] || bad "colour ($c) not before the name ($k)"
grep -q '^500 name 1 -> ok Vox$' "$out/sim.replies" || bad "console holds name '$(grep 'name 1 ->' "$out/sim.replies")'"
# LINK L&R: main R takes main L's block, the L&R bit (0x10) set last; off clears it.
on=$(line '3056=17'); off=$(line '3056=1'); r0=$(line '2657=1200')
[ -n "$on" ] && [ -n "$off" ] && [ -n "$r0" ] && [ "$r0" -lt "$on" ] && [ "$on" -lt "$off" ] || bad "LINK L&R order"
[ -n "$on" ] && [ "$(sed -n "$((on - 1))p" "$h")" = "3055=0" ] || bad "link word not rewritten just before the L&R bit"
# SENDS ON FADERS AUX3 solos the bus, the mode button unsolos it.
a=$(line '1906=1200')
[ -n "$a" ] && [ "$(sed -n "$a,$((a + 3))p" "$h" | tr '\n' ' ')" = "1906=1200 1907=1200 1906=0 1907=0 " ] || bad "bus solo"
# CH5's 48v opened the PHANTOM POWER question; CANCEL left it off.
! grep -q '^313=' "$h" || bad "48 V written without confirmation"
# The question was open in its capture: TURN ON 48V's red inside it.
p=$("$bmp2png" --pixel "$out/phantom.bmp" 1000 590 | cut -d' ' -f3)
[ "$((16#${p:0:2}))" -gt 176 ] && [ "$((16#${p:2:2}))" -lt 112 ] || bad "no PHANTOM POWER question in its capture ($p)"
# The console's level change moved CH1's cap to 0 dB: bright cap pixels in
# a short column through the 0 dB place, where the strip was dark before (a
# column, not one pixel, so the cap's dark middle line cannot hide it).
col=""; for y in $(seq 128 2 156); do col="$col 70 $y"; done
bright() { [ $((16#${1:0:2})) -gt 176 ] && [ $((16#${1:2:2})) -gt 176 ]; }
bright_in() {
    for c in $("$bmp2png" --pixel "$1" $col | cut -d' ' -f3); do bright "$c" && return 0; done
    return 1
}
! bright_in "$out/link_lr.bmp" && bright_in "$out/after.bmp" ||
    bad "cap column before: $("$bmp2png" --pixel "$out/link_lr.bmp" $col | cut -d' ' -f3 | tr '\n' ' ')" \
        "after: $("$bmp2png" --pixel "$out/after.bmp" $col | cut -d' ' -f3 | tr '\n' ' ')"
# The console's new name for slot 0 replaced "CH1" on the strip: a row of
# pixels through the name is the same in two earlier captures and differs
# after the rename.
pts=""; for x in $(seq 160 2 240); do pts="$pts $x 90"; done
n1=$("$bmp2png" --pixel "$out/ch1_8.bmp" $pts | md5sum); n2=$("$bmp2png" --pixel "$out/link_lr.bmp" $pts | md5sum)
n3=$("$bmp2png" --pixel "$out/after.bmp" $pts | md5sum)
[ "$n1" = "$n2" ] && [ "$n2" != "$n3" ] || bad "CH1's name row did not change with the console's rename"
[ $fail -eq 0 ] && echo "ok ($(wc -l <"$h") writes)" || tail -n 20 "$h"
exit $fail
