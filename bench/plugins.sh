#!/usr/bin/env bash
# The encrypted plug-ins file against the same plug-ins read from a plain INI file.
#
#   bench/plugins.sh [build-folder]            PLUGINS=40 RUNS=15
#
# Goal: Load_Extra_plugins (decrypt into a private working copy, read it, wipe it) takes
# at most 1.5 times as long as the same INI reads of a plain copy left on the disk.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bench="$build/bench/plugins_bench"
[ -x "$bench" ] || cmake --build "$build" --target plugins_bench >/dev/null
out=$("$bench" "${PLUGINS:-40}" "${RUNS:-15}")
value() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" <<<"$out"; }
awk -v n="$(value plugins)" -v bytes="$(value bytes)" -v floor="$(value plain_read_ms_median)" \
    -v load="$(value load_ms_median)" -v cipher="$(value cipher_roundtrip_ms_median)" 'BEGIN {
  printf "plug-ins file   %d plug-ins, %d bytes of INI text\n", n, bytes
  printf "plain INI reads %8.3f ms (floor)\n", floor
  printf "load            %8.3f ms   %5.2fx floor (goal <= 1.5)\n", load, load / floor
  printf "cipher          %8.3f ms   encrypt + decrypt in memory\n", cipher
}'
