#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the running program need.
# Idempotent: only missing packages are fetched, and it stays quiet when all are present.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-multimedia-dev qt6-svg-dev libqt6svg6 libqt6opengl6-dev
  libtinyxml-dev libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  # run
  ffmpeg qt6-qpa-plugins qt6-image-formats-plugins
  libqt6multimedia6 qml6-module-qtmultimedia
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly
  fonts-dejavu-core
  # tests and screenshots (openbox and xdotool: the window under a real window manager;
  # dbus-daemon: buses of the tests' own for the desktop's services; appstream and
  # desktop-file-utils: the validators of the metainfo and the desktop entry;
  # shared-mime-info: the desktop's media types)
  xvfb xauth imagemagick x11-utils openbox xdotool dbus-daemon
  appstream desktop-file-utils shared-mime-info
  # GNU parallel: the library recipes spread shares of a list over processes and machines
  parallel
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
