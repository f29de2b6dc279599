#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the GUI tests need
# (scripts/packages.sh lists them), through sudo unless run as root.
# Idempotent: installs only what is missing and stays quiet otherwise.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/packages.sh"

mapfile -t missing < <(missing_packages "${build_packages[@]}" "${test_packages[@]}")

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  # jackd2 asks whether to allow real-time scheduling; the default (no) is fine here.
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
