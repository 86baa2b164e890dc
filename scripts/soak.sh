#!/usr/bin/env bash
# The soak: the bot plays headless for HOURS of game time in all, spread over
# parallel workers, each playing seed after seed until its share is used. It
# reports every run's figures, peak resident memory (of each process, and over
# game time from the lines the bot logs every 5 minutes), warnings, and
# crashes of the process, which must be none (status 1 if there are any).
#
#   scripts/soak.sh HOURS [--asan] [--jobs N] [--build DIR] [--out DIR]
#
# The release build by default (built if missing); --asan uses the sanitizer
# build. The tables are written as Markdown to stdout and DIR/soak.md.
set -euo pipefail

usage() { echo "usage: scripts/soak.sh HOURS [--asan] [--jobs N] [--build DIR] [--out DIR]" >&2; exit 2; }
[[ $# -ge 1 ]] || usage
hours="$1"; shift
[[ "$hours" =~ ^[0-9]+([.][0-9]+)?$ ]] || usage
preset=release
jobs=8
build=""
out=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --asan) preset=asan ;;
    --jobs) [[ $# -ge 2 && "$2" =~ ^[1-9][0-9]*$ ]] || usage; jobs="$2"; shift ;;
    --build) [[ $# -ge 2 ]] || usage; build="$2"; shift ;;
    --out) [[ $# -ge 2 ]] || usage; out="$2"; shift ;;
    *) usage ;;
  esac
  shift
done

root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build="${build:-build/$preset}"
if [[ ! -x "$build/src/pibbet" ]]; then
  cmake --preset "$preset" >/dev/null
  cmake --build "$build" --target pibbet -j "$jobs"
fi
program="$build/src/pibbet"
out="${out:-$(mktemp -d "${TMPDIR:-/tmp}/pibbet-soak.XXXXXX")}"
mkdir -p "$out"

# Each worker's share of the game time, in frames of 1/60 s.
total_frames=$(awk -v h="$hours" 'BEGIN { printf "%d", h * 216000 }')
share=$(( (total_frames + jobs - 1) / jobs ))

worker() {
  local w="$1" left="$share" seed="$1" run
  while (( left > 0 )); do
    run="$out/seed-$seed"
    mkdir -p "$run"
    local status=0
    # /usr/bin/time's peak resident size where it is there; the bot's own lines otherwise.
    if [[ -x /usr/bin/time ]]; then
      /usr/bin/time -f "%M" -o "$run/peak_kib" "$program" --headless --autoplay --seed "$seed" --frames "$left" \
        --data-dir "$run/data" >"$run/stdout" 2>"$run/stderr" || status=$?
    else
      "$program" --headless --autoplay --seed "$seed" --frames "$left" --data-dir "$run/data" \
        >"$run/stdout" 2>"$run/stderr" || status=$?
    fi
    echo "$status" >"$run/status"
    local frames
    frames=$(grep -o '^summary frames=[0-9]*' "$run/stdout" | grep -o '[0-9]*$' || true)
    # A process that died without its summary has used its share: no endless retries.
    frames="${frames:-$left}"
    (( frames > 0 )) || frames=1
    left=$(( left - frames ))
    seed=$(( seed + jobs ))
  done
}

for (( w = 1; w <= jobs; w++ )); do worker "$w" & done
wait

field() { grep -o " $2=[^ ]*" <<<"$1" | head -1 | cut -d= -f2; }

{
  echo "Soak: $hours hours of game time, $jobs workers, $(basename "$build") build"
  echo
  echo "| Seed | Game time | Meters | Coins | Pickups | Stumbles | End | Peak RSS | Warnings | Status |"
  echo "|---|---|---|---|---|---|---|---|---|---|"
  runs=0; crashes=0; warnings_total=0; game_seconds=0
  for run in $(ls -d "$out"/seed-* | sort -t- -k2 -n); do
    seed="${run##*-}"
    runs=$(( runs + 1 ))
    status=$(cat "$run/status")
    summary=$(grep '^summary ' "$run/stdout" || true)
    lost=$(grep '^autoplay: lost' "$run/stdout" | sed 's/^autoplay: //' || true)
    # Warnings and errors reach the terminal; the sanitizers' reports too.
    warnings=$(grep -c -E 'warning:|error:|runtime error|Sanitizer' "$run/stderr" || true)
    warnings_total=$(( warnings_total + warnings ))
    crashed=no
    if [[ "$status" != 0 || -z "$summary" ]] || grep -q -E 'Sanitizer|runtime error' "$run/stderr"; then
      crashed=yes; crashes=$(( crashes + 1 ))
    fi
    time=$(field "$summary" time); time="${time:-0}"
    game_seconds=$(awk -v a="$game_seconds" -v b="$time" 'BEGIN { print a + b }')
    peak="?"
    [[ -s "$run/peak_kib" ]] && peak="$(awk '{ printf "%.0f MB", $1 / 1024 }' "$run/peak_kib")"
    if [[ -n "$lost" ]]; then
      end="lost in $(sed -n 's/.*in segment "\([^"]*\)(Clone)".*/\1/p' <<<"$lost")"
    elif [[ "$crashed" == yes ]]; then
      end="process crashed"
    else
      end="time up"
    fi
    printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "$seed" \
      "$(awk -v t="$time" 'BEGIN { printf "%d:%02d:%02d", t / 3600, (t % 3600) / 60, t % 60 }')" \
      "$(field "$summary" meters)" "$(field "$summary" coins)" "$(field "$summary" pickups)" \
      "$(field "$summary" stumbles)" "$end" "$peak" "$warnings" "$status"
  done
  echo
  echo "Runs: $runs; game time: $(awk -v t="$game_seconds" 'BEGIN { printf "%.2f", t / 3600 }') hours;" \
       "process crashes: $crashes; warnings: $warnings_total"
  echo
  echo "Resident memory over game time (the largest of all runs in each quarter hour, from the bot's lines every 5 minutes):"
  echo
  echo "| Game time from | Samples | Resident memory |"
  echo "|---|---|---|"
  cat "$out"/seed-*/data/logs/pibbet.log 2>/dev/null |
    sed -n 's/.*Autoplay: \([0-9]*\) s of game time, resident memory \([0-9]*\) KiB.*/\1 \2/p' |
    awk '{ mark = int($1 / 900) * 900; if (!(mark in peak) || $2 > peak[mark]) peak[mark] = $2; n[mark]++ }
         END { for (m in peak) printf "%d %d %d\n", m, n[m], peak[m] }' | sort -n |
    awk '{ printf "| %d:%02d | %d | %.1f MB |\n", $1 / 3600, ($1 % 3600) / 60, $2, $3 / 1024 }'
  echo
  echo "Lost runs:"
  echo
  for run in $(ls -d "$out"/seed-* | sort -t- -k2 -n); do
    grep '^autoplay: lost' "$run/stdout" | sed "s/^autoplay: /- seed ${run##*-}: /" || true
  done
} >"$out/soak.md"
cat "$out/soak.md"

echo "(runs kept in $out)" >&2
[[ "$crashes" -eq 0 ]] || exit 1
