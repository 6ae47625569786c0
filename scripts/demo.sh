#!/usr/bin/env bash
# The suite's main job, run from the x64 build under Wine: the driver server starts in a
# scratch installation with the test layers (a fake device that plays a few motion and
# button events, a fake transport and a fake UI layer), runs, and is shut down by a
# second start, as an uninstaller would. Its log and the layers' calls are shown.
set -eu
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
harness=$root/testing/harness
pfx=$build/wineprefix
run=$build/wine-run
bin=$build/out/bin
fakes=$build/out/tests/fakes

for f in "$bin/KvoSrv.exe" "$bin/hvtini.dll" "$bin/en_us/KvoSrv.dll" "$fakes/OvDev/HidPort.dll" \
         "$fakes/OvTrans/faketrans.dll" "$fakes/OvUi/fakeui.dll"; do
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
cp "$fakes/OvDev/HidPort.dll" "$inst/OvDev/"
cp "$fakes/OvTrans/faketrans.dll" "$inst/OvTrans/"
cp "$fakes/OvUi/fakeui.dll" "$inst/OvUi/"

winpath() { echo "Z:$1" | sed 's|/|\\|g'; }
# Events of the fake device: type Tx Ty Tz Rx Ry Rz period buttons.
cat > "$inst/events.txt" <<'EV'
2 120 0 -40 0 15 0 16 0
2 240 10 -80 0 30 0 16 0
1 0 0 0 0 0 0 0 2
4 0 0 0 0 0 0 16 0
EV
cat > "$inst/fake.ini" <<INI
[HidPort]
events=$(winpath "$inst/events.txt")
INI
export TV_FAKE_CONFIG=$(winpath "$inst/fake.ini")
export TV_FAKE_LOG=$(winpath "$inst/calls.txt")

echo "demo: starting the driver server in $inst"
( cd "$inst" && "$run" KvoSrv.exe -log -quiet; echo $? > "$inst/exit-code" ) &
for _ in $(seq 1 100); do
  grep -q "numWaitHdls" "$inst/Tarnvik.log" 2>/dev/null && break
  sleep 0.1
done
sleep 1
echo "demo: asking the running server to shut down (KvoSrv -shutdown -quiet)"
( cd "$inst" && "$run" KvoSrv.exe -shutdown -quiet ) || echo "demo: the shutdown request ended with $?"
wait
echo "demo: the server ended with exit code $(cat "$inst/exit-code")"
echo "----- Tarnvik.log -----"
tr -d '\r' < "$inst/Tarnvik.log"
echo "----- calls the server made into its layers -----"
tr -d '\r' < "$inst/calls.txt"
