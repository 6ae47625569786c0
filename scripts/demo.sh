#!/usr/bin/env bash
# The suite's main job, run from the x64 build under Wine: the driver server starts in a
# scratch installation with its shared-memory transport, its UI layer and the test build
# of its USB layer over a simulated device (a Roamett, found by the server's device
# discovery on USB); the demo viewer connects through the client input shim and the
# client library, and scripted motion moves its figure. With no display (or with
# --check) everything runs on an Xvfb display of its own, in a Wine prefix of its own
# with Wine's X11 driver. Screenshots of the viewer at rest and moved land in the build
# folder (demo-rest.png, demo-moved.png) and are compared by their colour regions; with
# --check the script fails when the figure does not move. Without --check the control
# panel is photographed as well (scripts/panel-shots.sh: panel-*.png beside them);
# --panel takes only those. Everything it starts is ended by process id.
#   scripts/demo.sh <x64 build folder> [--check | --panel]
set -eu
build=$(cd "$1" && pwd)
check=0 panel=1 viewer=1
[ "${2:-}" = "--check" ] && check=1 panel=0
[ "${2:-}" = "--panel" ] && viewer=0
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$build/out/bin
tests=$build/out/tests
shots=$root/demo/ridavud/tests/shots.py
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
export WINEPREFIX=$build/wineprefix-x11 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

for f in "$bin/KvoSrv.exe" "$bin/hvtini.dll" "$bin/en_us/KvoSrv.dll" "$bin/OvTrans/h80trans.dll" "$bin/OvUi/ovui.dll" \
         "$bin/ridavud.exe" "$bin/ziappdll.dll" "$tests/simlayer/OvDev/HidPort.dll" "$tests/simdevice.dll" \
         "$tests/simdevctl.exe" "$tests/winctl.exe"; do
  [ -f "$f" ] || { echo "demo: missing $f (build first)"; exit 1; }
done

pids=()
xvfb=""
work=$(mktemp -d)
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[$i]}" 2>/dev/null || true
  done
  "$wineserver" -k 2>/dev/null || true
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Waits up to $2 tenths of a second for process $1 to end; its exit status, or 124.
wait_pid() {
  for _ in $(seq 1 "$2"); do
    kill -0 "$1" 2>/dev/null || { wait "$1" && return 0 || return $?; }
    sleep 0.1
  done
  return 124
}

# The display: the user's, or an Xvfb of our own.
if [ -z "${DISPLAY:-}" ] || [ $check = 1 ]; then
  command -v Xvfb >/dev/null || { echo "demo: Xvfb is missing (make setup)"; exit 1; }
  Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "demo: Xvfb did not start"; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
  echo "demo: running on the virtual display $DISPLAY"
fi

# The prefix: made once from the build's template of test prefixes, with Wine's X11
# driver in place of the headless one. Its windows are unmanaged: with no window manager
# on the display, Wine would wait 2 s for one each time a captioned window is hidden (the
# panel's forms switching).
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true
if [ ! -f "$WINEPREFIX/.tarnvik-x11-2" ]; then
  echo "demo: making the Wine prefix $WINEPREFIX (once)"
  tpl=$build/wineprefix-template-x64
  "$root/testing/harness/prefix-template" "$tpl" x64
  rm -rf "$WINEPREFIX"
  cp -a "$tpl" "$WINEPREFIX"
  "$wine" reg delete 'HKCU\Software\Wine\Drivers' /v Graphics /f >/dev/null 2>&1
  "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  "$wineserver" -w
  touch "$WINEPREFIX/.tarnvik-x11-2"
fi
"$wineserver" -p </dev/null >/dev/null 2>&1
rm -f "$WINEPREFIX"/dosdevices/com*

inst=$build/demo-install
rm -rf "$inst"
mkdir -p "$inst/OvDev" "$inst/OvTrans" "$inst/OvUi"
cp "$bin/KvoSrv.exe" "$bin/hvtini.dll" "$bin/ridavud.exe" "$bin/ziappdll.dll" "$inst/"
for d in "$bin"/??_??; do cp -r "$d" "$inst/"; done
cp "$tests/standins/ZiFocusHook.dll" "$tests/standins/ovfenNT.dll" "$inst/"
cp "$tests/simlayer/OvDev/HidPort.dll" "$inst/OvDev/"
cp "$tests/simdevice.dll" "$inst/"
cp "$bin/OvTrans/h80trans.dll" "$inst/OvTrans/"
cp "$bin/OvUi/ovui.dll" "$inst/OvUi/"

