#!/usr/bin/env bash
# Builds the Windows client on this Linux machine (mingw-w64 cross-build) and
# puts it in dist/: one statically linked zelqon-client.exe and the demo
# deployment settings beside it as deployment.ini, with the route sets (routes.ini).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset mingw >/dev/null
cmake --build --preset mingw -j"$(nproc)" --target zelqon-client
mkdir -p dist
cp build/mingw/src/winui/zelqon-client.exe dist/
x86_64-w64-mingw32-strip dist/zelqon-client.exe
[ -f dist/deployment.ini ] || cp deploy/demo.ini dist/deployment.ini
[ -f dist/routes.ini ] || cp deploy/routes.ini dist/routes.ini
echo "dist/zelqon-client.exe ($(du -h dist/zelqon-client.exe | cut -f1)), dist/deployment.ini and dist/routes.ini"
