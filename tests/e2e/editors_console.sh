#!/bin/sh
# The processing editors against the simulated console.
# 1. Channel 1's PEQ opened from the INPUT screen: dragging band 3's handle
#    writes its frequency word, then its gain word, ending on the values of
#    the drag's end point; the RTA button writes the source before switching
#    the analyser on; kind-70 requests follow every 20 ms or so and stop once
#    the fader bank is shown.
# 2. GATE and COMPRESSOR with capabilities 0x64: the metering target names
#    channel 1's flags word on open, the reduction words are read while the
#    page is shown, and the target is cleared on leaving.
# 3. The GEQ INSERT page: a pair applied on empty inserts moves 150 ms or
#    more after its flattening writes.
# Usage (under an X server): editors_console.sh RUN_KORVE KORVE GEQ_FIXTURE SIM KEYGEN SIM_CTL BMP2PNG
set -u
run="$1"; korve="$2"; geqfix="$3"; sim="$4"; keygen="$5"; simctl="$6"; bmp2png="$7"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail=0
keep() { [ -n "${KORVE_E2E_KEEP:-}" ] && cp "$1"/*.png "$KORVE_E2E_KEEP"/ 2>/dev/null; return 0; }
# Frame times (seconds) of received frames of a kind, from the console's log.
rx_times() { sed -n "s/^\([0-9.]*\) rx k=$2 .*/\1/p" "$1"; }

# Channel 1: EQ on, HP and LP off, five flat bells; band 3 at 1 kHz.
chan="--set 100=1 --set 101=1 --set 102=20 --set 103=0x80C4 --set 104=21 --set 105=20001"
f=106
for fr in 0x8320 250 1000 4000 12000; do
  chan="$chan --set $f=7 --set $((f + 1))=$fr --set $((f + 2))=500 --set $((f + 3))=100"
  f=$((f + 4))
done

# ---- 1. PEQ, handle drag, RTA ------------------------------------------------
cat >"$work/peq.txt" <<'END'
e 1500
t 199 90
e 1000
t 818 409
e 1000
c @OUT@/peq.bmp
a 743 235 900 180
e 400
c @OUT@/peq_dragged.bmp
t 1237 148
e 700
c @OUT@/peq_rta.bmp
t 1237 228
e 400
c @OUT@/rta_color.bmp
t 702 646
e 300
t 988 90
e 400
c @OUT@/peq_bypassed.bmp
t 988 90
e 300
t 32 32
e 500
t 32 32
e 1500
c @OUT@/left.bmp
END
"$run" --korve "$korve" --out "$work/peq" --script "$work/peq.txt" --sim "$sim" --keygen "$keygen" \
    --sim-ctl "$simctl" --bmp2png "$bmp2png" --sim-args "$chan"
out="$work/peq"
[ "$(cat "$out/rc")" = 0 ] || { echo "FAIL: peq run exit $(cat "$out/rc")"; fail=1; }
# The end point (900, 180) in the graph's law and dB scale.
want_f=$(awk 'BEGIN { f = 10 ^ ((900 + 30.905151) / 257.91614); printf "%d", f + 0.5 }')
want_g=$(awk 'BEGIN { g = (235 - 180) * 10 / 9.1; printf "%d", (g < 0 ? -int(-g + 0.5) : int(g + 0.5)) + 500 }')
last_f=$(sed -n 's/^115=//p' "$out/sim.history" | tail -n 1)
last_g=$(sed -n 's/^116=//p' "$out/sim.history" | tail -n 1)
[ "$last_f" = "$want_f" ] || { echo "FAIL: band 3 frequency ended at ${last_f:-none}, want $want_f"; fail=1; }
[ "$last_g" = "$want_g" ] || { echo "FAIL: band 3 gain ended at ${last_g:-none}, want $want_g"; fail=1; }
first=$(grep -E -m1 -n '^11[56]=' "$out/sim.history" | cut -d= -f1 | cut -d: -f2)
[ "$first" = 115 ] || { echo "FAIL: the drag's first write is ${first:-none}, not the frequency"; fail=1; }
order=$(grep -E '^(58|3287)=' "$out/sim.history" | tr '\n' ' ')
case "$order" in
  *"58=1 3287=1 "*) ;;
  *) echo "FAIL: source and RTA on written as: $order"; fail=1 ;;
