#!/bin/sh
# Installs what is needed, builds with warnings as errors, and runs every test without a display.
set -eu
cd "$(dirname "$0")/.."
sh tools/build.sh -DBW_WERROR=ON
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
cd build && ctest --output-on-failure --parallel "$(nproc)" --timeout 600
