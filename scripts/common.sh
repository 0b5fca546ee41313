# Shared by run.sh and test.sh: install the Debian packages that are missing, then build.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}

BUILD_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-webengine-dev qt6-webengine-dev-tools
    libgl-dev libsqlite3-dev zlib1g-dev libqt6svg6 fonts-noto-color-emoji
    libx11-dev libx11-xcb-dev libxtst-dev libxcb1-dev libxcb-xfixes0-dev libxcb-xtest0-dev
    libxcb-keysyms1-dev libxkbcommon-dev libxkbcommon-x11-dev
)
# clang with its sanitizer and libFuzzer runtimes, for the fuzz targets (scripts/fuzz.sh)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
TEST_PACKAGES=(xvfb openbox xclip xdotool x11-utils imagemagick python3 python3-tk pcmanfm openssl
    dbus python3-pyatspi at-spi2-core desktop-file-utils appstream groff-base dpkg-dev file)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root apt-get update -qq
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

build_project() {
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$BUILD_DIR" -j "$(nproc)"
}