esac
rx_times "$out/sim.log" 70 >"$work/k70"
n70=$(wc -l <"$work/k70")
[ "$n70" -ge 20 ] || { echo "FAIL: only $n70 kind-70 requests"; fail=1; }
# Median gap between requests: about 20 ms (one outstanding, the 20 ms
# slot); never faster than the slot, a loaded host may answer later.
med=$(awk 'NR > 1 { print $1 - p } { p = $1 }' "$work/k70" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
awk -v m="$med" 'BEGIN { exit !(m >= 0.015 && m <= 0.060) }' || { echo "FAIL: median kind-70 gap $med s"; fail=1; }
# None after leaving for the fader bank (the script waits 1.5 s there).
last70=$(tail -n 1 "$work/k70")
end=$(tail -n 1 "$out/sim.log" | cut -d' ' -f1)
awk -v a="$last70" -v b="$end" 'BEGIN { exit !(b - a > 1.0) }' || { echo "FAIL: kind 70 at $last70 s, run ended $end s"; fail=1; }
keep "$out"

# ---- 2. GATE and COMPRESSOR with capabilities ---------------------------------
cat >"$work/dyn.txt" <<'END'
e 1500
t 199 90
e 1000
t 392 392
e 1000
c @OUT@/gate.bmp
t 92 605
e 1000
c @OUT@/comp.bmp
t 1095 528
e 400
c @OUT@/sidechain.bmp
t 1156 664
e 300
t 32 32
e 800
END
# Gate -40 dB, attack 3 ms, decay 100 ms, hold 20 ms; compressor 1:4 at -20 dB,
# 10 ms, 500 ms, RMS, +2.0 dB; both sidechains SELF.
dyn="--set 66=1 --set 67=40 --set 68=42 --set 69=3 --set 70=100 --set 71=20 --set 93=1 --set 94=400"
dyn="$dyn --set 95=100 --set 96=5000 --set 97=0x80C8 --set 98=0x40 --set 99=1220 --set 8258=0 --set 8285=0"
printf '2000 gr 40 0\n3500 gr 60 0\n' >"$work/dyn.cmds"
"$run" --korve "$korve" --out "$work/dyn" --script "$work/dyn.txt" --sim "$sim" --keygen "$keygen" \
    --sim-ctl "$simctl" --bmp2png "$bmp2png" --sim-cmds "$work/dyn.cmds" \
    --sim-args "$chan $dyn --dyn-caps 0x64 --set 8193=0x81"
out="$work/dyn"
[ "$(cat "$out/rc")" = 0 ] || { echo "FAIL: dyn run exit $(cat "$out/rc")"; fail=1; }
targets=$(sed -n 's/^32512=//p' "$out/sim.history" | tr '\n' ' ')
case "$targets" in
  "98 "*"98 0 ") ;;
  *) echo "FAIL: metering target writes: $targets"; fail=1 ;;
esac
reads=$(sed -n 's/.* dyn_reads=\([0-9]*\).*/\1/p' "$out/sim.stats")
[ "${reads:-0}" -ge 5 ] || { echo "FAIL: ${reads:-no} reduction reads"; fail=1; }
keep "$out"

# ---- 3. GEQ INSERT: flatten, then move ----------------------------------------
cat >"$work/geq.txt" <<'END'
e 1800
t 490 241
e 400
c @OUT@/geq_insert_list.bmp
t 450 333
e 300
t 718 241
e 600
c @OUT@/geq_insert_applied.bmp
END
"$run" --korve "$geqfix" --out "$work/geq" --script "$work/geq.txt" --sim "$sim" --keygen "$keygen" \
    --sim-ctl "$simctl" --bmp2png "$bmp2png" --sim-args "--set 3055=1 --set 2990=0 --set 2991=0"
out="$work/geq"
[ "$(cat "$out/rc")" = 0 ] || { echo "FAIL: geq run exit $(cat "$out/rc")"; fail=1; }
hist=$(grep -E '^(2990|2991)=' "$out/sim.history" | tr '\n' ' ')
[ "$hist" = "2990=0 2990=1 2991=514 " ] || { echo "FAIL: insert words written as: $hist"; fail=1; }
# Kind-3 frames to 2990 (0x0BAE): the flattening one, then the move.
t_first=$(grep -E ' rx k=3 .* 80[0-9a-f]{2}030bae0000' "$out/sim.log" | head -n 1 | cut -d' ' -f1)
t_move=$(grep -E ' rx k=3 .* 80[0-9a-f]{2}030bae0001' "$out/sim.log" | head -n 1 | cut -d' ' -f1)
awk -v a="${t_first:-0}" -v b="${t_move:-0}" 'BEGIN { exit !(a > 0 && b - a >= 0.150) }' ||
  { echo "FAIL: move at ${t_move:-none} s after flattening at ${t_first:-none} s"; fail=1; }
keep "$out"

[ $fail -eq 0 ] && echo ok
exit $fail
