#!/usr/bin/env bash
# Kills the program at random moments of registry cleans, cleaning runs, plug-in edits
# and DLL backups (TRIALS, 200 by default) and checks after each that every hive, the
# plug-ins file and restore.ini hold the state of before or after the command.
#   bench/crash-safety.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -x "$build/purgavia" ] || cmake --build "$build" --target purgavia PGVX >/dev/null
python3 tests/soak/crash_trials.py "$build" --trials "${TRIALS:-200}" ${SEED:+--seed "$SEED"}
