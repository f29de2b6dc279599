#!/usr/bin/env bash
# Builds everything with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer in
# its own build folder (build-asan) and runs the whole test suite there under Xvfb. It is
# a debug build, so the framework's assertions and its leaked-object detector are on: an
# assertion or a leaked object counts as a finding too. Any finding fails the run.
#   VYK_ASAN_BUILD_DIR  build folder (default <repo>/build-asan)
#   VYK_JOBS            compile and test jobs (default: all cores)
# Further arguments go to ctest, e.g. -R Routing or -E SomeSlowTest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VYK_ASAN_BUILD_DIR:-$root/build-asan}"
jobs="${VYK_JOBS:-$(nproc)}"

if command -v ccache >/dev/null; then
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
  export CCACHE_BASEDIR="$root"
  export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-time_macros,include_file_mtime,include_file_ctime}"
fi

sanitizers="-fsanitize=address,undefined"
flags="$sanitizers -fno-omit-frame-pointer -g"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="$flags" -DCMAKE_C_FLAGS_DEBUG="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers" \
  -DCMAKE_MODULE_LINKER_FLAGS="$sanitizers" -DVYK_BUILD_BENCH=OFF >/dev/null
# The build runs the framework's plug-in helpers and lists the tests of each program;
# leaks at their exit are not ours to judge there.
ASAN_OPTIONS=detect_leaks=0 cmake --build "$build" --parallel "$jobs"

# Only third-party frames are suppressed (scripts/lsan.supp and scripts/ubsan.supp say why).
# intercept_tls_get_addr=0: the runtime's record of dynamic thread-local blocks goes
# stale when a host test unloads a plug-in library, and the leak check at exit then
# crashes reading it ("Tracer caught signal 11", seen in vyk_install). Without the record,
# dynamic TLS is not scanned for pointers: that can only add leak reports, never hide one.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:intercept_tls_get_addr=0 ${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0 ${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$root/scripts/ubsan.supp ${UBSAN_OPTIONS:-}"

cd "$build"
status=0
run=(ctest --output-on-failure --timeout 600 -j "$jobs" "$@")
if command -v xvfb-run >/dev/null; then run=(xvfb-run -a -s "-screen 0 1600x1200x24" "${run[@]}"); fi
"${run[@]}" || status=$?

# Framework assertions and leak reports do not end a test program: find them in the log.
log="$build/Testing/Temporary/LastTest.log"
if [ -f "$log" ] && grep -nE "JUCE Assertion failure|Leaked objects detected" "$log"; then
  echo "asan.sh: framework assertions or leaked objects in $log" >&2
  status=1
fi
exit "$status"
