#!/usr/bin/env bash
# Installs what is missing, builds everything, cross-compiles the portable core and
# the win32 backend with mingw-w64 and runs its checks under Wine, builds the 32-bit
# client and both installers and checks them, builds all four again in another
# folder and compares the bytes, installs, runs and uninstalls the
# 64-bit ones under Wine, runs every fuzz
# target for a short time, builds and runs the tests (all but the window tests) under
# AddressSanitizer and UndefinedBehaviorSanitizer, then runs every test through ctest
# (last, so its summary closes the output).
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
# The WinHTTP client's checks talk to a reference node with failure switches.
check_log="$(pwd)/build/mingw/http-check-node.jsonl"
rm -f "$check_log"
build/dev/server/zelqon-refnode --config tests/win32/http-check-node.json --deploy deploy/demo.ini \
  --port "${ZQ_CHECK_PORT:-18380}" --log "$check_log" >/dev/null 2>&1 &
check_node=$!
sleep 0.5
ZQ_CHECK_NODE="127.0.0.1:${ZQ_CHECK_PORT:-18380}" ZQ_CHECK_NODE_LOG="Z:$check_log" \
  env -u DISPLAY /usr/lib/wine/wine64 build/mingw/tests/win32/zq_win32_checks.exe || { kill $check_node; exit 1; }
kill $check_node 2>/dev/null || true
unset WINEPREFIX

echo "== native front-end checks and the Windows client end to end under Wine (fresh prefix, Xvfb)"
# wineserver -w: the prefix's server ends (and saves it) while the display is still there.
xvfb-run -a -s "-screen 0 1280x800x24" env WINEPREFIX="$(pwd)/build/mingw/winui-prefix" WINEDEBUG=-all \
  bash -c '/usr/lib/wine/wine64 build/mingw/tests/winui/zq_winui_checks.exe; rc=$?; /usr/lib/wine/wineserver -w; exit $rc'
rm -rf build/mingw/winui-prefix
bash scripts/windows-e2e.sh build/windows-e2e

echo "== 32-bit client, both installers, all four checked without running them (import tables) (scripts/build-windows.sh)"
ZQ_SKIP_DEPS=1 bash scripts/build-windows.sh
echo "== the same bytes from a second build of the sources in another folder (scripts/check-reproducible.sh)"
bash scripts/check-reproducible.sh
echo "== the 64-bit installer and the installed client under Wine (scripts/windows-setup-e2e.sh)"
bash scripts/windows-setup-e2e.sh build/windows-setup-e2e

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
