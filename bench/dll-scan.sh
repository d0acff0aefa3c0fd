#!/usr/bin/env bash
# The DLL cleaner's scan against `find DRIVE -iname '*.dll'` (the floor of the walk) on
# one drive of 100,000 files in 5,000 folders holding 2,000 DLLs, 200 of them with a
# type library, measured in the same run with warm caches. Prints the median of RUNS
# runs of each and their ratio. Goal: the scan takes at most 2 times as long as find.
#
#   bench/dll-scan.sh [BUILD_DIR]          RUNS=5
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${RUNS:-5}
bench="$build/bench/dll_scan_bench"
[ -x "$bench" ] || cmake --build "$build" --target dll_scan_bench >/dev/null
bench=$(realpath "$bench")

machine=$(realpath "$build")/bench-dll-machine
if [ ! -f "$machine/system.reg" ]; then
  rm -rf "$machine"
  echo "making the machine in $machine ..." >&2
  "$bench" make "$machine"
fi
drive="$machine/drive_c"

now() { date +%s.%N; }
median() { sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

find "$drive" -iname '*.dll' >/dev/null  # warm the caches
"$bench" scan "$machine" >/dev/null
finds=() scans=()
for ((i = 0; i < runs; i++)); do
  start=$(now)
  find "$drive" -iname '*.dll' >/dev/null
  finds+=("$(awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }')")
  start=$(now)
  result=$("$bench" scan "$machine")
  scans+=("$(awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }')")
done
find_s=$(printf '%s\n' "${finds[@]}" | median)
scan_s=$(printf '%s\n' "${scans[@]}" | median)
echo "dll scan ($result): median ${scan_s}s; find -iname '*.dll': median ${find_s}s"
awk -v s="$scan_s" -v f="$find_s" 'BEGIN { printf "ratio scan/find: %.2f (goal: at most 2)\n", s / f }'
