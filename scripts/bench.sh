#!/usr/bin/env bash
# Builds and runs the benchmarks: the block call per sequencer mode (vyk_bench) and,
# in the same run and units, the LV2 reference peers (x42 stepseq, qmidiarp) next to
# this plug-in's LV2 (vyk_bench_peers), the lilv comparison with x42 stepseq and
# qmidiarp's sequencer (vyk_bench_lv2_peers), and the VST3 through the framework's VST3 hosting
# (vyk_bench_vst3: instance creation, the second while the first is alive among them). Extra arguments go to the block benchmarks, e.g.
#   ./scripts/bench.sh --benchmark_min_time=0.5
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VYK_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DVYK_BUILD_BENCH=ON -DVYK_BUILD_PEER_BENCH=ON >/dev/null
"$root/scripts/build.sh" --target vyk_bench vyk_bench_peers vyk_bench_lv2_peers vyk_bench_vst3

run=()
if command -v xvfb-run >/dev/null; then run=(xvfb-run -a); fi
echo "== VYK-Marquill2_free, block call of the processor (full rack, four modulation units)"
"${run[@]}" "$build/bench/vyk_bench" --benchmark_filter=BM_ModeBlock "$@"
echo
echo "== The open editor at rest: message-thread CPU and paints per second (0: processor alone, 1: editor open)"
"${run[@]}" "$build/bench/vyk_bench" --benchmark_filter=BM_IdleEditor
echo
echo "== LV2 peers and this plug-in's LV2, through the same hosting"
"${run[@]}" "$build/bench/peers/vyk_bench_peers" "$@" 2> >(grep -v "lilv_world_add_plugin" >&2)
echo
echo "== This plug-in's LV2, x42 stepseq and qmidiarp's sequencer in one lilv host, interleaved block by block (medians)"
"$build/bench/lv2/vyk_bench_lv2_peers" "$@"
echo
echo "== This plug-in's VST3 through the framework's VST3 hosting (instances, idle, MIDI flood)"
"${run[@]}" "$build/bench/vst3/vyk_bench_vst3"
