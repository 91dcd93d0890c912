#!/bin/sh
# Installs what is needed, builds with warnings as errors, and runs every test without a display.
# "tools/test.sh sanitize" does the same in build-sanitize/ with the sanitizers on (BW_SANITIZE): the first memory
# fault, undefined behaviour or leak fails its test. The leaks of the system's own libraries (the display and sound
# drivers SDL loads) are listed in tools/sanitize/lsan.supp.
set -eu
cd "$(dirname "$0")/.."
if [ "${1:-}" = "sanitize" ]; then
  export BW_BUILD_DIR=build-sanitize
  # The benchmarks measure nothing under the sanitizers, so they are not built there.
  sh tools/build.sh -DBW_WERROR=ON -DBW_SANITIZE=ON -DBW_BUILD_BENCH=OFF
  # SDL's offscreen driver loads the GL driver (libEGL, then Mesa's software driver and the LLVM it compiles
  # shaders with) at start and unloads it at SDL_Quit; what they keep in their own globals is then reachable from
  # nowhere, in libraries LeakSanitizer can no longer name, and reads as hundreds of leaks of no known module (or
  # of whatever was mapped there next). Loaded before the program, these libraries stay until exit: their memory
  # stays reachable and any real leak keeps its names. The sanitizer runtime then no longer comes first in the
  # list of libraries, which it accepts when told.
  BW_PRELOAD="libEGL.so.1"
  for driver in /usr/lib/*/dri/swrast_dri.so; do
    if [ -e "$driver" ]; then BW_PRELOAD="$BW_PRELOAD $driver"; fi
  done
  export LD_PRELOAD="$BW_PRELOAD"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:verify_asan_link_order=0"
  export LSAN_OPTIONS="suppressions=$(pwd)/tools/sanitize/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
else
  export BW_BUILD_DIR=build
  sh tools/build.sh -DBW_WERROR=ON
fi
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
cd "$BW_BUILD_DIR" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600
