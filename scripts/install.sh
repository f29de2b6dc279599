#!/usr/bin/env bash
# Builds the plug-ins and installs them for the current user, no root needed: the VST3
# bundle into ~/.vst3, the LV2 bundle into ~/.lv2 and the standalone program into
# ~/.local/bin. Installing again replaces the earlier bundles whole. It installs no
# Debian package: when one the build needs is missing, it says which and stops.
#
#   --prefix DIR   install under DIR (other than the home folder) instead:
#                  DIR/lib/vst3, DIR/lib/lv2, DIR/bin
#                  (DESTDIR stages such an install as usual)
#   --no-build     install what the build tree already holds
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VYK_BUILD_DIR:-$root/build}"
prefix="${HOME:?HOME is not set}"
run_build=1

while [ $# -gt 0 ]; do
  case "$1" in
    --prefix) prefix="${2:?--prefix needs a folder}"; shift 2 ;;
    --prefix=*) prefix="${1#--prefix=}"; shift ;;
    --no-build) run_build=0; shift ;;
    -h|--help) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 0 ;;
    *) echo "install: unknown argument '$1' (see --help)" >&2; exit 2 ;;
  esac
done

if [ "$run_build" -eq 1 ]; then
  if command -v dpkg-query >/dev/null; then
    . "$root/scripts/packages.sh"
    mapfile -t missing < <(missing_packages "${build_packages[@]}")
    if [ ${#missing[@]} -gt 0 ]; then
      echo "install: the build needs these Debian packages: ${missing[*]} (sudo apt-get install ${missing[*]}, or scripts/setup.sh)" >&2
      exit 1
    fi
    # The tests and benchmarks are left out of the build while a package they need is
    # missing (scripts/build.sh alone builds them again).
    if [ -n "$(missing_packages "${test_packages[@]}")" ]; then export VYK_BUILD_TESTS=OFF; fi
  fi
  "$root/scripts/build.sh" --target VykMarquill2_VST3 VykMarquill2_LV2 VykMarquill2_Standalone
fi
cmake --install "$build" --component plugins --prefix "$prefix"
