#!/usr/bin/env bash
# Builds the Windows client on this Linux machine (mingw-w64 cross-builds) for
# 64-bit and 32-bit Windows, and its two installers (NSIS), and leaves in the
# output folder (dist/ unless --out is given):
#   zelqon-client-x64.exe, zelqon-client-x86.exe   the statically linked clients
#   setup-x64.exe, setup-x86.exe                     their installers
#   deployment.ini, routes.ini                       the deployment settings and route sets packed
# then checks the four programs without running them (scripts/check-windows-binaries.sh).
#
# Without options it is the demo build (deploy/demo.ini, deploy/routes.ini,
# version 2020.5). A service builds its own (docs/operator-build.md):
#   scripts/build-windows.sh --deployment FILE --routes FILE --version X.Y.Z[.W]
#                            [--product-name NAME] [--icon FILE.ico] [--out DIR] [--no-timestamp]
# The settings are checked before anything is compiled: a missing value stops
# the build, an address on loopback is warned about.
#
# Signing (Authenticode, SHA-256; scripts/sign-windows-file.sh): with
# ZQ_SIGN_PKCS12 + ZQ_SIGN_PASSWORD, or ZQ_SIGN_COMMAND, both clients are signed
# before they are packed, the uninstallers when makensis makes them, and both
# installers after; ZQ_SIGN_TIMESTAMP_URL adds a time-stamp. Without them the
# build says the files are unsigned. Signing without a time stamp says in one
# line that the signatures stop validating when the certificate expires; an
# operator's build (--deployment given) stops there unless --no-timestamp is
# given (scripts/signing-rules.sh). ZQ_SIGN_PASSWORD leaves the environment at
# once: no program the build runs inherits it; osslsigncode reads it from a pipe. ZQ_SIGN_VERIFY_CAFILE (a PEM certificate)
# makes the build check every signature against it with osslsigncode verify.
# ZQ_SKIP_DEPS=1 skips the package check (the test command has done it);
# ZQ_CHECK_DEPLOYMENT names a settings checker built already.
set -euo pipefail
cd "$(dirname "$0")/.."

# --- The operator's options ---------------------------------------------------
usage() {
  echo "usage: scripts/build-windows.sh [--deployment FILE] [--routes FILE] [--version X.Y.Z[.W]]"
  echo "                                [--product-name NAME] [--icon FILE.ico] [--out DIR] [--no-timestamp]"
}
source scripts/signing-rules.sh
zq_take_password
deployment=deploy/demo.ini routes=deploy/routes.ini version=2020.5 product_name="" icon=src/winui/app.ico out=dist
operator=0 no_timestamp=0
while [ $# -gt 0 ]; do
  case $1 in
    --no-timestamp) no_timestamp=1; shift ;;
    --deployment|--routes|--version|--product-name|--icon|--out)
      [ $# -ge 2 ] || { echo "build-windows: $1 needs a value" >&2; exit 2; }
      case $1 in
        --deployment) deployment=$2 operator=1 ;; --routes) routes=$2 ;; --version) version=$2 ;;
        --product-name) product_name=$2 ;; --icon) icon=$2 ;; --out) out=$2 ;;
      esac
      shift 2 ;;
    -h|--help) usage; exit 0 ;;
    *) echo "build-windows: unknown option $1" >&2; usage >&2; exit 2 ;;
  esac
done
for f in "$deployment" "$routes" "$icon"; do
  [ -f "$f" ] || { echo "build-windows: no file $f" >&2; exit 2; }
done
# Two to four numbers 0-65535: what a Windows version resource holds.
if ! [[ $version =~ ^[0-9]{1,5}(\.[0-9]{1,5}){1,3}$ ]] ||
   [ -n "$(tr . '\n' <<<"$version" | awk '$1 > 65535')" ]; then
  echo "build-windows: --version $version: give 2 to 4 dot-separated numbers 0-65535 (X.Y.Z or X.Y.Z.W)" >&2
  exit 2
fi
vi_version=$version
while [ "$(tr -dc . <<<"$vi_version" | wc -c)" -lt 3 ]; do vi_version=$vi_version.0; done
case $product_name in
  *'"'*|*'\'*|*"'"*) echo "build-windows: --product-name: no quotes or backslashes" >&2; exit 2 ;;
esac
icon=$(realpath "$icon")

[ "${ZQ_SKIP_DEPS:-0}" = 1 ] || bash scripts/install-deps.sh
jobs=$(nproc)
[ "$jobs" -gt 2 ] && jobs=2

# --- The settings, checked before anything is compiled ------------------------
# The checker is a small program of the Linux build (tools/check-deployment):
# it reads the settings as the client does. ZQ_CHECK_DEPLOYMENT names one built
# already (the test command's); otherwise the dev build makes it.
check_settings() {
  local checker="${ZQ_CHECK_DEPLOYMENT:-}"
  if [ -z "$checker" ]; then
    cmake --preset dev >/dev/null
    cmake --build --preset dev -j"$jobs" --target zq-check-deployment >/dev/null
    checker=build/dev/tools/zq-check-deployment
  fi
  "$checker" "$deployment" "$routes"
}
check_settings

