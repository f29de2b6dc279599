#!/usr/bin/env bash
# Builds the plug-ins and installs them for the current user, no root needed: the VST3
# bundle into ~/.vst3, the LV2 bundle into ~/.lv2 and the standalone program into
# ~/.local/bin. Installing again replaces the earlier bundles whole.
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
  "$root/scripts/setup.sh"
  "$root/scripts/build.sh" --target VykMarquill2_VST3 VykMarquill2_LV2 VykMarquill2_Standalone
fi
cmake --install "$build" --component plugins --prefix "$prefix"
