#!/usr/bin/env bash
# The cut-quality tables: every recording of the set, the ten-minute one included, cut
# without a model and with the careful fake model, scored per recording kind.
# Usage: scripts/bench/cut_quality.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="${1:-$root/build}"
cmake --build "$build" --target cut_quality_tests >/dev/null
SNIPORA_CUT_QUALITY=full SNIPORA_BUILD_DIR="$build" "$build/tests/cut_quality/cut_quality_tests" \
  | grep -E '^(With|\|)'
