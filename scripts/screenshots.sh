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
  "docs/colour-bomb.png|--level 3 --data docs/colour-bomb --script docs/colour-bomb.script --at 3.62 --no-tutorials"
  "docs/boost-shop-ru.png|--level 2 --seed 1 --lang ru --script docs/boost-shop.script --at 2.5 --no-tutorials"
  "docs/level-start-menu.png|--seed 1 --script docs/level-start.script --at 3"
  "docs/result.png|--scene game --level 1 --seed 1 --data docs/screens --script docs/result.script --at 30 --no-tutorials"
  "docs/continue-offer.png|--scene game --level 1 --seed 1 --data docs/screens --script docs/offer.script --at 9 --no-tutorials"
  "docs/de-level-start.png|--seed 1 --lang de --script docs/level-start.script --at 3"
  "docs/de-game-screen.png|--scene game --level 3 --seed 1 --lang de --at 2 --no-tutorials"
  "docs/continue-offer-ru.png|--scene game --level 1 --seed 1 --lang ru --data docs/screens --script docs/offer.script --at 9 --no-tutorials"
  "docs/tutorial-en.png|--level 3 --seed 1 --at 3"
  "docs/tutorial-de.png|--level 3 --seed 1 --lang de --at 3"
  "docs/test-scene.png|--scene test"
)
# Every shot starts from a fresh store, so no earlier run's progress shows.
saves=$(mktemp -d)
trap 'rm -rf "$saves"' EXIT
for entry in "${shots[@]}"; do
  file=${entry%%|*}
  read -r -a args <<<"${entry#*|}"
  rm -rf "$saves/store"
  "$cascade" --headless --save "$saves/store" "${args[@]}" --screenshot "$file"
  echo "$file"
done

# The map with some progress: stars stored for the first seven levels, the eighth open.
rm -rf "$saves/store"
"$cascade" --headless --save "$saves/store" --quit-after 0.1
python3 - "$saves/store/prefs.sqlite" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
for level, stars in enumerate([3, 2, 3, 1, 2, 3, 2], start=1):
    db.execute("INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?, 'int', ?)",
               (f"Level.{level:03d}.StarsCount", stars))
db.commit()
PY
"$cascade" --headless --save "$saves/store" --seed 1 --screenshot docs/map.png --at 1.5
echo docs/map.png

# The map's rewards start from a save of their own: the wheel from a fresh one (its first spin is
# free), the daily reward from one whose third card was paid yesterday (server time, UTC), so the
# map offers the fourth.
rm -rf "$saves/fresh" "$saves/daily"
mkdir "$saves/fresh" "$saves/daily"
python3 - "$saves/daily/prefs.sqlite" <<'PY'
import datetime, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)")
yesterday = datetime.datetime.now(datetime.timezone.utc) - datetime.timedelta(days=1)
rows = [("Lauched", "int", 1), ("Lifes", "int", 5), ("Gems", "int", 20), ("Music", "int", 1),
        ("Sound", "int", 1), ("LatestDay", "int", 2),
        ("DateReward", "string", yesterday.strftime("%Y-%m-%d %H:%M:%S"))]
db.executemany("INSERT OR REPLACE INTO prefs VALUES (?, ?, ?)", rows)
db.commit()
PY
"$cascade" --headless --seed 1 --save "$saves/daily" --screenshot docs/daily-reward.png --at 2.5
echo docs/daily-reward.png
"$cascade" --headless --seed 1 --save "$saves/fresh" --script docs/wheel.script --screenshot docs/wheel.png --at 2.8
echo docs/wheel.png
rm -rf "$saves/fresh" && mkdir "$saves/fresh"
"$cascade" --headless --seed 1 --save "$saves/fresh" --script docs/wheel.script --screenshot docs/wheel-prize.png --at 14
echo docs/wheel-prize.png
