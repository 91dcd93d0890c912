#!/bin/sh
# A scenario replayed in a real window: the program draws it through SDL's X11 driver on an X display (an Xvfb of its
# own unless told another), the player's pointer and keys are made by xdotool, and a picture of the window is saved
# at each stage the driver marks (docs/scenario-tests.md, "Replaying a scenario in a window").
#
#   tools/replay.sh [-s SCENARIO] [-o PICTURES_DIR] [-b BUILD_DIR] [-d DISPLAY] [-- RUNNER_ARGS...]
#
# Defaults: the_whole_village_played_through, pictures in BUILD_DIR/replay/SCENARIO/, build, a new Xvfb on the first
# free display from :90. RUNNER_ARGS go to the runner (--arg seed=7). Needs Xvfb, xdotool and ImageMagick's import.
set -eu
cd "$(dirname "$0")/.."
scenario=the_whole_village_played_through out= build=build display=
while getopts s:o:b:d: opt; do
  case $opt in
    s) scenario=$OPTARG ;;
    o) out=$OPTARG ;;
    b) build=$OPTARG ;;
    d) display=$OPTARG ;;
    *) sed -n '6p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ "${1:-}" = "--" ] && shift
runner=$build/tests/scenarios/bw_scenario
if [ ! -x "$runner" ]; then
  echo "replay: no scenario runner in $build (cmake --build $build --target bw_scenario)" >&2
  exit 2
fi
if [ ! -f "tests/scenarios/$scenario/scenario.lua" ]; then
  echo "replay: no scenario tests/scenarios/$scenario" >&2
  exit 2
fi
for tool in xdotool import; do
  command -v $tool >/dev/null || { echo "replay: $tool is missing (apt-get install xdotool imagemagick)" >&2; exit 2; }
done
out=${out:-$build/replay/$scenario}
rm -rf "$out"
mkdir -p "$out"

xvfb=
if [ -z "$display" ]; then
  command -v Xvfb >/dev/null || { echo "replay: Xvfb is missing (apt-get install xvfb), or give -d DISPLAY" >&2; exit 2; }
  n=90
  while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
  display=:$n
  # Wide enough for the game's wide size, 1360 x 768.
  Xvfb "$display" -screen 0 1360x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null' EXIT INT TERM
  tries=0
  until [ -e /tmp/.X11-unix/X$n ]; do
    tries=$((tries + 1))
    [ $tries -le 100 ] || { echo "replay: Xvfb did not start on $display" >&2; exit 1; }
    sleep 0.1
  done
fi

status=0
DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$runner" "tests/scenarios/$scenario" \
  "$(cd "$build" && pwd)/data-gen:$(pwd)/data" "$build/replay/work" --window "$out" "$@" || status=$?
echo "replay: the pictures of the stages are in $out"
exit $status
