# Shared by scripts/run, scripts/test and friends. Sourced, not run.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
JOBS="${JOBS:-$(nproc)}"

# Debian packages the build, the content pipeline and the tests need.
DEB_PACKAGES=(
  cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libx11-dev
  libcurl4-openssl-dev libplist-dev nlohmann-json3-dev zlib1g-dev libpng-dev
  libgl1-mesa-dri xvfb xauth clang-format
  librsvg2-bin espeak-ng sox libsox-fmt-mp3 lame imagemagick python3
  fonts-quicksand fonts-comic-neue fonts-dosis fonts-sil-andika
)
# Only ./scripts/fuzz needs these: clang and its libFuzzer runtime.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# Install whatever is missing (root only; otherwise tell the user what to install).
ensure_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
      return
    fi
    echo "missing packages: ${missing[*]} (install them with apt-get as root)" >&2
    exit 1
  fi
  echo "installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null 2>&1 || {
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  }
}

# npm fetches the emoji icons the art starts from; the art falls back to its own drawings without it.
# Some machines carry a Node.js build that bundles npm (and conflicts with Debian's npm): keep that one.
ensure_npm() {
  command -v npm >/dev/null 2>&1 && return 0
  [ "$(id -u)" -eq 0 ] || return 0
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq npm >/dev/null 2>&1 || echo "npm unavailable: the art uses its own drawings"
}

# Configure and build one preset (dev, asan, tsan, release).
build_preset() {
  local preset="$1"; shift
  cmake --preset "$preset" >/dev/null
  local dir="$ROOT/build"
  [ "$preset" != "dev" ] && dir="$ROOT/build/$preset"
  cmake --build "$dir" -j "$JOBS" "$@"
}

# Build the content pack into content/build/pack (incremental).
build_content() {
  if [ -x "$ROOT/content/build.sh" ]; then
    "$ROOT/content/build.sh"
  fi
}
