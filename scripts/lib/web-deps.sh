# The browser build's libraries: Debian's own source packages, built static for WebAssembly into one
# prefix under build/web-deps/, reused while the package versions and this recipe are unchanged.
# Sourced by scripts/web after common.sh; sets WEB_PREFIX.

WEB_DEPS_DIR="$ROOT/build/web-deps"
WEB_SOURCE_PACKAGES=(zlib libsdl2 freetype libsdl2-image libsdl2-ttf libsdl2-mixer nlohmann-json3 libplist)

# A private apt directory with deb-src entries made from the machine's own deb entries, so the
# machine's apt configuration is left as it is.
web_apt() { web_apt_tool apt-get "$@"; }
web_apt_tool() {
  local tool="$1"; shift
  "$tool" -o Dir::Etc::SourceList="$WEB_DEPS_DIR/apt/sources.list" \
          -o Dir::Etc::SourceParts="$WEB_DEPS_DIR/apt/sources.list.d" \
          -o Dir::State::Lists="$WEB_DEPS_DIR/apt/lists" \
          -o Dir::Cache="$WEB_DEPS_DIR/apt/cache" "$@"
}

web_apt_setup() {
  mkdir -p "$WEB_DEPS_DIR/apt/sources.list.d" "$WEB_DEPS_DIR/apt/lists/partial" "$WEB_DEPS_DIR/apt/cache/archives/partial"
  : >"$WEB_DEPS_DIR/apt/sources.list"
  # The release's main archive, as the machine's apt knows it (the first deb entry that is not the
  # security archive); only the release itself, whose sources stay on the archive.
  local codename uri keyring=""
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  uri=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '/^URIs:/ && !/security/ {print $2; exit}')
  if [ -n "$uri" ]; then
    keyring=$(cat /etc/apt/sources.list.d/*.sources | awk '/^Signed-By:/ {print $2; exit}')
  else
    uri=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null \
          | awk '$1 == "deb" && !/security/ { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }')
  fi
  if [ -z "$uri" ]; then
    echo "web: no Debian archive configured in /etc/apt" >&2
    exit 1
  fi
  local entry="$WEB_DEPS_DIR/apt/sources.list.d/debian-src.sources"
  {
    echo "Types: deb-src"
    echo "URIs: $uri"
    echo "Suites: $codename"
    echo "Components: main"
    [ -n "$keyring" ] && echo "Signed-By: $keyring"
  } >"$entry.new"
  # Rewritten only when it changes: a newer entry means the lists are read again.
  if cmp -s "$entry.new" "$entry"; then rm -f "$entry.new"; else mv "$entry.new" "$entry"; fi
  # The lists are refreshed once a day at most.
  local stamp="$WEB_DEPS_DIR/apt/updated"
  if [ ! -f "$stamp" ] || [ -n "$(find "$stamp" -mmin +1440)" ] || [ "$WEB_DEPS_DIR/apt/sources.list.d/debian-src.sources" -nt "$stamp" ]; then
    echo "web: reading the Debian source package lists"
    web_apt -qq update && touch "$stamp"
  fi
}

# "name=version ..." of every source package, the cache key's input.
web_source_versions() {
  local p v
  for p in "${WEB_SOURCE_PACKAGES[@]}"; do
    v=$(web_apt_tool apt-cache showsrc "$p" 2>/dev/null | awk '/^Version:/{print $2}' | sort -V | tail -1)
    [ -n "$v" ] || { echo "web: source package $p not found" >&2; exit 1; }
    printf '%s=%s\n' "$p" "$v"
  done
}

# web_cmake_lib SRC BUILD [cmake args...]: configure, build and install one CMake library.
web_cmake_lib() {
  local src="$1" bld="$2"; shift 2
  emcmake cmake -S "$src" -B "$bld" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$WEB_PREFIX" \
    -DCMAKE_PREFIX_PATH="$WEB_PREFIX" -DCMAKE_FIND_ROOT_PATH="$WEB_PREFIX" -DBUILD_SHARED_LIBS=OFF "$@" >"$bld.log" 2>&1 \
    || { tail -30 "$bld.log"; echo "web: configuring $(basename "$src") failed (log: $bld.log)" >&2; exit 1; }
  cmake --build "$bld" -j "$JOBS" >>"$bld.log" 2>&1 && cmake --install "$bld" >>"$bld.log" 2>&1 \
    || { tail -30 "$bld.log"; echo "web: building $(basename "$src") failed (log: $bld.log)" >&2; exit 1; }
}

web_sdl_seed_file() { echo "$ROOT/scripts/lib/web-sdl-checks-$(emcc -dumpversion).cmake"; }

web_time() { local t0=$SECONDS; "$@"; echo "   $(( SECONDS - t0 )) s"; }

web_build_deps() {
  web_apt_setup
  local versions key
  versions=$(web_source_versions)
  # The key: the package versions, the compiler and the build steps themselves (not the apt plumbing).
  # (sed, not head: it reads emcc's output to the end, so emcc never writes into a closed pipe.)
  key=$( { echo "$versions"; emcc --version | sed -n 1p; declare -f web_build_deps web_cmake_lib; } \
         | sha256sum | cut -c1-16)
  # Work left by an interrupted build of another recipe is of no use.
  find "$WEB_DEPS_DIR" -maxdepth 1 -name 'work-*' ! -name "work-$key" -exec rm -rf {} +
  WEB_PREFIX="$WEB_DEPS_DIR/prefix-$key"
  if [ -f "$WEB_PREFIX/.complete" ]; then
    echo "web: libraries up to date ($WEB_PREFIX)"
    return 0
  fi
  echo "web: building the libraries from Debian source packages:"
  echo "$versions" | sed 's/^/   /'
  local work="$WEB_DEPS_DIR/work-$key"
  rm -rf "$work" "$WEB_PREFIX"
  mkdir -p "$work/src" "$WEB_PREFIX"
  (cd "$work/src" && chmod 777 . && web_apt -qq source --download-only "${WEB_SOURCE_PACKAGES[@]}" >/dev/null) \
    || { echo "web: downloading the source packages failed" >&2; exit 1; }
  local dsc
  for dsc in "$work"/src/*.dsc; do
    (cd "$work/src" && dpkg-source --no-check -x "$(basename "$dsc")" >/dev/null 2>&1) \
      || { echo "web: unpacking $(basename "$dsc") failed" >&2; exit 1; }
  done
  srcdir() { find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$1" | head -1; }

  echo " - zlib"
  local z; z=$(srcdir 'zlib-*')
  web_time bash -c "cd '$z' && emconfigure ./configure --static --prefix='$WEB_PREFIX' >'$work/zlib.log' 2>&1 \
    && emmake make -j$JOBS install >>'$work/zlib.log' 2>&1" || { tail -20 "$work/zlib.log"; exit 1; }

  # SDL's configure runs ~160 compiler checks at over a second each; their results for this emscripten are
  # kept in the repository (they give the same SDL_config.h), and made anew for another version.
  local sdl_seed=() seed_file
  seed_file="$(web_sdl_seed_file)"
  if [ -f "$seed_file" ]; then
    echo " - SDL2 (configure checks from $(basename "$seed_file"))"
    sdl_seed=(-C "$seed_file")
  else
    echo " - SDL2 (its configure checks take a few minutes this once)"
  fi
  web_time web_cmake_lib "$(srcdir 'libsdl2-2*')" "$work/sdl2" "${sdl_seed[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON \
    -DSDL_TEST=OFF -DSDL_TESTS=OFF
  if [ ! -f "$seed_file" ]; then
    { echo "# SDL2's configure-check results for emscripten $(emcc -dumpversion), so its checks need not run again."
      echo "# Made by scripts/web from a full configure; a configure seeded with them writes the same SDL_config.h."
      grep -E '^[A-Za-z0-9_]+:INTERNAL=' "$work/sdl2/CMakeCache.txt" | grep -vE '^(CMAKE_|_|FIND_PACKAGE_)' \
        | sed -E 's/^([A-Za-z0-9_]+):INTERNAL=(.*)$/set(\1 "\2" CACHE INTERNAL "")/'
    } >"$seed_file"
    echo "   (check results kept in $seed_file)"
  fi

  echo " - freetype"
  web_time web_cmake_lib "$(srcdir 'freetype-*')" "$work/freetype" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$WEB_PREFIX"

  echo " - SDL2_image"
  web_time web_cmake_lib "$(srcdir 'libsdl2-image-*')" "$work/sdl2_image" -DSDL2IMAGE_BACKEND_STB=ON \
    -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF

  echo " - SDL2_ttf"
  web_time web_cmake_lib "$(srcdir 'libsdl2-ttf-*')" "$work/sdl2_ttf" -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_SAMPLES=OFF

  echo " - SDL2_mixer"
  web_time web_cmake_lib "$(srcdir 'libsdl2-mixer-*')" "$work/sdl2_mixer" -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON \
    -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVPACK=OFF

  echo " - nlohmann-json"
  web_time web_cmake_lib "$(srcdir 'nlohmann-json3-*')" "$work/json" -DJSON_BuildTests=OFF

  echo " - libplist"
  local pl; pl=$(srcdir 'libplist-*')
  web_time bash -c "cd '$pl' && { [ -x configure ] || NOCONFIGURE=1 ./autogen.sh; } >'$work/plist.log' 2>&1 \
    && emconfigure ./configure --host=wasm32-unknown-emscripten --prefix='$WEB_PREFIX' --enable-static \
         --disable-shared --without-cython >>'$work/plist.log' 2>&1 \
    && emmake make -j$JOBS install >>'$work/plist.log' 2>&1" || { tail -20 "$work/plist.log"; exit 1; }

  echo "$versions" >"$WEB_PREFIX/.complete"
  rm -rf "$work"
  # Older prefixes are of no more use.
  find "$WEB_DEPS_DIR" -maxdepth 1 -name 'prefix-*' ! -path "$WEB_PREFIX" -exec rm -rf {} +
  echo "web: libraries ready ($(du -sh "$WEB_PREFIX" | cut -f1))"
}
