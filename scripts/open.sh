#!/usr/bin/env bash
# Builds start.exe and opens the launcher under Wine: on $DISPLAY when there
# is one, else on a virtual display, saving a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/setup.sh
cmake --preset windows >/dev/null
cmake --build --preset windows

# A game folder: the launcher and the stand-in engine, which records how it
# was started in wwrun-record.txt.
game=$root/build/demo/Velkor
mkdir -p "$game"
cp build/windows/launcher/start.exe build/windows/tools/wwrun/wwrun.exe "$game/"

export WINEPREFIX=$root/build/wineprefix-demo WINEARCH=win32 WINEDEBUG=-all LANG=C.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Making a Wine prefix in $WINEPREFIX (once)..."
  wineboot -i >/dev/null 2>&1
  wineserver -w
fi

cd "$game"
if [ -n "${DISPLAY:-}" ]; then
  wine "$game/start.exe"
  [ -f wwrun-record.txt ] && { echo "The engine was started:"; cat wwrun-record.txt; }
  exit 0
fi

# No display: a virtual one, with Wine's own desktop drawing the frame.
display=99
while [ -e /tmp/.X11-unix/X$display ] || [ -e /tmp/.X$display-lock ]; do display=$((display + 1)); done
Xvfb :$display -screen 0 640x560x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'wineserver -k 2>/dev/null || true; kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=:$display
for _ in $(seq 100); do [ -e /tmp/.X11-unix/X$display ] && break; sleep 0.1; done

# The launcher by its full path: Wine has a start.exe of its own in system32,
# which a bare name would find first.
wine explorer /desktop=Demo,480x500 "$(winepath -w "$game/start.exe")" &
for _ in $(seq 300); do
  xwininfo -root -tree 2>/dev/null | grep -q '"Velkor"' && break
  sleep 0.1
done
sleep 1  # let the first paint land
shot=$root/build/demo/screenshot.png
import -window root "$shot"
echo "The launcher is open on the virtual display $DISPLAY; screenshot: $shot"
