#!/bin/sh
# Configures and builds into build/ with Ninja. Extra arguments go to the configure step.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
cmake -S . -B build -G Ninja "$@" >/dev/null
cmake --build build --parallel "$(nproc)"
