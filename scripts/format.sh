#!/usr/bin/env bash
# clang-format over every C++ source of the project: `--check` fails on any file that differs from
# .clang-format (the test run uses it), without arguments the files are rewritten in place.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(find src tests apps bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run --Werror "${files[@]}"
else
  clang-format -i "${files[@]}"
fi
