#!/usr/bin/env bash
# Configures and builds everything (plug-ins, headless host, tests, benchmarks).
# VYK_BUILD_TESTS=OFF leaves the tests and benchmarks out (scripts/install.sh does when
# a package they need is missing).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VYK_BUILD_DIR:-$root/build}"
jobs="${VYK_JOBS:-$(nproc)}"
tests="${VYK_BUILD_TESTS:-ON}"

if command -v ccache >/dev/null; then
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
  export CCACHE_BASEDIR="$root"
  export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-time_macros,include_file_mtime,include_file_ctime}"
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1" \
  -DVYK_BUILD_TESTS="$tests" -DVYK_BUILD_BENCH="$tests" >/dev/null
cmake --build "$build" --parallel "$jobs" "$@"