# --- Signing ---------------------------------------------------------------------
signing=unsigned
if [ -n "${ZQ_SIGN_COMMAND:-}" ] || [ -n "${ZQ_SIGN_PKCS12:-}" ]; then signing=signed; fi
if [ -z "${ZQ_SIGN_COMMAND:-}" ] && [ -n "${ZQ_SIGN_PKCS12:-}" ]; then
  # Before the compile, not after it.
  [ -f "$ZQ_SIGN_PKCS12" ] || { echo "build-windows: ZQ_SIGN_PKCS12: no file $ZQ_SIGN_PKCS12" >&2; exit 2; }
  [ -n "$zq_has_password" ] || { echo "build-windows: ZQ_SIGN_PKCS12 is given without ZQ_SIGN_PASSWORD" >&2; exit 2; }
fi
zq_timestamp_rule "$signing" "$operator" "$no_timestamp" || exit 2
# makensis runs the uninstaller's signing in the installer's folder: absolute paths.
[ -z "${ZQ_SIGN_PKCS12:-}" ] || export ZQ_SIGN_PKCS12="$(realpath "$ZQ_SIGN_PKCS12")"
[ -z "${ZQ_SIGN_VERIFY_CAFILE:-}" ] || ZQ_SIGN_VERIFY_CAFILE=$(realpath "$ZQ_SIGN_VERIFY_CAFILE")
sign() { zq_with_password_pipe bash scripts/sign-windows-file.sh "$@"; }
[ "$signing" = signed ] ||
  echo "build-windows: no certificate (ZQ_SIGN_PKCS12 + ZQ_SIGN_PASSWORD, or ZQ_SIGN_COMMAND): the clients and installers are unsigned"

# Reproducible: the link and strip write this as the PE time stamp and the
# staged files carry it as their time (the installers store it): the commit's
# time, or the caller's SOURCE_DATE_EPOCH. Same fallback as cmake/reproducible.cmake.
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 1588291200)}"

# --- The clients: only the version resource and one small file change with the version
cmake_vars=(-DZQ_VERSION="$version" -DZQ_PRODUCT_NAME="${product_name:-ZelQon ADSL Client}" -DZQ_ICON="$icon")
cmake --preset mingw "${cmake_vars[@]}" >/dev/null
cmake --build --preset mingw -j"$jobs" --target zelqon-client
cmake --preset mingw-x86 "${cmake_vars[@]}" >/dev/null
cmake --build --preset mingw-x86 -j"$jobs"

# --- Packing -------------------------------------------------------------------
mkdir -p "$out"
out=$(realpath "$out")
cp "$deployment" "$out/deployment.ini"
cp "$routes" "$out/routes.ini"
nsis_vars=(-DVERSION="$version" -DVI_VERSION="$vi_version")
[ -z "$product_name" ] || nsis_vars+=(-DPRODUCT_NAME="$product_name")
for arch in x64 x86; do
  if [ "$arch" = x64 ]; then build=build/mingw strip=x86_64-w64-mingw32-strip
  else build=build/mingw-x86 strip=i686-w64-mingw32-strip; fi
  cp "$build/src/winui/zelqon-client.exe" "$out/zelqon-client-$arch.exe"
  "$strip" "$out/zelqon-client-$arch.exe"
  [ "$signing" = unsigned ] || sign "$out/zelqon-client-$arch.exe"
  # What the installer packs: the client under its installed name, the settings, the icon.
  stage="build/setup-$arch"
  rm -rf "$stage"
  mkdir -p "$stage"
  cp "$out/zelqon-client-$arch.exe" "$stage/zelqon-client.exe"
  cp "$out/deployment.ini" "$out/routes.ini" "$stage/"
  cp "$icon" "$stage/app.ico"
  touch -d "@$SOURCE_DATE_EPOCH" "$stage"/*
  uninstaller=()
  [ "$signing" = unsigned ] ||
    uninstaller=(-DSIGN_UNINSTALLER="bash '$(pwd)/scripts/sign-windows-file.sh' --keep '$(pwd)/$stage/uninstall.exe'")
  zq_with_password_pipe makensis -V2 -INPUTCHARSET UTF8 -DARCH="$arch" -DDIST="$(pwd)/$stage" -DOUTFILE="$out/setup-$arch.exe" \
    "${nsis_vars[@]}" "${uninstaller[@]}" installer/setup.nsi
  [ "$signing" = unsigned ] || sign "$out/setup-$arch.exe"
done

# --- Checks ----------------------------------------------------------------------
bash scripts/check-windows-binaries.sh "$out" "$version" "$product_name"
# Every signature against the given certificate: the clients, the installers
# and the uninstallers they write (kept when makensis signed them).
verify_signatures() {
  local file fail=0
  for file in "$out"/zelqon-client-x64.exe "$out"/zelqon-client-x86.exe "$out"/setup-x64.exe "$out"/setup-x86.exe \
              build/setup-x64/uninstall.exe build/setup-x86/uninstall.exe; do
    if osslsigncode verify -CAfile "$ZQ_SIGN_VERIFY_CAFILE" -in "$file" >/dev/null 2>&1; then
      echo "  ok   signature of $file"
    else
      echo "  FAIL signature of $file"; fail=1
    fi
  done
  return "$fail"
}
if [ -n "${ZQ_SIGN_VERIFY_CAFILE:-}" ]; then
  verify_signatures || { echo "Signatures: FAILED"; exit 1; }
  echo "Signatures: all verified"
fi
ls -l "$out"/zelqon-client-x64.exe "$out"/zelqon-client-x86.exe "$out"/setup-x64.exe "$out"/setup-x86.exe \
  "$out"/deployment.ini "$out"/routes.ini | awk '{print $5, $9}'
echo "version $version, ${product_name:-the demo product name}, $signing"
