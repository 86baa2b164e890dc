#!/usr/bin/env bash
# How long a one-file change takes to reach its tests: touches one source of a
# folder, then times rebuilding and relinking that folder's test program
# (median of three), and counts what a whole build relinks after the same change.
#   usage: bench/rebuild-time.sh [source file] [test target] [preset]
#   default: src/character/Character.cpp test_character ci
set -euo pipefail
cd "$(dirname "$0")/.."
file=${1:-src/character/Character.cpp}
target=${2:-test_character}
preset=${3:-ci}
build=build/$preset
[ -f "$file" ] || { echo "rebuild-time: no such file: $file" >&2; exit 2; }
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" >/dev/null
# The cache would hand back the unchanged object; a real edit compiles.
export CCACHE_DISABLE=1
times=()
for _ in 1 2 3; do
  touch "$file"
  start=$(date +%s.%N)
  cmake --build "$build" --target "$target" >/dev/null
  end=$(date +%s.%N)
  times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }')")
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 2p)
touch "$file"
relinked=$(cmake --build "$build" | grep -c 'Linking' || true)
linker=ld
grep -q '^PIBBET_HAVE_LLD:INTERNAL=1' "$build/CMakeCache.txt" && linker=lld
printf 'rebuild-time: %s changed -> %s rebuilt and relinked in %.2f s (median of 3: %s; %s, %s cores); a whole build then relinks %s programs\n' \
  "$file" "$target" "$median" "${times[*]}" "$linker" "$(nproc)" "$relinked"
