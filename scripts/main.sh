#!/usr/bin/env bash
# Sets everything up, builds, and renders the default state for four bars at 120 BPM.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VYK_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
mkdir -p "$root/out"
"$build/tools/vyk_render" --bpm 120 --bars 4 --out "$root/out/default.mid" --events "$root/out/default.txt"
echo "event list: $root/out/default.txt"
echo "plug-ins:   $build/VykMarquill2_artefacts/RelWithDebInfo/{VST3,LV2,Standalone}"
