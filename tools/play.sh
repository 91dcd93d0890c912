#!/bin/sh
# Installs what is needed, builds, and starts the game in a window. Arguments go to the game.
set -eu
cd "$(dirname "$0")/.."
sh tools/build.sh
exec ./build/game/bramblewick "$@"
