#!/usr/bin/env bash
# Checks that every C++ file of the tree is formatted as .clang-format says (tables kept one row
# a line are fenced with "// clang-format off" and "// clang-format on"). Prints the places that
# differ and exits 1 when there are any; formats nothing. To mend: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format > /dev/null || { echo "check-format.sh: clang-format is missing (scripts/install-deps.sh installs it)" >&2; exit 2; }
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
echo "check-format.sh: every C++ file is formatted"
