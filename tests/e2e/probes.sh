# Sourced by the end-to-end scripts: probe pixels of a capture against
# expected colours.
#
#   probe_check BMP2PNG FILE.bmp TOLERANCE "X Y RRGGBB" ...
#   probe_check_file BMP2PNG FILE.bmp TOLERANCE REFERENCE   (the same pairs, one a line; # comments)
#
# Each channel may differ by TOLERANCE (0..255). Prints every miss; status 0
# when all match.
probe_check() {
    _tool="$1"; _bmp="$2"; _tol="$3"; shift 3
    _miss=0
    for _want in "$@"; do
        set -- $_want
        _got=$("$_tool" --pixel "$_bmp" "$1" "$2" | cut -d' ' -f3) || { echo "FAIL: $_bmp unreadable"; return 1; }
        _ok=1
        for _i in 1 3 5; do
            _a=$((0x$(echo "$3" | cut -c$_i-$((_i + 1)))))
            _b=$((0x$(echo "$_got" | cut -c$_i-$((_i + 1)))))
            _d=$((_a - _b)); [ $_d -lt 0 ] && _d=$((-_d))
            [ $_d -le "$_tol" ] || _ok=0
        done
        [ $_ok -eq 1 ] || { echo "FAIL: $(basename "$_bmp") at $1,$2 is $_got, want $3 (+-$_tol)"; _miss=1; }
    done
    return $_miss
}

probe_check_file() {
    _pairs=$(grep -v '^#' "$4" | grep -v '^ *$')
    _f_tool="$1"; _f_bmp="$2"; _f_tol="$3"
    _old_ifs="$IFS"; IFS='
'
    set -- $_pairs
    IFS="$_old_ifs"
    probe_check "$_f_tool" "$_f_bmp" "$_f_tol" "$@"
}
