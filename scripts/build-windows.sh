#!/usr/bin/env bash
# Builds the Windows client on this Linux machine (mingw-w64 cross-builds) for
# 64-bit and 32-bit Windows, and its two installers (NSIS), and leaves in dist/:
#   zelqon-client-x64.exe, zelqon-client-x86.exe   the statically linked clients
#   setup-x64.exe, setup-x86.exe                     their installers
#   deployment.ini, routes.ini                       the demo deployment settings and route sets
# then checks the four programs without running them (scripts/check-windows-binaries.sh).
# ZQ_SKIP_DEPS=1 skips the package check (the test command has done it).
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${ZQ_SKIP_DEPS:-0}" = 1 ] || bash scripts/install-deps.sh
jobs=$(nproc)
[ "$jobs" -gt 2 ] && jobs=2

# Reproducible: the link and strip write this as the PE time stamp and the
# staged files carry it as their time (the installers store it): the commit's
# time, or the caller's SOURCE_DATE_EPOCH. Same fallback as cmake/reproducible.cmake.
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 1588291200)}"

cmake --preset mingw >/dev/null
cmake --build --preset mingw -j"$jobs" --target zelqon-client
cmake --preset mingw-x86 >/dev/null
cmake --build --preset mingw-x86 -j"$jobs"

mkdir -p dist
[ -f dist/deployment.ini ] || cp deploy/demo.ini dist/deployment.ini
[ -f dist/routes.ini ] || cp deploy/routes.ini dist/routes.ini
for arch in x64 x86; do
  if [ "$arch" = x64 ]; then build=build/mingw strip=x86_64-w64-mingw32-strip
  else build=build/mingw-x86 strip=i686-w64-mingw32-strip; fi
  cp "$build/src/winui/zelqon-client.exe" "dist/zelqon-client-$arch.exe"
  "$strip" "dist/zelqon-client-$arch.exe"
  # What the installer packs: the client under its installed name, the settings, the icon.
  stage="build/setup-$arch"
  rm -rf "$stage"
  mkdir -p "$stage"
  cp "dist/zelqon-client-$arch.exe" "$stage/zelqon-client.exe"
  cp dist/deployment.ini dist/routes.ini src/winui/app.ico "$stage/"
  touch -d "@$SOURCE_DATE_EPOCH" "$stage"/*
  makensis -V2 -INPUTCHARSET UTF8 -DARCH="$arch" -DDIST="$(pwd)/$stage" -DOUTFILE="$(pwd)/dist/setup-$arch.exe" \
    installer/setup.nsi
done
bash scripts/check-windows-binaries.sh dist
ls -l dist/zelqon-client-x64.exe dist/zelqon-client-x86.exe dist/setup-x64.exe dist/setup-x86.exe \
  dist/deployment.ini dist/routes.ini | awk '{print $5, $9}'
