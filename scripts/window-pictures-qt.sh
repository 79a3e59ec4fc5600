#!/usr/bin/env bash
# Pictures of every window of the Linux (Qt) client in the three languages, as
# the client shows them (its skin and font), into OUT_DIR/<window>-<language>.png.
#   scripts/window-pictures-qt.sh OUT_DIR
# Builds the window tests (dev preset) when needed; offscreen, no display needed.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 1 ] || { echo "usage: $0 OUT_DIR" >&2; exit 2; }
out=$(realpath -m "$1")
mkdir -p "$out"
if [ ! -f build/dev/CMakeCache.txt ]; then cmake --preset dev >/dev/null; fi
cmake --build --preset dev --target test_ui -j "${ZQ_BUILD_JOBS:-2}" >/dev/null
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! ZQ_WINDOW_PICTURES="$out" ZQ_SOURCE_DIR="$PWD" \
  build/dev/tests/test_ui --gtest_filter='WindowPictures.*' >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
echo "qt window pictures: $(find "$out" -maxdepth 1 -name '*.png' | wc -l) in $out"
