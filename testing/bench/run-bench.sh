#!/usr/bin/env bash
# make bench: runs the event-path benchmark of the x64 build under Wine in a prefix of its
# own (so a test run in the same build is not disturbed) and shows the table. The table
# and the CSV land in <build>/bench/. Extra arguments go to the benchmark (-smoke for a
# short run, -events N, -idle SECONDS, -connections N, -only PHASE).
# The benchmark's standard error goes to a file: the server it runs under Wine's relay
# trace writes there, and the benchmark counts the server's calls from it. What else
# lands there is shown at the end; the file itself is removed.
set -eu
build=$(cd "$1" && pwd)
shift
root=$(cd "$(dirname "$0")/../.." && pwd)
harness=$root/testing/harness
pfx=$build/bench-prefix
bench=$build/out/tests/tvbench.exe
[ -f "$bench" ] || { echo "bench: missing $bench (build first)"; exit 1; }
mkdir -p "$build/bench"
trace=$build/bench/wine-stderr.txt
"$harness/prefix-up" "$pfx"
trap '"$harness/prefix-down" "$pfx" >/dev/null 2>&1 || true; rm -f "$trace"' EXIT
rc=0
WINEPREFIX=$pfx WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY= \
  /usr/lib/wine/wine64 "$bench" "Z:$build/bench" -trace "Z:$trace" "$@" 2>"$trace" || rc=$?
grep -a -v -E '^[0-9a-f]{4,}:[0-9a-f]{4,}:(Call|Ret|trace|Starting)' "$trace" >&2 || true
echo
cat "$build/bench/bench.txt" 2>/dev/null || true
echo "bench: table and CSV in $build/bench/ (exit $rc)"
exit $rc
