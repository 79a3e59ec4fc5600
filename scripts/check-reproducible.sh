#!/usr/bin/env bash
# Checks that the Windows build is reproducible: builds a second time from a
# copy of the sources at another path, with its own build folders, and compares
# the result byte for byte with what scripts/build-windows.sh left in dist/.
#   scripts/check-reproducible.sh [BUILD_WINDOWS_OPTIONS...]
# Run it after scripts/build-windows.sh, with the same environment (signing
# included: without a time-stamp server the signatures are the same bytes too)
# and the same options, which are handed on to the second build.
# Compares zelqon-client-x64.exe, zelqon-client-x86.exe, setup-x64.exe and
# setup-x86.exe (packing takes seconds); prints each file's SHA-256 in both
# builds; fails naming each file that differs and its first differing byte,
# and when a client's PE time stamp is not SOURCE_DATE_EPOCH.
# With ccache the second build is nearly all cache hits: the compiler sees the
# same relative paths in both folders (CCACHE_BASEDIR is the copy's root).
# ZQ_SKIP_DEPS is set for the second build (the first one has checked the packages).
set -euo pipefail
cd "$(dirname "$0")/.."
first=$(pwd)

files="zelqon-client-x64.exe zelqon-client-x86.exe setup-x64.exe setup-x86.exe"
for f in $files; do
  [ -s "dist/$f" ] || { echo "check-reproducible: dist/$f is missing: run scripts/build-windows.sh first" >&2; exit 2; }
done

# The same time stamp as the first build (the copy is not a checkout of its own).
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 1588291200)}"

# The copy: what git tracks plus new files it does not ignore (the first build
# built the working tree), or everything but the build output outside git.
work="$first/build/reproducible"
second="$work/tree"
rm -rf "$work"
mkdir -p "$second"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' f; do
    if [ -e "$f" ]; then printf '%s\0' "$f"; fi   # (not a tracked file deleted in the working tree)
  done | tar -cf - --null -T - | tar -xf - -C "$second"
else
  tar -cf - --exclude=./build --exclude=./dist --exclude=./out . | tar -xf - -C "$second"
fi
# The first build's settings when it took them from dist/ (the demo build does).
mkdir -p "$second/dist"
for f in deployment.ini routes.ini; do
  if [ -f "dist/$f" ]; then cp "dist/$f" "$second/dist/$f"; fi
done

if command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache CCACHE_NOHASHDIR=true
  export CCACHE_BASEDIR="$second"
fi
echo "== second build in $second (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"
start=$(date +%s)
(cd "$second" && ZQ_SKIP_DEPS=1 bash scripts/build-windows.sh "$@") > "$work/build.log" 2>&1 || {
  tail -n 30 "$work/build.log"; echo "check-reproducible: the second build failed (log: $work/build.log)" >&2; exit 1; }
echo "second build: $(( $(date +%s) - start )) s (log: $work/build.log)"

# A PE file's time stamp: 4 bytes, 8 into the header whose offset is at 0x3c.
pe_time() {
  local header
  header=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  od -An -tu4 -j"$((header + 8))" -N4 "$1" | tr -d ' '
}

different=""
for f in zelqon-client-x64.exe zelqon-client-x86.exe; do
  # (The installers carry the time of NSIS's own stub.)
  stamp=$(pe_time "dist/$f")
  if [ "$stamp" != "$SOURCE_DATE_EPOCH" ]; then
    echo "  WRONG TIME $f: PE time stamp $stamp, not SOURCE_DATE_EPOCH $SOURCE_DATE_EPOCH"
    different="$different $f"
  fi
done
for f in $files; do
  a="dist/$f" b="$second/dist/$f"
  printf '%s  %s\n%s  %s\n' "$(sha256sum < "$a" | cut -d' ' -f1)" "$a" \
    "$(sha256sum < "$b" | cut -d' ' -f1)" "${b#"$first"/}"
  if ! cmp -s "$a" "$b"; then
    # cmp counts bytes from 1; the offset is from 0, as in a hex dump.
    byte=$(cmp "$a" "$b" 2>/dev/null | sed -n 's/.* differ: byte \([0-9]*\).*/\1/p' || true)
    if [ -n "$byte" ]; then
      where=$(printf 'first difference at offset %d (0x%x), %d bytes differ' "$((byte - 1))" "$((byte - 1))" \
        "$(cmp -l "$a" "$b" 2>/dev/null | wc -l || true)")
    else
      where="one is the start of the other"
    fi
    [ "$(stat -c %s "$a")" = "$(stat -c %s "$b")" ] || where="$where; sizes $(stat -c %s "$a") and $(stat -c %s "$b") bytes"
    echo "  DIFFERS $f: $where"
    different="$different $f"
  fi
done
if [ -n "$different" ]; then
  echo "Reproducible build: FAILED:$different"
  exit 1
fi
echo "Reproducible build: $(echo $files | wc -w) files byte-identical"
