#!/usr/bin/env bash
# The long version of the kill test: a child saves a world variable in a
# tight loop and is killed with SIGKILL thousands of times; after every kill
# the file must hold the old or the new value. Then two children save the same
# file at once (ROUNDS/10 rounds) while every read must see the old value or
# one of theirs.
#
#   scripts/long-kill-test.sh [ROUNDS] [BUILD_DIR]     (defaults: 5000, build/debug)
set -euo pipefail

rounds="${1:-5000}"
build="${2:-build/debug}"
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

if [[ ! -x "$build/tests/test_persistence" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug
  cmake --build "$build" --target test_persistence
fi

echo "kill test: $rounds rounds"
PIBBET_KILL_ROUNDS="$rounds" "$build/tests/test_persistence" --gtest_filter='KillTest.*'
