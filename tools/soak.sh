#!/bin/sh
# The soak: the sample village played headless by a seeded random player for hours of game time (docs/scenario-tests.md,
# "The soak"). Runs through the scenario runner of a build folder; prints the figures and ends non-zero on a fault.
#
#   tools/soak.sh [-b BUILD_DIR] [-w WORK_DIR] [-m GAME_MINUTES] [-s SEED] [-e SAVE_EVERY_MINUTES] [-a AWAY_EVERY] [-t]
#
# Defaults: build, 120 game minutes, seed 1, a save every 5 game minutes, one continue in 3 after a time away;
# -t prints each move of the player and each change of the driver's state.
# The user folder and the logs are kept in WORK_DIR/soak/user/ (WORK_DIR: BUILD_DIR/soak).
set -eu
cd "$(dirname "$0")/.."
build=build work= trace=0 minutes=120 seed=1 every=5 away=3
while getopts b:w:m:s:e:a:t opt; do
  case $opt in
    b) build=$OPTARG ;;
    w) work=$OPTARG ;;
    m) minutes=$OPTARG ;;
    s) seed=$OPTARG ;;
    e) every=$OPTARG ;;
    a) away=$OPTARG ;;
    t) trace=1 ;;
    *) sed -n '5p' "$0"; exit 2 ;;
  esac
done
runner=$build/tests/scenarios/bw_scenario
if [ ! -x "$runner" ]; then
  echo "soak: no scenario runner in $build (cmake --build $build --target bw_scenario)" >&2
  exit 2
fi
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# A run of hours may take many frames: the runner's limit is lifted far above them.
exec "$runner" tools/soak "$(cd "$build" && pwd)/data-gen:$(pwd)/data" "${work:-$build/soak}" --frames 50000000 \
  --arg minutes="$minutes" --arg seed="$seed" --arg save_every="$every" --arg away_every="$away" --arg trace="$trace"
