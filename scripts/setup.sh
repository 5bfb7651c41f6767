#!/usr/bin/env bash
# Installs the Debian 12 packages the game needs (only the missing ones), then configures and
# builds one CMake preset. Usage: scripts/setup.sh PRESET [extra packages...]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh

preset=$1
shift
packages=(cmake ninja-build g++ ccache pkg-config libbox2d-dev libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
          libopenal-dev nlohmann-json3-dev libexpat1-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core "$@")

install_missing "${packages[@]}"

export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
if [ ! -f "build/$preset/build.ninja" ]; then
  cmake --preset "$preset" >/dev/null
fi
cmake --build --preset "$preset"
