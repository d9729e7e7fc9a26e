#!/usr/bin/env bash
# start.exe must be a PE32 GUI program for i386 that loads on Windows XP SP3
# and later and imports nothing but Windows' own DLLs.
set -uo pipefail
exe=$1
dump=$(i686-w64-mingw32-objdump -p "$exe") || { echo "cannot read $exe"; exit 1; }
passed=0 failed=0
check() {  # description, command...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; passed=$((passed + 1)); else echo "FAILED: $what"; failed=$((failed + 1)); fi
}
field() { awk -v k="$1" '$1 == k { print $2 }' <<<"$dump"; }

check "PE32 for i386" grep -q 'file format pei-i386' <<<"$dump"
check "GUI subsystem" test "$(field Subsystem)" = 00000002
check "subsystem version 5.01" test "$(field MajorSubsystemVersion).$(field MinorSubsystemVersion)" = 5.1
check "OS version 5.01" test "$(field MajorOSystemVersion).$(field MinorOSystemVersion)" = 5.1

# Windows' own DLLs; everything else would have to be installed beside it.
system_dlls='^(kernel32|user32|gdi32|msvcrt|advapi32|shell32|ole32)\.dll$'
imports=$(awk '/DLL Name:/ { print tolower($3) }' <<<"$dump")
echo "imports: $(tr '\n' ' ' <<<"$imports")"
check "imports something" test -n "$imports"
for dll in $imports; do
  check "$dll is a Windows DLL" grep -Eq "$system_dlls" <<<"$dll"
done
check "winmm.dll is not imported (bound at run time)" bash -c "! grep -qx winmm.dll <<<\"$imports\""

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
