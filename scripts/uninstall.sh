#!/usr/bin/env bash
# Removes what scripts/install.sh installed with the same --prefix (and DESTDIR): the
# VST3 and LV2 bundles and the standalone program. Other plug-ins in those folders,
# and the folders themselves, stay. It needs no build tree; while the build tree is
# there, the folders its VYK_INSTALL_<VST3|LV2|BIN>_DIR set are taken too.
#
#   --prefix DIR   the prefix the plug-ins were installed under (default: home folder)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VYK_BUILD_DIR:-$root/build}"
prefix="${HOME:?HOME is not set}"

while [ $# -gt 0 ]; do
  case "$1" in
    --prefix) prefix="${2:?--prefix needs a folder}"; shift 2 ;;
    --prefix=*) prefix="${1#--prefix=}"; shift ;;
    -h|--help) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 0 ;;
    *) echo "uninstall: unknown argument '$1' (see --help)" >&2; exit 2 ;;
  esac
done

script="$root/cmake/VykUninstallPlugins.cmake"
if [ -f "$build/vyk_uninstall.cmake" ]; then script="$build/vyk_uninstall.cmake"; fi
cmake -DCMAKE_INSTALL_PREFIX="$prefix" -P "$script"
