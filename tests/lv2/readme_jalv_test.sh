#!/usr/bin/env bash
# Runs the README's "Try it in jalv" block as printed, as a script, on a JACK dummy
# server of the test's own name, and reads the MIDI monitor the block starts: notes start
# within 5 s of the block's `play`, and after a `stop` every note that started ends and
# no new one starts. Skipped (exit 77) where jalv or JACK's tools are not installed, or
# where the plug-in is built with AddressSanitizer.
#   readme_jalv_test.sh <README.md> <built LV2 bundle>
set -euo pipefail
readme="$1"
bundle="$2"

for tool in jackd jack_wait jack_connect jack_transport jack_midi_dump; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed (apt-get install jackd2)"; exit 77; }
done
command -v jalv >/dev/null || { echo "skipped: jalv is not installed (apt-get install jalv)"; exit 77; }
# A plug-in built with AddressSanitizer (scripts/asan.sh) loads only into a program whose
# first library is the sanitizer's runtime, which jalv's is not; the sanitizer suite
# plays the LV2 in its own host tests.
if readelf -d "$bundle"/*.so 2>/dev/null | grep -q 'NEEDED.*libasan'; then
  echo "skipped: the plug-in is built with AddressSanitizer, which jalv cannot load"
  exit 77
fi
# A JACK server maps about 110 MB of shared memory and dies of SIGBUS where /dev/shm
# cannot hold it (a container's 64 MB, unless started with a larger --shm-size).
shm_kb="$(df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')"
if [ "${shm_kb:-0}" -lt 262144 ]; then
  echo "skipped: /dev/shm has ${shm_kb:-no} KB free, a JACK server needs about 110 MB there"
  exit 77
fi

fail() { echo "FAIL: $*" >&2; exit 1; }

# One run at a time for this user (another checkout's suite may run it too), on a server
# of a fixed name: JACK keeps a slot for each server name in a small table (eight) and
# frees a dead server's slot only for a server of the same name, so servers named anew in
# each run that did not end cleanly would use the table up.
server="vyk-readme-jalv"
exec 9>"${TMPDIR:-/tmp}/vyk-readme-jalv-$(id -u).lock"
flock -w 240 9 || fail "another run of this test held its lock for 240 s"

# What the block started: every process that carries the server's name (jackd leaves the
# block's session for one of its own).
started() {
  local f
  for f in /proc/[0-9]*/environ; do
    if grep -qzxF "JACK_DEFAULT_SERVER=$server" "$f" 2>/dev/null; then
      f="${f#/proc/}"
      echo "${f%/environ}"
    fi
  done
}
# Ends the given processes: SIGTERM, and after 20 s SIGKILL.
end_them() {
  local p alive
  [ $# -gt 0 ] || return 0
  kill -TERM "$@" 2>/dev/null || true
  for _ in $(seq 200); do
    alive=0
    for p; do kill -0 "$p" 2>/dev/null && alive=1; done
    [ "$alive" -eq 1 ] || return 0
    sleep 0.1
  done
  kill -KILL "$@" 2>/dev/null || true
}
# Ends the clients, then the server (which then leaves JACK's shared memory as it found
# it), and removes the semaphores JACK leaves behind for the server's clients.
end_all() {
  local p jackd=() clients=()
  for p in $(started); do
    if [ "$(cat "/proc/$p/comm" 2>/dev/null)" = jackd ]; then jackd+=("$p"); else clients+=("$p"); fi
  done
  end_them "${clients[@]}"
  end_them "${jackd[@]}"
  rm -f /dev/shm/jack_sem."$(id -u)_${server}"_*
}

tmp="$(mktemp -d)"
trap 'end_all; rm -rf "$tmp"' EXIT
end_all # what an earlier run that was itself ended left

# The block: the first indented lines after the paragraph that introduces it.
awk '/^Try it in jalv/ { found = 1; next }
     found && /^    / { print substr($0, 5); inblock = 1; next }
     found && inblock { exit }' "$readme" >"$tmp/block.sh"
[ -s "$tmp/block.sh" ] || fail "no jalv block found in $readme"
grep -q 'jack_transport' "$tmp/block.sh" || fail "the jalv block starts no transport"

# The block reads the bundle under the checkout's build folder; a folder that looks
# like one holds the bundle built here (whatever build folder this is).
lv2dir="$tmp/checkout/build/VykMarquill2_artefacts/RelWithDebInfo"
mkdir -p "$lv2dir"
ln -s "$(cd "$(dirname "$bundle")" && pwd)" "$lv2dir/LV2"

# The server's name (the clients follow JACK_DEFAULT_SERVER), a home with no JACK or
# LV2 settings, and no client that starts a server by itself: the block has to wait for
# its own.
export JACK_DEFAULT_SERVER="$server"
export JACK_NO_START_SERVER=1
export HOME="$tmp/home"
mkdir -p "$HOME"
unset LV2_PATH

# What the block prints: the monitor's lines go to standard output, and so they are kept
# apart from the server's complaints (late clients on a loaded machine), which go to
# standard error and could otherwise land inside a monitor line.
out="$tmp/out.txt"
(set +e; cd "$tmp/checkout" || exit; bash "$tmp/block.sh"; echo $? >"$tmp/status") \
  >"$out" 2>"$tmp/err.txt" </dev/null &

# The monitor's events, one a line: "<channel> <key> on|off". It prints a note-on as
# "<time>: 9n kk vv note on ..." (velocity above 0) and a note-off as "8n kk vv note off"
# or "9n kk 00 ..."; jalv's prompt ("> ") may stand before one.
events() {
  sed -nE 's/.*[0-9]+: ([89])([0-9a-f]) ([0-9a-f]{2}) ([0-9a-f]{2}) note o.*/\1 \2 \3 \4/p' "$out" |
    awk '{ print $2, $3, ($1 == "9" && $4 != "00") ? "on" : "off" }'
}
note_ons() { events | grep -c ' on$' || true; }
# Notes started and not yet ended.
open_notes() {
  events | awk '$3 == "on" { on[$1 " " $2]++ } $3 == "off" && on[$1 " " $2] > 0 { on[$1 " " $2]-- }
                END { n = 0; for (k in on) n += on[k]; print n }'
}
show() {
  echo "--- block:"; cat "$tmp/block.sh"
  echo "--- its standard output:"; cat "$out"
  echo "--- its standard error:"; grep -v 'XRun\|Process error' "$tmp/err.txt" || true
}

# The block ends once it has started the transport; a loaded machine may take long to
# start the server and load the plug-in.
for _ in $(seq 1200); do
  [ ! -s "$tmp/status" ] || break
  sleep 0.1
done
[ -s "$tmp/status" ] || { show; fail "the block did not end within 120 s"; }
[ "$(cat "$tmp/status")" = 0 ] || { show; fail "the block failed (exit status $(cat "$tmp/status"))"; }

played=0
for _ in $(seq 50); do
  played="$(note_ons)"
  [ "$played" -ge 4 ] && break
  sleep 0.1
done
[ "$played" -ge 1 ] || { show; fail "no note started within 5 s of the transport's start"; }

echo stop | jack_transport >/dev/null
left=1
for _ in $(seq 100); do
  left="$(open_notes)"
  [ "$left" -eq 0 ] && break
  sleep 0.1
done
[ "$left" -eq 0 ] || { show; fail "$left notes still sound 10 s after the transport stopped"; }
stopped="$(note_ons)"
sleep 1
[ "$(note_ons)" -eq "$stopped" ] || { show; fail "notes started after the transport stopped"; }

echo "jalv block: $stopped notes played and ended ($played within 5 s of the start)"
