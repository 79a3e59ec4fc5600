#!/usr/bin/env bash
# Installs what is missing, then checks everything:
#  - one native build (clang, AddressSanitizer, UndefinedBehaviorSanitizer and
#    libFuzzer's coverage) makes every native program: the Linux client, every
#    test program, the reference node, the benchmarks and the fuzz targets. Each
#    is compiled once; the build runs beside the Windows steps, which mostly wait
#    on Wine.
#  - the portable core and the win32 backend cross-compiled with mingw-w64, and
#    their checks under Wine; the native front-end's checks, the fit of every
#    native window's captions at three DPIs on two screens, and the client end to
#    end under Wine (the Qt windows' fit is among the window tests);
#  - an operator's installers (own settings, version, name, icon) and the demo's
#    32-bit client and both installers, signed with a throw-away certificate,
#    every signature verified; all four built again in another folder and compared
#    byte for byte; the 64-bit installer installed, upgraded and uninstalled under Wine;
#  - every fuzz target for a short time, then every test through ctest (its summary
#    closes the output).
# The libraries and check programs are compiled as unity builds (several sources
# per compiler run). The time of each step is printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

run_started=$SECONDS
step_names=()
step_seconds=()
step_started=$SECONDS
step_name=""
# step NAME: ends the step before (its time is kept) and starts NAME.
step() {
  if [ -n "$step_name" ]; then
    step_names+=("$step_name")
    step_seconds+=($((SECONDS - step_started)))
  fi
  step_name="$1"
  step_started=$SECONDS
  [ -z "$step_name" ] || echo "== $step_name"
}
print_step_times() {
  step ""
  echo "== step times"
  for i in "${!step_names[@]}"; do
    printf '%5d s  %s\n' "${step_seconds[$i]}" "${step_names[$i]}"
  done
  printf '%5d s  in all\n' $((SECONDS - run_started))
}
asan_build=""
on_exit() {
  [ -z "$asan_build" ] || kill "$asan_build" 2>/dev/null || true
  print_step_times
}
trap on_exit EXIT

step "packages"
bash scripts/install-deps.sh

# Reuse earlier compilations of the same sources, wherever the checkout lies.
if command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR="$(pwd)" CCACHE_NOHASHDIR=true
  # The precompiled headers of the test programs: their hits need these.
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
fi

jobs=$(nproc)
# What the Windows steps need from the native build comes first; the rest of it
# is built beside them. Its tests run at the end.
native=build/asan
step "native build: the reference node and the settings checker"
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs" --target zelqon-refnode zq-check-deployment
export ZQ_REFNODE="$(pwd)/$native/server/zelqon-refnode" ZQ_CHECK_DEPLOYMENT="$(pwd)/$native/tools/zq-check-deployment"
asan_log="$(pwd)/build/asan-build.log"
cmake --build --preset asan -j"$jobs" >"$asan_log" 2>&1 &
asan_build=$!

step "mingw-w64 cross-build of the portable core and the win32 backend"
cmake --preset mingw >/dev/null
cmake --build --preset mingw -j"$jobs"
echo "cross-build OK"

step "win32 backend checks under Wine (calls Wine does not implement are reported, not failed)"
export WINEPREFIX="${ZQ_WINEPREFIX:-$(pwd)/build/wineprefix}" WINEDEBUG=-all
# The WinHTTP client's checks talk to a reference node with failure switches.
check_log="$(pwd)/build/mingw/http-check-node.jsonl"
rm -f "$check_log"
"$ZQ_REFNODE" --config tests/win32/http-check-node.json --deploy deploy/demo.ini \
  --port "${ZQ_CHECK_PORT:-18380}" --log "$check_log" >/dev/null 2>&1 &
check_node=$!
sleep 0.5
ZQ_CHECK_NODE="127.0.0.1:${ZQ_CHECK_PORT:-18380}" ZQ_CHECK_NODE_LOG="Z:$check_log" \
  env -u DISPLAY /usr/lib/wine/wine64 build/mingw/tests/win32/zq_win32_checks.exe || { kill $check_node; exit 1; }
kill $check_node 2>/dev/null || true
unset WINEPREFIX

step "native front-end checks and the Windows client end to end under Wine (fresh prefix, Xvfb)"
# wineserver -w: the prefix's server ends (and saves it) while the display is still there.
xvfb-run -a -s "-screen 0 1280x800x24" env WINEPREFIX="$(pwd)/build/mingw/winui-prefix" WINEDEBUG=-all \
  bash -c '/usr/lib/wine/wine64 build/mingw/tests/winui/zq_winui_checks.exe; rc=$?; /usr/lib/wine/wineserver -w; exit $rc'
rm -rf build/mingw/winui-prefix
bash scripts/windows-e2e.sh build/windows-e2e

step "every native window in three languages at 96, 120 and 144 DPI on 1280x720 and 1920x1080: captions fit their controls, windows their screen (scripts/window-pictures-windows.sh)"
bash scripts/window-pictures-windows.sh --check build/window-pictures/windows

step "the signing rules: time stamps, and the password out of every program's environment (scripts/check-signing-rules.sh)"
bash scripts/check-signing-rules.sh
step "the operator's build: its settings checked, its version, name and icon, signed (scripts/check-operator-build.sh)"
bash scripts/check-operator-build.sh build/operator-check
step "32-bit client, both installers, all four checked without running them (import tables), signed with the throw-away certificate and every signature verified (scripts/build-windows.sh)"
ZQ_SKIP_DEPS=1 ZQ_SIGN_PKCS12="$(pwd)/build/operator-check/signing.p12" ZQ_SIGN_PASSWORD=throwaway \
  ZQ_SIGN_VERIFY_CAFILE="$(pwd)/build/operator-check/signing.pem" bash scripts/build-windows.sh
step "the same bytes from a second build of the sources in another folder (scripts/check-reproducible.sh)"
ZQ_SIGN_PKCS12="$(pwd)/build/operator-check/signing.p12" ZQ_SIGN_PASSWORD=throwaway \
  ZQ_SIGN_VERIFY_CAFILE="$(pwd)/build/operator-check/signing.pem" bash scripts/check-reproducible.sh
step "the 64-bit installer and the installed client under Wine (scripts/windows-setup-e2e.sh)"
bash scripts/windows-setup-e2e.sh build/windows-setup-e2e

step "the rest of the native build (beside the Windows steps)"
if ! wait "$asan_build"; then
  asan_build=""
  tail -n 60 "$asan_log"
  echo "the native build FAILED (whole log: $asan_log)"
  exit 1
fi
asan_build=""
tail -n 1 "$asan_log"

step "fuzz targets, ${ZQ_FUZZ_SECONDS:-15} s each (scripts/run-fuzz.sh)"
ZQ_FUZZ_PRESET=asan bash scripts/run-fuzz.sh "${ZQ_FUZZ_SECONDS:-15}"

step "every test under AddressSanitizer and UndefinedBehaviorSanitizer"
# Tests that open windows run offscreen; nothing needs a display.
QT_QPA_PLATFORM=offscreen ctest --preset asan
