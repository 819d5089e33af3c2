#!/usr/bin/env bash
# Makes the README's screenshots again, headless and seeded, so they show the game as it is.
#
#   scripts/screenshots.sh [CASCADE]     (default: build/default/cascade)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cascade=${1:-$root/build/default/cascade}
[[ -x $cascade ]] || {
  echo "$0: $cascade is not an executable (build first: cmake --preset default && cmake --build --preset default)" >&2
  exit 2
}
cd "$root"

# file | arguments
shots=(
  "docs/level3.png|--level 3 --seed 1 --at 2 --no-tutorials"
  "docs/every-block.png|--level 24 --seed 1 --at 2"
  "docs/before-drag.png|--level 3 --seed 1 --script docs/drag.script --at 2.9 --no-tutorials"
  "docs/cascade.png|--level 3 --seed 1 --script docs/drag.script --at 3.45 --no-tutorials"
  "docs/after-drag.png|--level 3 --seed 1 --script docs/drag.script --at 7 --no-tutorials"
  "docs/bonus-phase.png|--level 13 --seed 1 --script docs/win.script --at 13 --no-tutorials"
  "docs/won.png|--level 13 --seed 1 --script docs/win.script --at 30 --no-tutorials"
  "docs/lost.png|--level 13 --seed 1 --data docs/screens --script docs/lose.script --at 12 --no-tutorials"
  "docs/striped-line.png|--level 108 --seed 1 --data docs/bonus --script docs/striped.script --at 2.42"
  "docs/package-explosion.png|--level 109 --seed 1 --data docs/bonus --script docs/package.script --at 2.62"
  "docs/colour-bomb.png|--level 3 --data docs/colour-bomb --script docs/colour-bomb.script --at 3.62"
  "docs/boost-shop-ru.png|--level 2 --seed 1 --lang ru --script docs/boost-shop.script --at 2.5 --no-tutorials"
  "docs/tutorial-en.png|--level 3 --seed 1 --at 3"
  "docs/tutorial-de.png|--level 3 --seed 1 --lang de --at 3"
  "docs/test-scene.png|--scene test"
)
for entry in "${shots[@]}"; do
  file=${entry%%|*}
  read -r -a args <<<"${entry#*|}"
  "$cascade" --headless "${args[@]}" --screenshot "$file"
  echo "$file"
done
