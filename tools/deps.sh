#!/bin/sh
# Installs the Debian packages the build, the data generator and the tests need,
# but only those that are missing.
set -eu
PACKAGES="build-essential cmake pkg-config python3
liballegro5-dev liballegro-acodec5-dev liballegro-audio5-dev liballegro-image5-dev
liballegro-ttf5-dev liballegro-dialog5-dev libcurl4-openssl-dev libvorbis-dev
libgtest-dev libbenchmark-dev clang libclang-rt-14-dev clang-format
libx11-dev xvfb xauth xdotool x11-utils scowl fonts-dejavu-core fonts-roboto-unhinted libsqlite3-dev locales-all openssl"
missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
