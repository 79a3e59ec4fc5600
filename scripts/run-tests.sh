#!/usr/bin/env bash
# Installs what is missing, builds everything, cross-compiles the portable core and
# the win32 backend with mingw-w64 and runs its checks under Wine, runs every fuzz
# target for a short time, builds and runs the tests (all but the window tests) under
# AddressSanitizer and UndefinedBehaviorSanitizer, then runs every test through ctest
# (last, so its summary closes the output).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
cmake --preset dev >/dev/null
cmake --build --preset dev -j"$jobs"


echo "== mingw-w64 cross-build of the portable core and the win32 backend"
cmake --preset mingw >/dev/null
cmake --build --preset mingw -j"$jobs"
echo "cross-build OK"

echo "== win32 backend checks under Wine (calls Wine does not implement are reported, not failed)"
export WINEPREFIX="${ZQ_WINEPREFIX:-$(pwd)/build/wineprefix}" WINEDEBUG=-all
env -u DISPLAY /usr/lib/wine/wine64 build/mingw/tests/win32/zq_win32_checks.exe

echo "== fuzz targets, ${ZQ_FUZZ_SECONDS:-15} s each (scripts/run-fuzz.sh)"
bash scripts/run-fuzz.sh "${ZQ_FUZZ_SECONDS:-15}"

echo "== the tests but the window tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"
QT_QPA_PLATFORM=offscreen ctest --preset asan

echo "== all tests"
# Tests that open windows run offscreen; nothing needs a display.
export QT_QPA_PLATFORM=offscreen
ctest --preset dev
