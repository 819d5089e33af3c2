#!/usr/bin/env bash
# Builds Cascade and starts the game; arguments go to the game (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target cascade -j"$(nproc)"
exec build/default/cascade "$@"
