#!/bin/sh
# Configures and builds into build/ (or the folder BW_BUILD_DIR names) with Ninja. Extra arguments go to the
# configure step.
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR="${BW_BUILD_DIR:-build}"
sh tools/install-deps.sh
cmake -S . -B "$BUILD_DIR" -G Ninja "$@" >/dev/null
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
