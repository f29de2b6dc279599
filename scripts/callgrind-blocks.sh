#!/usr/bin/env bash
# Instructions per processor block call under callgrind, for the block benchmarks
# (docs/benchmarks.md): BM_ProcessBlockHexa at 64 and 512 samples and BM_ModeBlock in
# each mode at 64 and 512. Only the processor's processBlock is collected; the calls are
# counted from its calls into the engine's processBlock (one per block), so the
# number of calls the benchmark makes does not matter. Each benchmark runs a fixed number of
# blocks (VYK_BENCH_ITERATIONS, 3000 unless set; 0 lets the benchmark library choose, as
# the figures before this count was fixed did), so a figure is the same in every run (the
# Hexa mode's random walk, seeded anew each run, moves its figures by a few instructions),
# and the counts do not depend on the machine's load.
#   scripts/callgrind-blocks.sh [BENCH_BINARY] [OUT_DIR] [FILTER_REGEX]
# prints "benchmark instructions calls instructions-per-call" per benchmark.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bench="${1:-${VYK_BUILD_DIR:-$root/build}/bench/vyk_bench}"
out="${2:-$(mktemp -d)}"
only="${3:-.}"
mkdir -p "$out"
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }
[ -x "$bench" ] || { echo "no benchmark program at $bench (build with -DVYK_BUILD_BENCH=ON)" >&2; exit 1; }

fn='VykmarQuill2_freeAudioProcessor::processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&)'
export VYK_BENCH_ITERATIONS="${VYK_BENCH_ITERATIONS:-3000}"
suffix='$'
[ "$VYK_BENCH_ITERATIONS" -gt 0 ] && suffix="/iterations:$VYK_BENCH_ITERATIONS\$"
filters=("BM_ProcessBlockHexa/64$suffix" "BM_ProcessBlockHexa/512$suffix")
for b in 64 512; do
  for m in 0 1 2 3 4 5; do filters+=("BM_ModeBlock/mode:$m/block:$b$suffix"); done
done

# Sums the calls from the processor's processBlock into the engine's processBlock in a
# callgrind file (names are given once per id, later lines name the id alone).
count_calls() {
  awk '
    function nameOf(s,   id, rest) {
      id = s; sub(/\).*/, "", id); sub(/^\(/, "", id)
      rest = s; sub(/^\([0-9]+\) ?/, "", rest)
      if (rest != "") names[id] = rest
      return names[id]
    }
    /^fn=/  { cur = nameOf(substr($0, 4)); pending = ""; next }
    /^cfn=/ { pending = nameOf(substr($0, 5)); next }
    /^calls=/ {
      if (cur == "VykmarQuill2_freeAudioProcessor::processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&)" \
          && index(pending, "VykMarq2_MainEngine::processBlock(") == 1) {
        split($1, a, "="); total += a[2]
      }
      pending = ""
    }
    END { print total + 0 }' "$1"
}

for f in "${filters[@]}"; do
  [[ "$f" =~ $only ]] || continue
  name=$(echo "$f" | sed 's#/iterations:.*##' | tr -d '$' | tr '/:' '__')
  valgrind --tool=callgrind --callgrind-out-file="$out/$name.out" "--toggle-collect=$fn" \
    "$bench" --benchmark_filter="$f" >"$out/$name.log" 2>&1
  total=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$out/$name.log")
  calls=$(count_calls "$out/$name.out")
  echo "$name $total $calls $(awk -v t="$total" -v c="$calls" 'BEGIN { if (c > 0) printf "%.0f", t / c; else print "-" }')"
done
