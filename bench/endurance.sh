#!/usr/bin/env bash
# A long run of mixed commands (COMMANDS, 10,000 by default) through the stdio skin:
# resident memory and open descriptors after the warm-up against the end of the warm-up,
# and each kind of command's median in the last tenth of the run against the first tenth
# (goal: a ratio near 1, no command slower over the run).
#   bench/endurance.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -x "$build/purgavia" ] || cmake --build "$build" --target purgavia PGVX >/dev/null
python3 tests/soak/endurance.py "$build" --commands "${COMMANDS:-10000}"
