#!/bin/sh
# Installs every Debian package the build, the game and the tests need. Safe to run again:
# it only calls apt-get when a package is missing.
set -eu

PACKAGES="cmake ninja-build g++ pkg-config \
libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev \
liblua5.1-0-dev libpugixml-dev \
libgtest-dev libgmock-dev libbenchmark-dev libboost-graph-dev \
fonts-dejavu-core librsvg2-bin libvorbis-dev zlib1g-dev libegl1"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -n "$missing" ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing:$missing"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
