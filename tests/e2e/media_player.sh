#!/bin/sh
# The MEDIA page against the simulated console: the automatic scan fills the
# folder list, a folder opens, a tapped file is asked for by its id and
# plays (the row highlighted, the play badge showing pause), the badge then
# pauses it; bytes that start a frame that can never complete are injected
# into the listing stream, and a rescan still fills the list.
# Usage (under an X server): media_player.sh RUN_KORVE KORVE SIM KEYGEN SIM_CTL BMP2PNG
set -u
run="$1"; korve="$2"; sim="$3"; keygen="$4"; simctl="$5"; bmp2png="$6"
. "$(dirname "$0")/probes.sh"
work="$(mktemp -d)"
# KEEP_OUT=DIR keeps the run (captures, logs) there for a look.
trap '[ -n "${KEEP_OUT:-}" ] && cp -r "$work/out" "$KEEP_OUT"; rm -rf "$work"' EXIT
# Row centres: the list's rows start at y 194, 55 pixels apart.
cat >"$work/script.txt" <<'END'
e 800
t 1127 27
e 2500
c @OUT@/folders.bmp
t 400 276
e 500
c @OUT@/folder.bmp
t 400 221
e 1500
c @OUT@/playing.bmp
t 1301 829
e 800
t 52 157
e 300
t 955 157
e 2500
c @OUT@/rescanned.bmp
END
cat >"$work/cmds.txt" <<'END'
5000 media inject AAFFFF
END
"$run" --korve "$korve" --out "$work/out" --script "$work/script.txt" --bmp2png "$bmp2png" \
    --sim "$sim" --keygen "$keygen" --sim-ctl "$simctl" --sim-cmds "$work/cmds.txt"
rc=$?
out="$work/out"
fail=0
[ $rc -eq 0 ] || { echo "FAIL: exit code $rc"; fail=1; }
grep -q -- "-> ok$" "$out/sim.replies" || { echo "FAIL: injection not taken"; cat "$out/sim.replies"; fail=1; }
# Both scans list every entry of the drive: the injected bytes cost nothing.
n=$(grep -c "^scan finished! count: 8    err: 0$" "$out/out.txt")
[ "$n" -eq 2 ] || { echo "FAIL: $n complete scans"; cat "$out/out.txt"; fail=1; }
# The first file of folder A (entry id 0x00010004) was asked for by its id,
# then paused from the play badge while it played.
grep -q "media command 0100D10400D20100D0$" "$out/sim.log" || { echo "FAIL: no play-file request"; fail=1; }
grep -q "media command 0000A1$" "$out/sim.log" || { echo "FAIL: no pause"; fail=1; }
grep -q "media_state=1 " "$out/sim.stats" || { echo "FAIL: still playing"; cat "$out/sim.stats"; fail=1; }
# The playing row's background and the pause symbol's gap in the blue badge;
# before, a folder row and the play triangle's dark glyph.
probe_check "$bmp2png" "$out/playing.bmp" 8 "500 200 08384A" "1301 829 00B4E8" || fail=1
probe_check "$bmp2png" "$out/folder.bmp" 8 "500 200 181F21" "1301 829 001018" || fail=1
exit $fail
