#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the player and the tests need. Idempotent: only missing
# packages are installed, so a second run costs a few dpkg queries.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config ninja-build git libgtest-dev libgmock-dev libbenchmark-dev
  libegl-dev libgles-dev libgl1-mesa-dri libegl-mesa0 libsdl2-dev xvfb xauth
  libfreetype-dev libharfbuzz-dev libfontconfig-dev fonts-dejavu-core fonts-noto-cjk
  libspng-dev libturbojpeg0-dev libpng-dev libwebp-dev zlib1g-dev libzip-dev zipcmp zipmerge ziptool
  libopenal-dev libsndfile1-dev libvorbis-dev libmpg123-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libvlc-dev libvlc-bin vlc-plugin-base ffmpeg
  libcurl4-openssl-dev libssl-dev libcpp-httplib-dev openssl curl
  python3
  libmsgpack-cxx-dev nlohmann-json3-dev libpugixml-dev libutf8proc-dev libtsl-ordered-map-dev
  clang clang-format libclang-rt-14-dev libstb-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "setup: installing ${missing[*]}"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
