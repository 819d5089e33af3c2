#!/usr/bin/env bash
# Checks that includes point down the layers only:
#   src/platform/        the engine: no game header, no tool
#   src/platform/sdl/    the only code that includes SDL
#   src/common/          shared types: nothing of the game
#   src/<game folder>/   the game: no SDL, no SQLite, no HTTP client
#   src/level/           level records: no session code (core, gui)
# Prints "file:line: what" for every include that breaks a layer and exits 1; 0 when clean.
#   scripts/check-layers.sh [ROOT]      check the tree at ROOT (default: the repository)
#   scripts/check-layers.sh --self-test plant a forbidden include in a copy and expect a failure
set -uo pipefail

game_dirs="core boosts level board items matching targets economy map menus ads localization gui services rewards tutorials"

check() {
  local root="$1" bad=0
  cd "$root" || return 2
  report() { echo "$1: $2"; bad=1; }
  while IFS=: read -r file line text; do
    inc=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]+)[">].*/\1/' <<<"$text")
    # Only quoted includes name the project's folders; <map> is the standard library's.
    top=""
    [[ "$text" =~ include[[:space:]]*\" ]] && top=${inc%%/*}
    case "$file" in
      src/platform/sdl/*) ;;
      src/platform/*)
        [[ " $game_dirs common " == *" $top "* ]] && report "$file:$line" "the engine includes the game ($inc)"
        [[ "$inc" == SDL* || "$inc" == platform/sdl/* ]] && report "$file:$line" "only the front end includes SDL ($inc)"
        ;;
      src/common/*)
        [[ " $game_dirs " == *" $top "* ]] && report "$file:$line" "shared types include the game ($inc)"
        ;;
      src/*)
        [[ "$inc" == SDL* || "$inc" == platform/sdl/* ]] && report "$file:$line" "the game includes SDL ($inc)"
        [[ "$inc" == sqlite3.h || "$inc" == httplib.h ]] && report "$file:$line" "the game includes a platform library ($inc)"
        if [[ "$file" == src/level/* && ( "$top" == core || "$top" == gui ) ]]; then
          report "$file:$line" "level records include session code ($inc)"
        fi
        ;;
    esac
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' src --include='*.h' --include='*.cpp' 2>/dev/null)
  return $bad
}

if [ "${1:-}" = "--self-test" ]; then
  here="$(cd "$(dirname "$0")/.." && pwd)"
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  mkdir -p "$tmp/src/platform" "$tmp/src/level"
  printf '#include "core/LevelManager.h"\n' >"$tmp/src/platform/Planted.cpp"
  printf '#include <SDL.h>\n#include "gui/HeadsUpStrip.h"\n' >"$tmp/src/level/Planted.cpp"
  out=$(check "$tmp")
  want=3
  got=$(grep -c . <<<"$out")
  if [ "$got" -ne "$want" ] || ! grep -q "src/platform/Planted.cpp:1:" <<<"$out"; then
    echo "check-layers self-test: expected $want reports, got:"
    echo "$out"
    exit 1
  fi
  check "$here" >/dev/null || { check "$here"; exit 1; }
  echo "check-layers: the planted includes were caught; the tree is clean"
  exit 0
fi

check "${1:-$(cd "$(dirname "$0")/.." && pwd)}"
