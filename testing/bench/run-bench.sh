#!/usr/bin/env bash
# make bench: runs the event-path benchmark of the x64 build under Wine in a prefix of its
# own (so a test run in the same build is not disturbed) and shows the table. The table
# and the CSV land in <build>/bench/. Extra arguments go to the benchmark (-smoke for a
# short run, -events N, -idle SECONDS, -connections N).
set -eu
build=$(cd "$1" && pwd)
shift
root=$(cd "$(dirname "$0")/../.." && pwd)
harness=$root/testing/harness
pfx=$build/bench-prefix
bench=$build/out/tests/tvbench.exe
[ -f "$bench" ] || { echo "bench: missing $bench (build first)"; exit 1; }
mkdir -p "$build/bench"
"$harness/prefix-up" "$pfx"
trap '"$harness/prefix-down" "$pfx" >/dev/null 2>&1 || true' EXIT
rc=0
WINEPREFIX=$pfx WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY= \
  /usr/lib/wine/wine64 "$bench" "Z:$build/bench" "$@" || rc=$?
echo
cat "$build/bench/bench.txt" 2>/dev/null || true
echo "bench: table and CSV in $build/bench/ (exit $rc)"
exit $rc
