#!/usr/bin/env bash
# Installs what is missing, builds everything, cross-compiles the portable core and
# the win32 backend with mingw-w64 and runs its checks under Wine, then runs every
# test through ctest (last, so its summary closes the output).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# Reuse earlier compilations of the same sources, wherever the checkout lies.
if command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR="$(pwd)" CCACHE_NOHASHDIR=true
fi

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

echo "== all tests"
# Tests that open windows run offscreen; nothing needs a display.
export QT_QPA_PLATFORM=offscreen
ctest --preset dev
