#!/usr/bin/env bash
# Checks the Windows clients and installers in a folder without running them:
#   scripts/check-windows-binaries.sh DIST_DIR [VERSION [PRODUCT_NAME]]
# DIST_DIR holds zelqon-client-x64.exe, zelqon-client-x86.exe, setup-x64.exe and
# setup-x86.exe (as scripts/build-windows.sh leaves them in dist/); VERSION is
# the version they were built with (2020.5, the demo's, unless given), and
# PRODUCT_NAME the name in their version resources (when given).
# For each client: the PE header of its architecture, a manifest naming that
# architecture and version and asking for administrator rights, the version
# resource, and an import table naming only DLLs Windows protects (its KnownDLLs)
# or that the manifest binds (common controls 6): everything else is loaded
# from the system folder at run time. For each installer: its PE header and
# its version resource.
set -uo pipefail
dist=${1:?usage: check-windows-binaries.sh DIST_DIR [VERSION [PRODUCT_NAME]]}
version=${2:-2020.5}
product_name=${3:-}
version_quad=$version
while [ "$(tr -dc . <<<"$version_quad" | wc -c)" -lt 3 ]; do version_quad=$version_quad.0; done

# KnownDLLs of Windows 7 to 11 that the program may import, and COMCTL32 (bound
# to version 6 by the manifest). Lower case.
allowed="advapi32.dll comctl32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll shell32.dll user32.dll ws2_32.dll"

fail=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then echo "  ok   $what"; else echo "  FAIL $what"; fail=1; return 1; fi
}
allowed_only() {  # allowed_only EXE OBJDUMP
  local dll bad=""
  for dll in $("$2" -p "$1" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z'); do
    case " $allowed " in *" $dll "*) ;; *) bad="$bad $dll" ;; esac
  done
  [ -z "$bad" ] || { echo "       not allowed:$bad"; return 1; }
}
pe_format() { "$2" -f "$1" 2>/dev/null | grep -q "file format $3"; }
# The string table's FileVersion and ProductVersion values (UTF-16).
version_resource() {
  local key
  for key in FileVersion ProductVersion; do
    strings -el "$1" | grep -A1 -x "$key" | grep -qxF "$version" || return 1
  done
}
product_name_resource() { strings -el "$1" | grep -A1 -x "ProductName" | grep -qxF "$product_name"; }

for arch in x64 x86; do
  if [ "$arch" = x64 ]; then format=pei-x86-64 manifest=amd64 objdump=x86_64-w64-mingw32-objdump
  else format=pei-i386 manifest=x86 objdump=i686-w64-mingw32-objdump; fi
  command -v "$objdump" >/dev/null || objdump=objdump
  exe="$dist/zelqon-client-$arch.exe"
  echo "== $exe"
  check "present" test -s "$exe" || continue
  check "$format header" pe_format "$exe" "$objdump" "$format"
  check "manifest of architecture $manifest" \
    grep -aqF "name=\"ZelQon.AdslClient\" version=\"$version_quad\" processorArchitecture=\"$manifest\"" "$exe"
  check "manifest asks for administrator rights" grep -aq 'requestedExecutionLevel level="requireAdministrator"' "$exe"
  check "version resource $version" version_resource "$exe"
  [ -z "$product_name" ] || check "product name $product_name" product_name_resource "$exe"
  echo "       imports: $("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr '\n' ' ')"
  check "imports only KnownDLLs and common controls" allowed_only "$exe" "$objdump"
  setup="$dist/setup-$arch.exe"
  echo "== $setup"
  check "present" test -s "$setup" || continue
  check "$format header" pe_format "$setup" "$objdump" "$format"
  check "version resource $version" version_resource "$setup"
  [ -z "$product_name" ] || check "product name $product_name" product_name_resource "$setup"
done
[ "$fail" = 0 ] && echo "Windows binaries: all checks passed" || echo "Windows binaries: FAILED"
exit "$fail"
