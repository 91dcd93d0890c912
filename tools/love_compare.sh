#!/bin/sh
# The sprite scene in our engine and in LÖVE, run in turn under the same X display, each for SECONDS, PAIRS times
# a picture size; prints every run's frame rate and each pair's ratio (ours over LÖVE's), then the median ratio a
# size. docs/love-comparison.md says how to set it up (LÖVE comes from Debian's "love" package, for this only).
#   DISPLAY=:17 sh tools/love_compare.sh [BUILD] [PAIRS] [SECONDS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
pairs=${2:-5}
seconds=${3:-5}
bench=$build/bench/bramblewick_bench
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: start an X server first (Xvfb :17 &)" >&2; exit 2; }
[ -x "$bench" ] || { echo "$bench is missing: build the bench first" >&2; exit 2; }
command -v love >/dev/null || { echo "love is missing: apt-get install love (docs/love-comparison.md)" >&2; exit 2; }

ours() {
  "$bench" --benchmark_filter="BM_SpriteSceneInWindow/size:$1\$" --benchmark_min_time="$seconds" \
    --benchmark_format=csv 2>/dev/null | awk -F, '/BM_SpriteSceneInWindow/ { print $NF }'
}
theirs() {
  love "$here/love_scene" "$1" "$seconds" 2>/dev/null | awk '/^fps/ { print $2 }'
}

for size in 64 16; do
  ratios=""
  i=1
  while [ "$i" -le "$pairs" ]; do
    # Who goes first alternates, so that neither always meets the machine warmer.
    if [ $((i % 2)) -eq 1 ]; then a=$(ours "$size"); b=$(theirs "$size"); else b=$(theirs "$size"); a=$(ours "$size"); fi
    r=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }')
    echo "size $size pair $i: ours $a fps, LOVE $b fps, ratio $r"
    ratios="$ratios $r"
    i=$((i + 1))
  done
  echo "size $size median ratio: $(echo $ratios | tr ' ' '\n' | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }')"
done
