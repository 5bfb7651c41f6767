#!/usr/bin/env bash
# Time from process start to the first frame (headless) and the peak memory, over several runs.
# Usage: bench/startup.sh [BUILD_DIR] [RUNS] [SCENE] [cold|warm]
#   SCENE: what --scene gets (default: the loading scene); cold empties the clip cache before
#   every run, warm (the default) fills it once first. The cache is a temporary folder (it holds
#   the synthesised clips and the launch check's remembered pass).
# With TIMINGS=1, one more run prints where its time went (game --timings).
set -euo pipefail
build=${1:-build/release}
runs=${2:-20}
scene=${3:-0}
cache=${4:-warm}
game="$build/game"
[ -x "$game" ] || { echo "no $game: build it first" >&2; exit 1; }
data=$(mktemp -d)
export XDG_CACHE_HOME=$(mktemp -d)
trap 'rm -rf "$data" "$XDG_CACHE_HOME"' EXIT
run() { "$game" --headless --scene "$scene" --data-dir "$data" --script <(printf 'frames 1\n') >/dev/null 2>&1; }
run  # the cache filled, the files in the page cache
times=()
peak=0
for _ in $(seq "$runs"); do
  [ "$cache" = cold ] && rm -rf "${XDG_CACHE_HOME:?}"/*
  t0=$(date +%s%N)
  /usr/bin/time -o "$data/mem" -f "%M" "$game" --headless --scene "$scene" --data-dir "$data" --script <(printf 'frames 1\n') >/dev/null 2>&1
  t1=$(date +%s%N)
  times+=($(( (t1 - t0) / 1000000 )))
  kb=$(tail -n 1 "$data/mem")
  [ "$kb" -gt "$peak" ] && peak=$kb
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
echo "start-up to first frame (headless, scene $scene, $cache clip cache, median of $runs runs): ${median} ms; peak memory: $((peak / 1024)) MB"
if [ "${TIMINGS:-0}" = 1 ]; then
  [ "$cache" = cold ] && rm -rf "${XDG_CACHE_HOME:?}"/*
  "$game" --headless --scene "$scene" --data-dir "$data" --timings --script <(printf 'frames 1\n') 2>&1 >/dev/null |
    grep ' ms ' || true
fi
