#!/usr/bin/env bash
# The preview of a clean of everything on a demo machine whose temporary folders hold
# 20,000 files, against find listing the same folders with their sizes, in one run.
#   bench/preview.sh [BUILD_DIR]
# Goal: the preview takes at most 1.5 times as long as find (best of RUNS runs each).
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

best() {  # best wall time in seconds of RUNS runs of the command
  local best=
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    best=$(python3 -c "import sys; a=float(sys.argv[1]); b=sys.argv[2]; print(a if not b else min(a, float(b)))" \
      "$(python3 -c "print($end - $start)")" "$best")
  done
  echo "$best"
}
listed=$(find "$user_temp" "$windows_temp" -printf '%s %p\n' | wc -l)
floor=$(best find "$user_temp" "$windows_temp" -printf '%s %p\n')
preview=$(best "$program" clean --profile Everything --preview --json --machine "$machine")
items=$("$program" clean --profile Everything --preview --json --machine "$machine" |
  python3 -c "import json,sys; print(json.load(sys.stdin)['totals']['items'])")
python3 - "$floor" "$preview" "$listed" "$items" <<'PY'
import sys
floor, preview, listed, items = float(sys.argv[1]), float(sys.argv[2]), sys.argv[3], sys.argv[4]
ratio = preview / floor
print(f"preview of everything: {preview*1000:.1f} ms for {items} items; find of the temp folders "
      f"({listed} entries): {floor*1000:.1f} ms; ratio {ratio:.2f} (goal <= 1.5)")
PY
