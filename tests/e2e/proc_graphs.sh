#!/bin/sh
# The processing graphs in the program against the simulated console: the
# console's EQ of channel 1 (HP 24 dB at 80 Hz, +6 dB bell at 1 kHz, +4 dB
# shelf at 8 kHz, LP 24 dB at 14 kHz) draws blue, its bell peak 54.6 pixels
# over the 0 dB line; switched off on the console it turns grey; the
# compressor graph and the previews draw; the metering target of channel 1
# reaches the console and its reduction word is read.
# Usage (under an X server): proc_graphs.sh RUN_KORVE FIXTURE SIM KEYGEN SIM_CTL BMP2PNG
set -u
run="$1"; fixture="$2"; sim="$3"; keygen="$4"; simctl="$5"; bmp2png="$6"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
[ -n "${KEEP_OUT:-}" ] && trap - EXIT && echo "output in $work"
cat >"$work/script.txt" <<'END'
e 1500
c @OUT@/proc_eq.bmp
e 2500
c @OUT@/proc_eq_off.bmp
END
# Channel 1: EQ words 100..125, compressor 93..99, gate 66..67; FX 1 EQ
# 2913..2938, the console's values from its start.
pairs="100 1 102 20 103 80 104 21 105 14000"
b=106
for v in 7 200 500 100 7 400 500 100 7 1000 560 100 7 3000 500 100 5 8000 540 70; do
    pairs="$pairs $b $v"; b=$((b + 1))
done
pairs="$pairs 66 1 67 40 93 1 94 400 97 32968 98 0 99 1230 2913 1 2915 20 2916 120 2918 20600"
b=2919
for v in 7 500 440 200 7 1000 500 100 7 2500 580 300 7 5000 500 100 5 10000 500 70; do
    pairs="$pairs $b $v"; b=$((b + 1))
done
sets=$(echo "$pairs" | tr ' ' '\n' | paste -d= - - | sed 's/^/--set /' | tr '\n' ' ')
printf '0 gr 24 0\n3000 set 100 0\n' >"$work/cmds.txt"
"$run" --korve "$fixture" --out "$work/out" --script "$work/script.txt" --sim "$sim" --keygen "$keygen" \
    --sim-ctl "$simctl" --sim-args "--dyn-caps 0x64 $sets" --sim-cmds "$work/cmds.txt" --bmp2png "$bmp2png"
rc=$?
out="$work/out"
fail=0
[ $rc -eq 0 ] || { echo "FAIL: exit code $rc"; fail=1; }
grep -q "fixture: graficos prontos" "$out/log.txt" || { echo "FAIL: graphs not built"; fail=1; }
# 1 kHz is design x 743; 0 dB at y 235; the line around 235 - 54.6.
pix() { "$bmp2png" --pixel "$1" "$2" "$3" | awk '{print $3}'; }
peak=$(pix "$out/proc_eq.bmp" 743 180)
off=$(pix "$out/proc_eq_off.bmp" 743 180)
flat=$(pix "$out/proc_eq.bmp" 743 172)
echo "peak $peak, off $off, above $flat"
case "$peak" in 00[AB]?E? | 01[AB]?E?) ;; *) echo "FAIL: peak not blue ($peak)"; fail=1 ;; esac
[ "$off" != "$peak" ] || { echo "FAIL: EQ off did not redraw"; fail=1; }
[ "$flat" != "$peak" ] || { echo "FAIL: line too wide"; fail=1; }
grep -qx "32512=98" "$out/sim.history" || { echo "FAIL: no metering target for channel 1"; fail=1; }
reads=$(tr ' ' '\n' <"$out/sim.stats" | sed -n 's/^dyn_reads=//p')
[ -n "$reads" ] && [ "$reads" -gt 10 ] || { echo "FAIL: dyn_reads ${reads:-none}"; fail=1; }
[ $fail -eq 0 ] && echo "ok" || tail -n 20 "$out/log.txt"
exit $fail
