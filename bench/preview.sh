#!/usr/bin/env bash
# The preview of a clean of everything on a demo machine whose temporary folders hold
# 20,000 files, against find listing the same folders with their sizes, in one run.
#   bench/preview.sh [BUILD_DIR]
# Goal: the preview takes at most 1.5 times as long as find (medians of RUNS runs each).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -x "$build/purgavia" ] || cmake --build "$build" --target purgavia PGVX >/dev/null
program=$(realpath "$build/purgavia")
runs=${RUNS:-5}
files=${FILES:-20000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
machine=$work/machine

"$program" init-machine "$machine" --demo >/dev/null
# Every cleaning option ticked, saved as the profile "Everything".
boxes="WIN_TF WIN_CBTF WIN_TEM WIN_RB WIN_DRA WIN_DIRA WIN_DDRA WIN_CBD WIN_UAH WIN_CDH WIN_MSPRF WIN_WRF WIN_MPRF
  WIN_RH WIN_FH WIN_RD WIN_CREH WIN_RPC WIN_RRC WIN_RNC WIN_CWLF IE_TU IE_AC IE_DF IE_CA IE_HI IE_CO NS_MT NS_HI NS_CA
  NS_AC NS_CO FF_CHATU FF_CCA FF_CCO FF_CB OP_HI OP_CO OP_CA AOL_ICF AOL_DF MSN_RFF MSN_AS ICQ_B ICQ_BC ICQ_RF ICQ_RCH
  Yahoo_CPS Yahoo_RYP MO_AM MO_WM MO_EM MO_PM MO_OM MO_PEM"
{
  for box in $boxes; do printf '{"win":"mainfrm","var":"_root.%s","value":"1"}\n' "$box"; done
  printf '%s\n' '{"win":"mainfrm","cmd":"IDC_FS_CLOSE","args":""}' \
    '{"win":"msgboxWindow","cmd":"Exit Purgavia","args":"Yes"}' '{"answer":"Everything"}'
} | "$program" --skin stdio --machine "$machine" --timers manual >/dev/null

# The temporary folders: the user's and Windows', 100 subfolders each side.
user_temp=$(find "$machine/drive_c/Documents and Settings" -maxdepth 3 -ipath '*/local settings/temp' | head -1)
windows_temp=$(find "$machine/drive_c" -maxdepth 2 -ipath '*/windows/temp' | head -1)
python3 - "$files" "$user_temp" "$windows_temp" <<'PY'
import os, sys
count, folders = int(sys.argv[1]), sys.argv[2:]
for i in range(count):
    folder = os.path.join(folders[i % 2], f"batch{(i // 2) % 100:03d}")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, f"file{i:05d}.tmp"), "wb") as f:
        f.write(b"x" * (100 + i % 900))
PY

# Wall times in microseconds, one a line: find and the preview take turns, so that whatever
# else the machine does weighs on both alike.
floor_times=$work/floor.times
preview_times=$work/preview.times
timed() {  # appends the wall time of the command to the file named first
  local out=$1 start end
  shift
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000)) >>"$out"
}
listed=$(find "$user_temp" "$windows_temp" -printf '%s %p\n' | wc -l)
for _ in $(seq "$runs"); do
  timed "$floor_times" find "$user_temp" "$windows_temp" -printf '%s %p\n'
  timed "$preview_times" "$program" clean --profile Everything --preview --json --machine "$machine"
done
items=$("$program" clean --profile Everything --preview --json --machine "$machine" |
  python3 -c "import json,sys; print(json.load(sys.stdin)['totals']['items'])")
python3 - "$floor_times" "$preview_times" "$listed" "$items" <<'PY'
import statistics, sys
def times(path):
    return [int(line) / 1e6 for line in open(path)]
floor, preview = times(sys.argv[1]), times(sys.argv[2])
listed, items = sys.argv[3], sys.argv[4]
f, p = statistics.median(floor), statistics.median(preview)
print(f"preview of everything ({items} items): median {p*1000:.1f} ms, slowest {max(preview)*1000:.1f} ms; "
      f"find of the temp folders ({listed} entries): median {f*1000:.1f} ms, slowest {max(floor)*1000:.1f} ms; "
      f"ratio of the medians {p/f:.2f} (goal <= 1.5), {len(preview)} runs each")
PY
