#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the GUI tests need.
# Idempotent: installs only what is missing and stays quiet otherwise.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git patch
  juce-modules-source
  libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev
  libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev libgl-dev
  libcurl4-gnutls-dev
  libexpat1-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth
  liblilv-dev lv2-dev sordi
  x42-plugins qmidiarp
  lilv-utils unzip xdotool
  clang-format-14
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