if [ $viewer = 0 ]; then
  status=0
  "$root/scripts/panel-shots.sh" "$build" "$inst" || status=1
  exit $status
fi

# The simulated device: a Roamett (vendor 046D, product C623), plugged when the USB layer
# loads the simulator; the pipe lets this script play its reports.
pipe='\\.\pipe\tvsim-demo'
export TV_SIMDEVICE_DEVICES=046D:C623:0100
export TV_SIMDEVICE_PIPE=$pipe
# Reports: translation (01), rotation (02) with three little-endian 16-bit axes; buttons (03).
play() {
  ( cd "$inst" && env -u TV_SIMDEVICE_DEVICES -u TV_SIMDEVICE_PIPE "$wine" "$tests/simdevctl.exe" "$pipe" input 1 "$1" ) \
    >/dev/null 2>&1 || echo "demo: report $1 was not taken"
}
winctl() { ( cd "$inst" && "$wine" "$tests/winctl.exe" "$@" ) 2>/dev/null; }

echo "demo: starting the driver server in $inst"
( cd "$inst" && exec "$wine" KvoSrv.exe -log -quiet ) </dev/null >/dev/null 2>&1 &
server=$!
pids+=("$server")
for _ in $(seq 1 150); do
  grep -q "numWaitHdls" "$inst/Tarnvik.log" 2>/dev/null && break
  sleep 0.1
done

echo "demo: starting the demo viewer ridavud.exe"
( cd "$inst" && exec "$wine" ridavud.exe -name Tarnvik ) </dev/null >/dev/null 2>&1 &
viewer=$!
pids+=("$viewer")
winctl wait OpenGL 30000 || { echo "demo: the viewer's window did not appear"; exit 1; }
sleep 2
winctl shot OpenGL "$work/rest.bmp" || echo "demo: no screenshot at rest"

echo "demo: pushing the cap sideways and twisting it"
# Held like a hand holds it: the reports come again while the cap stays deflected.
for _ in 1 2 3 4 5 6; do
  play 0190010000C0FF; play 02000064000000
  sleep 0.2
done
sleep 0.5
winctl shot OpenGL "$work/moved.bmp" || echo "demo: no screenshot of the moved figure"
echo "demo: releasing the cap; the neck springs back"
play 01000000000000; play 02000000000000
sleep 1

echo "demo: closing the viewer and asking the server to shut down"
winctl close OpenGL || true
viewer_status=0
wait_pid "$viewer" 100 || viewer_status=$?
( cd "$inst" && "$wine" KvoSrv.exe -shutdown -quiet ) </dev/null >/dev/null 2>&1 || true
server_status=0
wait_pid "$server" 100 || server_status=$?
echo "demo: the viewer ended with $viewer_status, the server with $server_status"

status=0
if [ -f "$work/rest.bmp" ] && [ -f "$work/moved.bmp" ]; then
  python3 "$shots" png "$work/rest.bmp" "$build/demo-rest.png"
  python3 "$shots" png "$work/moved.bmp" "$build/demo-moved.png"
  echo "demo: screenshots $build/demo-rest.png and $build/demo-moved.png"
  python3 "$shots" moved "$work/rest.bmp" "$work/moved.bmp" || status=1
else
  status=1
fi
echo "----- the server's log (application connections) -----"
tr -d '\r' < "$inst/Tarnvik.log" | grep -iE "open|close|h80|ridavud" | head -n 40 || true
if [ $panel = 1 ]; then
  "$root/scripts/panel-shots.sh" "$build" "$inst" || echo "demo: some screenshots of the control panel are missing"
fi
if [ $check = 1 ]; then
  [ "$viewer_status" = 0 ] || { echo "demo: the viewer did not end normally"; status=1; }
  [ "$server_status" = 0 ] || { echo "demo: the server did not end normally"; status=1; }
  exit $status
fi
