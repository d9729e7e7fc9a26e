#!/usr/bin/env bash
# The benchmark: start.exe against the floor of a bare Win32 window.
#
#   bash bench/run.sh [ROUNDS]      (default 25)
#
# Builds the windows programs and the native measuring program, then runs
# start.exe, floor.exe and floor-click.exe in turn for ROUNDS rounds under
# Wine on a virtual display of its own, with its own Wine prefix and a
# wineserver kept running, and prints one line per figure and a last line
# with the three ratios. BENCH_BUILD_DIR chooses the windows build tree
# (default build/windows); the prefix is kept there for the next run.
#
# The game folder holds the stand-in engine tools/wwrun and a Preset.dat
# with English and 800x600, and no sound files: start.exe makes both of its
# sound calls, which find nothing to play.
set -euo pipefail

rounds=${1:-25}
case $rounds in '' | *[!0-9]* | 0) echo "usage: $0 [ROUNDS]" >&2; exit 2 ;; esac
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${BENCH_BUILD_DIR:-$root/build/windows}

bash scripts/setup.sh
cmake --preset windows -B "$build" >/dev/null
cmake --build "$build" >/dev/null

# The measuring program shares the Wine tests' pictures, layout and record
# reader.
measure=$build/bench/measure
sources=(bench/measure.cpp tests/support/bmp.cpp tests/e2e/art.cpp tests/e2e/records.cpp tests/e2e/files.cpp)
stale=0
[ -x "$measure" ] || stale=1
for f in "${sources[@]}" tests/support/bmp.h tests/e2e/*.h; do
  if [ "$f" -nt "$measure" ]; then stale=1; fi
done
if [ "$stale" = 1 ]; then
  g++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -Werror -Itests/support -Itests/e2e "${sources[@]}" \
      -o "$measure" -lX11 -lXext -lXtst
fi

work=$(mktemp -d)
game=$work/Velkor
mkdir -p "$game"
cp "$build/launcher/start.exe" "$build/bench/floor.exe" "$build/bench/floor-click.exe" \
   "$build/tools/wwrun/wwrun.exe" "$game/"

export WINEPREFIX=$build/bench/wineprefix WINEARCH=win32 WINEDEBUG=-all LANG=C.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml="
unset WWRUN_RECORD_DIR

# A display of our own, at a number nobody else holds.
display=70
while [ -e /tmp/.X11-unix/X$display ] || [ -e /tmp/.X$display-lock ]; do display=$((display + 1)); done
Xvfb :$display -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
cleanup() {
  timeout 20 wineserver -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=:$display
for _ in $(seq 100); do [ -e /tmp/.X11-unix/X$display ] && break; sleep 0.1; done
[ -e /tmp/.X11-unix/X$display ] || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Making a Wine prefix in $WINEPREFIX (once)..." >&2
  timeout 180 wineboot -i >/dev/null 2>&1
  timeout 60 wineserver -w
fi
# A file written a moment ago stays in the page cache in large folios, and a
# process whose mapping of it happens to be 2 MiB-aligned counts a whole
# 2 MiB in its resident set for one page read from it (Wine's theme file, in
# a prefix just made, does that to start.exe and not to the floor). Dropped
# from the cache, the files are read back as an older installation's are,
# and the peak memory no longer depends on the prefix's age.
# (Written back first, and while no Wine process maps them: the cache
# keeps what is still to be written and what is mapped.)
find "$WINEPREFIX" "$game" -type f -size +1M -exec sync {} +
find "$WINEPREFIX" "$game" -type f -size +1M -exec dd if={} iflag=nocache count=0 status=none \;

# A wineserver that stays up between the runs (and ends by itself ten
# seconds after the last one, should this script die), and no window
# manager role for Wine's windows: each draws its own frame, the same for
# every program.
timeout 20 wineserver -p10
timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1

echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) CPUs, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)," \
     "$(wine --version)"
timeout $((60 + rounds * 20)) "$measure" "$game" "$root/launcher/res" "$rounds"
