#!/usr/bin/env bash
# Builds the concurrency stress test with ThreadSanitizer in its own build folder
# (build-tsan) and runs it: a message thread changes parameters, switches snapshots and
# modes, edits the rack order and scale map and loads states while an audio thread
# plays. Any data race report fails the run.
#   VYK_STRESS_SECONDS  length of the stress run (default 10)
#   VYK_TSAN_BUILD_DIR  build folder (default <repo>/build-tsan)
#   VYK_JOBS            compile jobs (default: all cores)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VYK_TSAN_BUILD_DIR:-$root/build-tsan}"
jobs="${VYK_JOBS:-$(nproc)}"

if command -v ccache >/dev/null; then
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
  export CCACHE_BASEDIR="$root"
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-time_macros,include_file_mtime,include_file_ctime}"
fi

flags="-fsanitize=thread -fno-omit-frame-pointer -O1 -g"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" \
  -DVYK_BUILD_BENCH=OFF -DVYK_BUILD_HOST_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "$jobs" --target vyk_tests_concurrency

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
export VYK_STRESS_SECONDS="${VYK_STRESS_SECONDS:-10}"
run=("$build/tests/rt/vyk_tests_concurrency")
if command -v xvfb-run >/dev/null; then run=(xvfb-run -a "${run[@]}"); fi
"${run[@]}"
