#!/usr/bin/env bash
# Formats our C++ sources with clang-format in the house style (.clang-format).
# Generated data (the icon table) is left alone. With --check it changes nothing and
# fails when a file is not formatted.
set -euo pipefail
cd "$(dirname "$0")/.."
tool="$(command -v clang-format-14 || command -v clang-format || true)"
if [ -z "$tool" ]; then
  echo "format: clang-format not found (scripts/setup.sh installs clang-format-14)" >&2
  exit 1
fi
mapfile -t files < <(git ls-files '*.h' '*.cpp' | grep -v -e '^gui/lookandfeel/VectorIconData.h$')
if [ "${1:-}" = "--check" ]; then
  "$tool" --dry-run --Werror "${files[@]}"
else
  "$tool" -i "${files[@]}"
fi
