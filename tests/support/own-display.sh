#!/usr/bin/env bash
# Runs a command on an X display of its own (a fresh Xvfb), so that test programs run in
# parallel never see each other's windows, pointer moves, menus or keyboard focus.
set -u
coproc XVFB { exec Xvfb -displayfd 1 -screen 0 1600x1200x24 -nolisten tcp 2>/dev/null; }
xvfb_pid=$XVFB_PID
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null' EXIT
if ! read -r -t 30 number <&"${XVFB[0]}"; then
  echo "own-display: Xvfb did not start" >&2
  exit 1
fi
DISPLAY=":$number" "$@"
