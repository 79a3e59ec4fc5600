#!/usr/bin/env bash
# Checks the operator's build (scripts/build-windows.sh with a service's own
# settings), part of the test command:
#   scripts/check-operator-build.sh WORK_DIR
# Makes in WORK_DIR a throw-away code-signing certificate (signing.p12, password
# "throwaway", and signing.pem to verify against; the test command's demo build
# signs with it too) and an icon, then
#  - a settings file without a value the client needs is refused before
#    anything is compiled, naming the file and the key;
#  - the build with tests/operator/deployment.ini (no loopback address),
#    version 3.1.4, product name "Example VPN" and that icon, signed (without a
#    time stamp: --no-timestamp, there is no time-stamp server here): no
#    loopback warning, the settings packed as given, version and name in every
#    version resource (check-windows-binaries.sh), the icon in all four programs,
#    and every signature, the uninstallers' too, verified against the certificate.
# The clients were compiled already: only their version resource, one small file
# and the link are made again for the other version.
set -euo pipefail
cd "$(dirname "$0")/.."
work=${1:?usage: check-operator-build.sh WORK_DIR}
rm -rf "$work"
mkdir -p "$work"

openssl req -x509 -newkey rsa:2048 -nodes -days 7 -subj "/CN=ZelQon throw-away code signing" \
  -addext "extendedKeyUsage=codeSigning" -addext "keyUsage=critical,digitalSignature" \
  -keyout "$work/signing.key" -out "$work/signing.pem" 2>/dev/null
openssl pkcs12 -export -inkey "$work/signing.key" -in "$work/signing.pem" -out "$work/signing.p12" -passout pass:throwaway
convert -size 32x32 xc:'#1d6fb8' -fill white -draw 'rectangle 8,8 23,23' "$work/example.ico"
export ZQ_SKIP_DEPS=1 ZQ_SIGN_PKCS12="$work/signing.p12" ZQ_SIGN_PASSWORD=throwaway ZQ_SIGN_VERIFY_CAFILE="$work/signing.pem"
operator=(--routes deploy/routes.ini --version 3.1.4 --product-name "Example VPN" --icon "$work/example.ico" --no-timestamp
          --out "$work/dist")

echo "-- a settings file without [salts] e is refused"
grep -v '^e=' tests/operator/deployment.ini > "$work/missing-salt.ini"
if bash scripts/build-windows.sh --deployment "$work/missing-salt.ini" "${operator[@]}" >"$work/refused.log" 2>&1; then
  echo "FAIL: the build went on"; exit 1
fi
grep -F "error: $work/missing-salt.ini: missing [salts] e" "$work/refused.log" ||
  { echo "FAIL: no message naming the file and the key:"; cat "$work/refused.log"; exit 1; }
[ ! -e "$work/dist" ] || { echo "FAIL: the refused build left files"; exit 1; }

echo "-- the build with a service's own settings, version 3.1.4, \"Example VPN\", its icon, signed"
bash scripts/build-windows.sh --deployment tests/operator/deployment.ini "${operator[@]}" 2>&1 | tee "$work/build.log"
! grep -q "loopback" "$work/build.log" || { echo "FAIL: a loopback warning for addresses that are not"; exit 1; }
cmp tests/operator/deployment.ini "$work/dist/deployment.ini"
# The icon's image (one 32x32 image: its bytes after the 22-byte header) in the
# resources of each client and installer.
python3 - "$work/example.ico" "$work/dist" <<'PY'
import sys, pathlib
image = pathlib.Path(sys.argv[1]).read_bytes()[22:]
bad = [n for n in ("zelqon-client-x64.exe", "zelqon-client-x86.exe", "setup-x64.exe", "setup-x86.exe")
       if image not in (pathlib.Path(sys.argv[2]) / n).read_bytes()]
print("  FAIL icon missing in " + ", ".join(bad) if bad else "  ok   the given icon in all four programs")
sys.exit(1 if bad else 0)
PY
echo "Operator build: all checks passed"
