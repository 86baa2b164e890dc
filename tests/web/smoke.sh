#!/usr/bin/env bash
# The browser build against the desktop one: the same seeded headless run
# under node must end in the same summary line, and the page must start, draw
# the game and keep its saves in headless Chromium. Needs build/ci (the
# desktop build) and build/web, build/web-node (scripts/web).
set -euo pipefail
cd "$(dirname "$0")/../.."
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

run=(--headless --autostart --frames 3600 --seed 7)
native=$(build/ci/src/pibbet "${run[@]}" --data-dir "$data/native")
# The node build keeps its data folder in memory; fetch is off because this
# emscripten's loader mistakes node's fetch for a browser's.
web=$(node --no-experimental-fetch build/web-node/pibbet_node.js "${run[@]}")
if [ "$native" != "$web" ]; then
  printf 'web smoke: the node build ends otherwise than the desktop one\n  desktop: %s\n  node:    %s\n' "$native" "$web" >&2
  exit 1
fi
echo "web smoke: node and desktop agree: $web"

python3 tests/web/page_test.py build/web ${PIBBET_KEEP_SHOTS:+--keep "$PIBBET_KEEP_SHOTS"}
