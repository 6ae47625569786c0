#!/usr/bin/env bash
# The suite's main job, run from the x64 build under Wine: the driver server starts in a
# scratch installation with the test build of its USB layer over a simulated device (a
# Roamett, found by the server's device discovery on USB), a fake transport and a fake
# UI layer; a few motion and button reports are played into the device, and the server
# is shut down by a second start, as an uninstaller would. Its log and the layers' calls
# are shown.
set -eu
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
harness=$root/testing/harness
pfx=$build/wineprefix
run=$build/wine-run
bin=$build/out/bin
fakes=$build/out/tests/fakes
tests=$build/out/tests

for f in "$bin/KvoSrv.exe" "$bin/hvtini.dll" "$bin/en_us/KvoSrv.dll" "$tests/simlayer/OvDev/HidPort.dll" \
         "$tests/simdevice.dll" "$tests/simdevctl.exe" "$fakes/OvTrans/faketrans.dll" "$fakes/OvUi/fakeui.dll"; do
  [ -f "$f" ] || { echo "demo: missing $f (build first)"; exit 1; }
done

# A fresh wineserver for the prefix: one left running from an earlier run is stopped first.
"$harness/prefix-down" "$pfx" >/dev/null 2>&1 || true
"$harness/prefix-up" "$pfx"
trap '"$harness/prefix-down" "$pfx" >/dev/null 2>&1 || true' EXIT

inst=$build/demo-install
rm -rf "$inst"
mkdir -p "$inst/OvDev" "$inst/OvTrans" "$inst/OvUi"
cp "$bin/KvoSrv.exe" "$bin/hvtini.dll" "$inst/"
for d in "$bin"/??_??; do cp -r "$d" "$inst/"; done
for f in ZiFocusHook.dll ovfenNT.dll; do [ -f "$bin/$f" ] && cp "$bin/$f" "$inst/"; done
cp "$tests/simlayer/OvDev/HidPort.dll" "$inst/OvDev/"
cp "$tests/simdevice.dll" "$inst/"
cp "$fakes/OvTrans/faketrans.dll" "$inst/OvTrans/"
cp "$fakes/OvUi/fakeui.dll" "$inst/OvUi/"

winpath() { echo "Z:$1" | sed 's|/|\\|g'; }
cat > "$inst/fake.ini" <<INI
[faketrans]
INI
export TV_FAKE_CONFIG=$(winpath "$inst/fake.ini")
export TV_FAKE_LOG=$(winpath "$inst/calls.txt")
# The simulated device: a Roamett (vendor 046D, product C623), plugged when the USB layer
# loads the simulator; the pipe lets this script play its reports.
pipe='\\.\pipe\tvsim-demo'
export TV_SIMDEVICE_DEVICES=046D:C623:0100
export TV_SIMDEVICE_PIPE=$pipe
# Reports: translation (01), rotation (02) with three little-endian 16-bit axes; buttons (03).
play() {
  ( cd "$inst" && env -u TV_SIMDEVICE_DEVICES -u TV_SIMDEVICE_PIPE "$run" "$tests/simdevctl.exe" "$pipe" input 1 "$1" ) \
    >/dev/null || echo "demo: report $1 was not taken"
}

echo "demo: starting the driver server in $inst"
( cd "$inst" && "$run" KvoSrv.exe -log -quiet; echo $? > "$inst/exit-code" ) &
for _ in $(seq 1 100); do
  grep -q "numWaitHdls" "$inst/Tarnvik.log" 2>/dev/null && break
  sleep 0.1
done
echo "demo: playing motion, a press of button 1, its release and the return to rest"
play 0178000000D8FF; play 0200000F000000; sleep 0.3
play 01F0000A00B0FF; play 0200001E000000; sleep 0.3
play 03010000000000; sleep 0.2; play 03000000000000
play 01000000000000; play 02000000000000
sleep 1
echo "demo: asking the running server to shut down (KvoSrv -shutdown -quiet)"
( cd "$inst" && "$run" KvoSrv.exe -shutdown -quiet ) || echo "demo: the shutdown request ended with $?"
wait
echo "demo: the server ended with exit code $(cat "$inst/exit-code")"
echo "----- Tarnvik.log -----"
tr -d '\r' < "$inst/Tarnvik.log"
echo "----- calls the server made into its layers -----"
tr -d '\r' < "$inst/calls.txt" | uniq -c   # repeated motion at the data rate counted once
