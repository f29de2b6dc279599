# The Debian 12 packages this checkout uses, sourced by scripts/setup.sh and
# scripts/install.sh.

# What building the plug-ins needs (scripts/install.sh asks for these and no more).
build_packages=(
  build-essential cmake ninja-build pkg-config patch
  juce-modules-source
  libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev
  libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev libgl-dev
  libcurl4-gnutls-dev
  libexpat1-dev
)

# What the tests, the benchmarks, the format check and the README's jalv try-out need
# beside them (and ccache, which makes rebuilds quick).
test_packages=(
  ccache git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth
  liblilv-dev lv2-dev sordi
  x42-plugins qmidiarp
  lilv-utils unzip xdotool
  clang-format-14
  jalv jackd2
)

# Prints those of the given packages that are not installed, one a line.
missing_packages() {
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      echo "$p"
    fi
  done
}
