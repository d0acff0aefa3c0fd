#!/usr/bin/env bash
# The memory display's reading, which Timer1 does twice a second.
#   bench/memory.sh [BUILD_DIR]
# Goals: a reading (platform status, and RAM.GetMemoryLoad as the display calls it) takes
# at most 3 times bare reads of /proc/meminfo and /proc/self/statm, well under a
# millisecond, and allocates nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -x "$build/bench/memory_bench" ] || cmake --build "$build" --target memory_bench purgavia PGVX >/dev/null

machine=$(mktemp -d)
trap 'rm -rf "$machine"' EXIT
"$build/purgavia" init-machine "$machine/m" >/dev/null

out=$("$build/bench/memory_bench" "$machine/m" "${READINGS:-2000}")
value() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" <<<"$out"; }
awk -v floor="$(value floor_us)" -v query="$(value query_us)" -v tick="$(value tick_us)" \
    -v qa="$(value query_allocs)" -v ta="$(value tick_allocs)" 'BEGIN {
  printf "bare reads (meminfo, statm)  %8.2f us\n", floor
  printf "memory status               %8.2f us   %5.2fx floor (goal <= 3)   %.3f allocations (goal 0)\n", query, query / floor, qa
  printf "RAM.GetMemoryLoad (a tick)  %8.2f us   %5.2fx floor (goal <= 3)   %.3f allocations (goal 0)\n", tick, tick / floor, ta
}'
