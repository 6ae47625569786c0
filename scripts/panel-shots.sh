#!/usr/bin/env bash
# Screenshots of the control panel, taken by scripts/demo.sh on its display, in its Wine
# prefix (Wine's X11 driver) and its scratch installation: the real server with a
# simulated Roamett and a simulated Tactimo Plus, each in English and in German. The
# panel is opened as a second start of the server opens it (-showGUI); the mouse is
# moved over one button's place on the device picture to light it; the About box comes
# from the panel's menu command, the small Motion settings form from the page's button
# and the large form from the small one's "Advanced >", each closed again with its own
# button; then the server is asked to shut down. Every window is waited for before it
# is photographed; the pictures land in the build folder as
# panel-<model>-<language>[-<what>].png.
#   scripts/panel-shots.sh <x64 build folder> <installation>
# Needs DISPLAY, WINEPREFIX and WINEDEBUG set, and the prefix's wineserver running.
# Exits 1 when a window did not appear or a picture could not be taken.
set -eu
build=$(cd "$1" && pwd)
inst=$(cd "$2" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
tests=$build/out/tests
shots=$root/demo/ridavud/tests/shots.py
wine=/usr/lib/wine/wine64
work=$(mktemp -d)
server=""
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Controls that name the windows: the panel frame holds the application box (1353), the
# About box the device name (1211), the small Motion settings form "Advanced >" (1352),
# the large form the precision slider (1338).
frame=dialog:1353 about=dialog:1211 small=dialog:1352 large=dialog:1338
motion_button=1332 advanced=1352 ok=1 about_command=40028 caption_picture=1379

winctl() { ( cd "$inst" && "$wine" "$tests/winctl.exe" "$@" ) 2>/dev/null; }
failed=0
# Waits for a window, lets it paint, photographs it whole as <name>.png.
shoot() {
  local window=$1 name=$2
  if ! winctl wait "$window" 20000; then echo "panel-shots: $name: the window did not appear"; failed=1; return 1; fi
  sleep 1
  if winctl frame "$window" "$work/$name.bmp" && python3 "$shots" png "$work/$name.bmp" "$build/$name.png"; then
    echo "panel-shots: $build/$name.png"
  else
    echo "panel-shots: $name: no picture"; failed=1
  fi
}
# Waits up to 15 s for a process to end.
wait_end() {
  for _ in $(seq 1 150); do kill -0 "$1" 2>/dev/null || { wait "$1" 2>/dev/null || true; return 0; }; sleep 0.1; done
  return 1
}

# model, simulated device (vendor:product:version), the highlight picture to light (the
# button picture control of a button of the model), language folder, locale id.
session() {
  local model=$1 device=$2 light=$3 language=$4 locale=$5
  local name=panel-$model-${language%_*}
  "$wine" reg add 'HKLM\Software\Marovin\Tarnvik' /v CurrentLocale /t REG_SZ /d "$locale" /f >/dev/null 2>&1
  rm -f "$inst/Tarnvik.log"
  echo "panel-shots: the server with a simulated $model, $language"
  ( cd "$inst" && TV_SIMDEVICE_DEVICES=$device exec "$wine" KvoSrv.exe -log -quiet ) </dev/null >/dev/null 2>&1 &
  server=$!
  for _ in $(seq 1 150); do grep -q "numWaitHdls" "$inst/Tarnvik.log" 2>/dev/null && break; sleep 0.1; done
  ( cd "$inst" && "$wine" KvoSrv.exe -showGUI -quiet ) </dev/null >/dev/null 2>&1 || true
  # The mouse off every button's place first: nothing lit.
  { winctl wait $frame 20000 && winctl hover $frame $caption_picture; } || true
  if shoot $frame "$name"; then
    { winctl hover $frame "$light" && shoot $frame "$name-lit"; } || failed=1
    { winctl command $frame $about_command && shoot $about "$name-about" && winctl click $about $ok; } || failed=1
    { winctl click $frame $motion_button && shoot $small "$name-motion" && winctl click $small $advanced &&
      shoot $large "$name-motion-advanced" && winctl click $large $ok; } || failed=1
  fi
  ( cd "$inst" && "$wine" KvoSrv.exe -shutdown -quiet ) </dev/null >/dev/null 2>&1 || true
  wait_end "$server" || { echo "panel-shots: the server did not end"; kill "$server" 2>/dev/null || true; failed=1; }
  server=""
}

# Wine draws the windows' captions itself: the display has no window manager.
x11='HKCU\Software\Wine\X11 Driver'
"$wine" reg add "$x11" /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
# The Roamett lights button 1 (picture 1286), the Tactimo Plus button 14 (picture 1298).
for language in en_us:1033 de_de:1031; do
  session roamett 046D:C623:0100 1286 "${language%:*}" "${language#*:}"
  session tactimoplus 046D:C603:0150 1298 "${language%:*}" "${language#*:}"
done
"$wine" reg delete 'HKLM\Software\Marovin\Tarnvik' /v CurrentLocale /f >/dev/null 2>&1 || true
"$wine" reg delete "$x11" /v Decorated /f >/dev/null 2>&1 || true
exit $failed
