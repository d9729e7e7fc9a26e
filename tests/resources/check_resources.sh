#!/usr/bin/env bash
# Checks the resources inside start.exe: the eleven pictures, byte for byte
# the committed bitmaps; icon group 1 with its two images; the version
# resource; the manifest. Needs wrestool (icoutils).
#   check_resources.sh START_EXE
set -euo pipefail

exe=${1:?usage: check_resources.sh START_EXE}
res=$(cd "$(dirname "$0")/../../launcher/res" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

[ -f "$exe" ] || { echo "FAIL: $exe is missing" >&2; exit 1; }
command -v wrestool >/dev/null || { echo "FAIL: wrestool (icoutils) is missing" >&2; exit 1; }

listing=$(wrestool -l "$exe")
has() { grep -q -- "$1" <<<"$listing" || fail "no resource $1"; }

# extract TYPE NAME LANGUAGE -> file
extract() {
    wrestool -x --raw --type="$1" --name="$2" --language="$3" "$exe" >"$work/$1-$2"
    [ -s "$work/$1-$2" ] || fail "resource type $1 name $2 language $3 is empty or missing"
}
# u16/u32 FILE OFFSET: little-endian unsigned value
u16() { od -An -tu2 -j "$2" -N2 --endian=little "$1" | tr -d ' '; }
u32() { od -An -tu4 -j "$2" -N4 --endian=little "$1" | tr -d ' '; }
u8() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }

# The pictures: a bitmap resource is the file without its 14-byte header.
while read -r id file; do
    has "--type=2 --name=$id --language=0 "
    extract 2 "$id" 0
    tail -c +15 "$res/$file" >"$work/$file.dib"
    cmp -s "$work/2-$id" "$work/$file.dib" || fail "bitmap $id differs from $file"
done <<'LIST'
100 title.bmp
101 start-plain.bmp
102 start-lit.bmp
105 english-plain.bmp
106 english-lit.bmp
108 portuguese-plain.bmp
109 portuguese-lit.bmp
111 640-plain.bmp
112 640-lit.bmp
114 800-plain.bmp
115 800-lit.bmp
LIST
[ "$(grep -c -- '--type=2 ' <<<"$listing")" -eq 11 ] || fail "not exactly eleven bitmaps"

# Icon group 1, language neutral: two 32 x 32 entries, 30001 8-bit, 30002 24-bit.
has "--type=14 --name=1 --language=0 "
extract 14 1 0
g="$work/14-1"
[ "$(u16 "$g" 0) $(u16 "$g" 2) $(u16 "$g" 4)" = "0 1 2" ] || fail "icon group header is not an icon group of two"
expect_entry() {  # index bits size id
    local at=$((6 + $1 * 14))
    local got="$(u8 "$g" $at) $(u8 "$g" $((at + 1))) $(u16 "$g" $((at + 6))) $(u32 "$g" $((at + 8))) $(u16 "$g" $((at + 12)))"
    [ "$got" = "32 32 $2 $3 $4" ] || fail "icon group entry $1 is '$got', not '32 32 $2 $3 $4'"
}
for entry in "0 30001 2216 8" "1 30002 3240 24"; do
    read -r index id size bits <<<"$entry"
    expect_entry "$index" "$bits" "$size" "$id"
    has "--type=3 --name=$id --language=0 "
    extract 3 "$id" 0
    i="$work/3-$id"
    [ "$(stat -c %s "$i")" -eq "$size" ] || fail "icon $id is $(stat -c %s "$i") bytes, not $size"
    # BITMAPINFOHEADER: 32 wide, 64 high (image and mask), the colour depth.
    [ "$(u32 "$i" 4) $(u32 "$i" 8) $(u16 "$i" 14)" = "32 64 $bits" ] || fail "icon $id header is not 32 x 32 at $bits bits"
done

# The version resource: fixed part and the six strings in their order.
has "--type=16 --name=1 --language=1033 "
extract 16 1 1033
v="$work/16-1"
[ "$(u32 "$v" 40)" -eq $((0xFEEF04BD)) ] || fail "version resource has no fixed part where expected"
fixed="$(u32 "$v" 48) $(u32 "$v" 52) $(u32 "$v" 56) $(u32 "$v" 60) $(u32 "$v" 68) $(u32 "$v" 72) $(u32 "$v" 76)"
[ "$fixed" = "65536 0 65536 0 0 4 1" ] || fail "version fixed part is '$fixed'"
# Every text in it, each three characters or more (length words fall away).
text=$(strings -e l -n 3 "$v" | tr '\n' '|')
want='VS_VERSION_INFO|StringFileInfo|040904B0|CompanyName|Kemu|ProductName|velkor|FileVersion|1.00|ProductVersion|1.00|InternalName|start|OriginalFilename|start.exe|VarFileInfo|Translation|'
grep -qF "$want" <<<"$text" || fail "version strings are '$text'"
# Translation 0x0409 / 1200: its value is the last four bytes.
size=$(stat -c %s "$v")
[ "$(u16 "$v" $((size - 4))) $(u16 "$v" $((size - 2)))" = "1033 1200" ] || fail "translation is not 0x0409 / 1200"

# The manifest: no elevation request and no DPI awareness.
has "--type=24 --name=1 "
wrestool -x --raw --type=24 --name=1 "$exe" >"$work/manifest"
grep -q '<assembly' "$work/manifest" || fail "manifest is not an assembly"
if grep -qi 'requestedExecutionLevel\|dpiAware' "$work/manifest"; then
    fail "manifest asks for an execution level or DPI awareness"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures resource check(s) failed" >&2
    exit 1
fi
echo "resources of $exe: as expected"
