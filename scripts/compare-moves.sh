#!/usr/bin/env bash
# Plays the same moves with two cascade executables on every shipped level and compares the
# boards they print: an engine change must not change what a move does.
#
#   scripts/compare-moves.sh OLD NEW [--data DIR]...
#
# For each level and seed, the starting board (`cascade board`) and then a fixed sweep of
# swaps (every cell to the right and down, then to the left and up, in order) played with
# `cascade moves` must print the same lines. Moves that do not match are swapped back, and once
# the level is over the rest are refused, so each run plays what the rules let it.
set -euo pipefail

usage() {
  echo "usage: $0 OLD NEW [--data DIR]..." >&2
  exit 2
}
[[ $# -ge 2 ]] || usage
old=$1 new=$2
shift 2
extra=("$@")
for exe in "$old" "$new"; do
  [[ -x $exe ]] || {
    echo "$0: $exe is not an executable" >&2
    exit 2
  }
done

root="$(cd "$(dirname "$0")/.." && pwd)"
seeds=(1 7 42)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

levels=()
for f in "$root"/data/Levels/Level_*.json; do
  n=${f##*/Level_}
  levels+=("${n%.json}")
done
mapfile -t levels < <(printf '%s\n' "${levels[@]}" | sort -n)

# The sweep for a board of COLS x ROWS.
sweep() {
  local cols=$1 rows=$2 c r list=""
  for ((r = 0; r < rows; r++)); do
    for ((c = 0; c < cols; c++)); do list+="$c,$r,right $c,$r,down "; done
  done
  for ((r = rows - 1; r >= 0; r--)); do
    for ((c = cols - 1; c >= 0; c--)); do list+="$c,$r,left $c,$r,up "; done
  done
  echo "$list"
}

runs=0 differ=0 kept=0
for level in "${levels[@]}"; do
  for seed in "${seeds[@]}"; do
    args=(--seed "$seed" "${extra[@]}")
    "$old" board "$level" "${args[@]}" >"$work/old.board" 2>&1 || true
    "$new" board "$level" "${args[@]}" >"$work/new.board" 2>&1 || true
    cols=$(grep -o '"cols":[0-9]*' "$work/old.board" | head -1 | cut -d: -f2 || true)
    rows=$(grep -o '"rows":[0-9]*' "$work/old.board" | head -1 | cut -d: -f2 || true)
    if [[ -z $cols || -z $rows ]]; then
      # Nothing to compare is a failure, not a pass: the old executable could not start.
      echo "level $level seed $seed: $old printed no board: $(head -c 200 "$work/old.board")"
      runs=$((runs + 1))
      differ=$((differ + 1))
      continue
    fi
    moves="$(sweep "$cols" "$rows")"
    "$old" moves "$level" --moves "$moves" "${args[@]}" >"$work/old.moves" 2>&1 || true
    "$new" moves "$level" --moves "$moves" "${args[@]}" >"$work/new.moves" 2>&1 || true
    runs=$((runs + 1))
    k=$(grep -c '"kept":true' "$work/old.moves" || true)
    kept=$((kept + k))
    same=1
    for what in board moves; do
      if ! cmp -s "$work/old.$what" "$work/new.$what"; then
        same=0
        echo "level $level seed $seed: the $what output differs:"
        # Board lines are long: the first few differing lines, cut short.
        { diff "$work/old.$what" "$work/new.$what" || true; } | cut -c1-300 | head -n 6 || true
      fi
    done
    [[ $same -eq 1 ]] || differ=$((differ + 1))
  done
done

echo "$runs runs on ${#levels[@]} levels, $kept kept moves: $((runs - differ)) passed, $differ failed"
[[ $differ -eq 0 ]]
