#!/usr/bin/env bash
# Builds the browser build's libraries (SDL2, SDL2_image, SDL2_ttf, freetype, Box2D, expat) from
# Debian's source packages with Debian's emscripten, into a cache keyed by the package versions:
# a second run with the same versions does nothing. nlohmann-json is header-only and copied;
# OpenAL is emscripten's own. Once the prefix is installed, the sources and build folders
# (~220 MB) are removed. Prints the prefix on its last line.
# Usage: scripts/web-deps.sh   (BB_WEB_DEPS overrides the cache folder)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh

cache=${BB_WEB_DEPS:-$HOME/.cache/bastion-brawl-web-deps}

packages=(emscripten dpkg-dev cmake ninja-build nlohmann-json3-dev fonts-dejavu-core)
install_missing "${packages[@]}"

# Source package -> a binary package built from it, whose candidate version names the source.
declare -A binary=([libsdl2]=libsdl2-dev [box2d]=libbox2d-dev [libsdl2-image]=libsdl2-image-dev
                   [libsdl2-ttf]=libsdl2-ttf-dev [freetype]=libfreetype-dev [expat]=libexpat1-dev)
sources=(libsdl2 box2d libsdl2-image libsdl2-ttf freetype expat)
recipe=1  # raise when the build options below change
key="r$recipe emscripten=$(dpkg-query -W -f='${Version}' emscripten)"
for s in "${sources[@]}"; do
  v=$(apt-cache policy "${binary[$s]}" | sed -n 's/^ *Candidate: //p')
  key+=" $s=$v"
done
dir=$cache/$(echo "$key" | sha256sum | cut -c1-16)
prefix=$dir/prefix
prune() {  # everything but the installed prefix and the logs
  if [ -e "$dir/src" ] || [ -e "$dir/b" ]; then
    local size
    size=$(du -sh "$dir/src" "$dir/b" 2>/dev/null | awk '{print $1}' | paste -sd+ -)
    rm -rf "$dir/src" "$dir/b"
    echo "removed the sources and build folders ($size)"
  fi
}
if [ -f "$dir/done" ]; then
  ln -sfn "$prefix" "$cache/prefix"
  prune  # left by a run from before pruning
  echo "up to date: $key"
  echo "$prefix"
  exit 0
fi
echo "building: $key"
mkdir -p "$dir/src"
# A run stopped half-way keeps its sources and build folders; ninja picks up where it was.
if [ ! -f "$dir/src/fetched" ]; then
rm -rf "$dir/src"/*

# deb-src only while fetching; the sources file is put back whatever happens.
list=/etc/apt/sources.list.d/debian.sources
backup=$(mktemp)
cp -a "$list" "$backup"
restore() {
  $sudo cp -a "$backup" "$list"
  $sudo apt-get update -qq || true
  rm -f "$backup"
}
trap restore EXIT
$sudo sed -i 's/^Types: deb$/Types: deb deb-src/' "$list"
$sudo apt-get update -qq
fetch() {  # newest first; an archive may list a security update whose files it lacks
  local s=$1 v
  (cd "$dir/src" && apt-get source -qq "$s" >>"$dir/fetch.log" 2>&1) && return 0
  for v in $(apt-cache showsrc "$s" | sed -n 's/^Version: //p' | sort -rV); do
    if (cd "$dir/src" && apt-get source -qq "$s=$v" >>"$dir/fetch.log" 2>&1); then
      echo "$s: the newest source could not be fetched, built $v instead"
      return 0
    fi
  done
  echo "$s: no source version could be fetched (see $dir/fetch.log)" >&2
  return 1
}
for s in "${sources[@]}"; do fetch "$s"; done
restore
trap - EXIT
touch "$dir/src/fetched"
fi

srcdir() { find "$dir/src" -maxdepth 1 -mindepth 1 -type d -name "$1" | head -1; }
export EMCC_SKIP_SANITY_CHECK=1 NODE_PATH=/usr/share/nodejs  # NODE_PATH: emcc's optimiser needs acorn
common=(-G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_INSTALL_PREFIX=$prefix" "-DCMAKE_PREFIX_PATH=$prefix"
        "-DCMAKE_FIND_ROOT_PATH=$prefix" -DBUILD_SHARED_LIBS=OFF)
jobs=${JOBS:-6}
build() {  # name source-glob extra-options...
  local name=$1 src
  src=$(srcdir "$2")
  [ -f "$src/CMakeLists.txt" ] || src=$src/$name  # expat's tarball keeps it one folder down
  shift 2
  local t0=$SECONDS
  emcmake cmake -S "$src" -B "$dir/b/$name" "${common[@]}" "$@" >"$dir/b-$name.log" 2>&1
  local t1=$SECONDS
  ninja -C "$dir/b/$name" -j "$jobs" install >>"$dir/b-$name.log" 2>&1
  echo "$name: configure $((t1 - t0)) s, build $((SECONDS - t1)) s"
}
build sdl2 'libsdl2-[0-9]*' -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF &
sdl=$!
# The libraries that do not need SDL2 configure while SDL2's long configure runs.
build box2d 'box2d-*' -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
# DTD off: a Debian patch tests `XML_DTD == 1`, which its CMake config defines empty; SVGs need no DTD.
build expat 'expat-*' -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF \
  -DEXPAT_BUILD_DOCS=OFF -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_FUZZERS=OFF -DEXPAT_DTD=OFF
build freetype 'freetype-*' -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE \
  -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE
wait $sdl
# SVG comes from SDL2_image's own nanosvg, PNG from its stb_image: no libpng or librsvg needed.
build img 'libsdl2-image-*' -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=ON -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_PNG_SAVE=OFF -DSDL2IMAGE_JPG_SAVE=OFF
build ttf 'libsdl2-ttf-*' -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
# Header-only; never -I/usr/include, which would pull in the host's libc headers.
mkdir -p "$prefix/include"
cp -r /usr/include/nlohmann "$prefix/include/"
mkdir -p "$prefix/share/cmake"
cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
echo "$key" >"$dir/done"
ln -sfn "$prefix" "$cache/prefix"
prune
echo "$prefix"
