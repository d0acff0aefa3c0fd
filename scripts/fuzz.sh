#!/usr/bin/env bash
# Runs the fuzz targets of build-fuzz (the fuzz preset) for a given time each.
# Usage: scripts/fuzz.sh [TARGET...]   (default: every target in fuzz/targets)
#   FUZZ_SECONDS  seconds per target (default 60)
#   FUZZ_JOBS     targets fuzzed at the same time (default 1)
# Each target starts from its seeds (fuzz/corpus/<target>) and the inputs that once
# failed (fuzz/regressions/<target>); the new inputs it finds are kept for the next run in
# build-fuzz/corpus/<target>. An input that crashes, leaks, hangs (over 10 s) or needs
# over 2 GB is written to build-fuzz/findings/<target>/; fix the reader, then commit the
# input to fuzz/regressions/<target>/ so that `make test` runs it from then on.
# The log of each run is build-fuzz/logs/<target>.log; the summary names each target's
# executions and coverage. Exit status 1 when any target found something.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-1}
build=$root/build-fuzz

# The targets that read files work on a machine folder in the temporary folder; in memory
# (tmpfs) the flushes of each input's files cost nothing.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in "$root"/fuzz/targets/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

run_one() {
  local target=$1
  local work=$build/corpus/$target findings=$build/findings/$target log=$build/logs/$target.log
  mkdir -p "$work" "$findings" "$build/logs"
  local inputs=("$work" "$root/fuzz/corpus/$target")
  [ -d "$root/fuzz/regressions/$target" ] && inputs+=("$root/fuzz/regressions/$target")
  # A copy runs, so that building the targets again does not disturb a run.
  mkdir -p "$build/run"
  cp "$build/fuzz/fuzz_$target" "$build/run/fuzz_$target" || return 1
  "$build/run/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" "${inputs[@]}" >"$log" 2>&1
  local status=$?
  # libFuzzer's last status line ("#N DONE cov: C ft: F corp: ...") and its execution count.
  local last
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
  local runs
  runs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}')
  if [ $status -eq 0 ]; then
    echo "$target: ${seconds}s, ${runs:-?} executions; $last"
  else
    echo "$target: FINDING (exit $status) after ${runs:-?} executions; see $log and $findings"
  fi
  return $status
}

failed=0
running=0
for target in "${targets[@]}"; do
  if [ ! -x "$build/fuzz/fuzz_$target" ]; then
    echo "$target: no such fuzz target in $build/fuzz (make fuzz builds them)" >&2
    failed=1
    continue
  fi
  run_one "$target" &
  running=$((running + 1))
  if [ $running -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ $running -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
