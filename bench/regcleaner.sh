#!/usr/bin/env bash
# Speed of the registry scan: ScanRegistry over a registry of 20,000 candidate entries
# (the four kinds, half of them dangling) against the floor, a plain loop that asks for
# the attributes of the same 20,000 paths, measured in the same run.
#
#   bench/regcleaner.sh [build-folder] [entries] [runs]
#
# Goal: the scan takes at most 3 times the floor.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
bench=$build/bench/regcleaner_bench

if [ ! -x "$bench" ]; then
  echo "regcleaner.sh: $bench is missing; build the target regcleaner_bench first" >&2
  exit 1
fi

out=$("$bench" "${2:-20000}" "${3:-5}")
value() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" <<<"$out"; }
awk -v scan="$(value scan_ms_median)" -v floor="$(value floor_ms_median)" -v n="$(value entries)" \
    -v found="$(value found)" 'BEGIN {
  printf "entries         %d (%d dangling, all found)\n", n, found
  printf "floor           %8.3f ms   (attributes of each path)\n", floor
  printf "ScanRegistry    %8.3f ms   %6.2fx floor (goal <= 3)\n", scan, scan / floor
}'
