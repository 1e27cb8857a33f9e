#!/bin/sh
# The test screen driven by a script: a posted click turns the button red
# (and nothing else changes), a tap through the pointer state opens the text
# entry, typed text is read back and committed into the field, a password
# box is logged as asterisks and never in clear, Escape cancels; a quick
# posted drag, a slow posted drag and a drag through the pointer state that
# stay on the button each click it once.
# Usage (under an X server): screen_input.sh RUN_KORVE FIXTURE BMP2PNG
set -u
run="$1"; fixture="$2"; bmp2png="$3"
. "$(dirname "$0")/probes.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat >"$work/script.txt" <<'END'
e 1000
c @OUT@/start.bmp
q 250 160
e 200
c @OUT@/tapped.bmp
t 400 440
e 300
k hello wörld
s
n
e 200
c @OUT@/typed.bmp
t 400 590
e 300
k s3cret
s
x
e 200
f 150 130 300 200
e 100
r 150 130 300 200
e 100
a 150 130 300 200
e 100
END
"$run" --korve "$fixture" --out "$work/out" --script "$work/script.txt" --bmp2png "$bmp2png"
rc=$?
out="$work/out"
fail=0
[ $rc -eq 0 ] || { echo "FAIL: exit code $rc"; fail=1; }
want="demo
roteiro: inicio
roteiro: captura $out/start.bmp
fixture: botao 1
roteiro: captura $out/tapped.bmp
roteiro: campo 'hello wörld' selecao 11..11
fixture: texto 'hello wörld'
roteiro: captura $out/typed.bmp
roteiro: campo '******' selecao 6..6
fixture: cancelado
fixture: botao 2
fixture: botao 3
fixture: botao 4
roteiro: fim
roteiro concluido; datagramas da mesa: 0"
got="$(sed -n '/^demo$/,$p' "$out/log.txt")"
[ "$got" = "$want" ] || { echo "FAIL: log is"; cat "$out/log.txt"; fail=1; }
! grep -q s3cret "$out/log.txt" || { echo "FAIL: the password is in the log"; fail=1; }
# Button body, field body and its label's first letter; the screen beside
# them stays as it was.
back=$("$bmp2png" --pixel "$out/start.bmp" 1000 800 | cut -d' ' -f3)
probe_check "$bmp2png" "$out/start.bmp" 6 "250 160 313841" "300 460 293039" "120 440 A4AAAC" || fail=1
probe_check "$bmp2png" "$out/tapped.bmp" 6 "250 160 E6484A" "1000 800 $back" "300 460 293039" "120 440 A4AAAC" || fail=1
# "campo" gave way to "hello wörld": where its "c" was is field body now.
probe_check "$bmp2png" "$out/typed.bmp" 6 "250 160 E6484A" "120 440 293039" || fail=1
[ -n "${KORVE_E2E_KEEP:-}" ] && cp "$out"/*.png "$KORVE_E2E_KEEP"/ 2>/dev/null
[ $fail -eq 0 ] && echo ok
exit $fail
