#!/usr/bin/env bash
# The Internet Explorer cache clean (the cleaning run's position 3: list the cache, delete
# every entry with its file, write the index back) against `rm -rf` of the same
# Content.IE5 folder, the floor, which does no bookkeeping. Both work on identical copies
# made in the same run, on the disk of the build folder; caches are warm for both, and
# each time includes the sync that puts its deletions on the disk.
#
#   bench/urlcache.sh [BUILD_DIR]        RUNS=3
#
# Goals: at most 3x the floor at 10,000 entries, and linear: 20,000 entries take at most
# 2.2x the time of 10,000.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${RUNS:-3}
bench="$build/bench/urlcache_bench"
[ -x "$bench" ] || cmake --build "$build" --target urlcache_bench >/dev/null
bench=$(realpath "$bench")

work=$(mktemp -d "$(realpath "$build")/urlcache-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

declare -A clean floor
for n in 10000 20000; do
  "$bench" seed "$work/seed-$n" "$n"
  cleans=() floors=()
  for ((r = 0; r < runs; r++)); do
    rm -rf "$work/a" "$work/b"
    cp -a "$work/seed-$n" "$work/a"
    cp -a "$work/seed-$n" "$work/b"
    # Each measurement starts after the disk has written everything before it, and the
    # two take turns going first.
    measure_floor() {
      sync
      start=$(date +%s.%N)
      rm -rf "$work/b/drive_c/Cache/Content.IE5"
      sync
      end=$(date +%s.%N)
      floors+=("$(echo "$end - $start" | bc -l)")
    }
    measure_clean() {
      sync
      start=$(date +%s.%N)
      "$bench" clean "$work/a" >/dev/null
      sync
      end=$(date +%s.%N)
      cleans+=("$(echo "$end - $start" | bc -l)")
    }
    if ((r % 2 == 0)); then measure_floor; measure_clean; else measure_clean; measure_floor; fi
  done
  clean[$n]=$(printf '%s\n' "${cleans[@]}" | median)
  floor[$n]=$(printf '%s\n' "${floors[@]}" | median)
  printf '%6d entries: clean %.3f s, rm -rf %.3f s, ratio %.2f\n' "$n" "${clean[$n]}" "${floor[$n]}" \
    "$(echo "${clean[$n]} / ${floor[$n]}" | bc -l)"
done
printf 'growth 10,000 -> 20,000 entries: %.2fx (goal at most 2.2x); ratio at 10,000: %.2fx (goal at most 3x)\n' \
  "$(echo "${clean[20000]} / ${clean[10000]}" | bc -l)" "$(echo "${clean[10000]} / ${floor[10000]}" | bc -l)"
