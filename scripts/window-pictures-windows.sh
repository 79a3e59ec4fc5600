#!/usr/bin/env bash
# Pictures of every window and small window of the Windows client (login, main,
# ping, advanced settings, change password, update notice, the message boxes of
# the connect and restore paths) in the three languages, at 96, 120 and 144 DPI
# and on a 1280x720 and a 1920x1080 screen, under Wine:
#   OUT_DIR/<window>-<language>-<dpi>dpi-<W>x<H>.png
# Each run also checks that every caption fits its control and every window the
# work area (build/mingw/tests/winui/zq_winui_checks.exe "window survey");
# OUT_DIR/fit-<dpi>dpi-<W>x<H>.log holds its report. With --check a run with a
# problem makes the script fail (the test command's check).
#   scripts/window-pictures-windows.sh [--check] OUT_DIR     (after the mingw build)
# One Wine prefix; each DPI and screen is one start of the program in a Wine
# virtual desktop of that size (so the pictures show Wine's title bars).
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
out=$(realpath -m "${1:?usage: $0 [--check] OUT_DIR}")
exe="$(pwd)/build/mingw/tests/winui/zq_winui_checks.exe"
[ -f "$exe" ] || { echo "no $exe: build the mingw preset first"; exit 1; }
rm -rf "$out"
mkdir -p "$out"
prefix="$out/wineprefix"
wine=/usr/lib/wine/wine64

# Chinese glyphs need font replacements; Wine plays a Chinese Windows (code page 936).
cat > "$out/session.sh" <<SESSION
set -u
export WINEPREFIX="$prefix" WINEDEBUG=-all LC_ALL=zh_CN.UTF-8 LANG=zh_CN.UTF-8
$wine wineboot -i >/dev/null 2>&1
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\\\Software\\\\Wine\\\\Fonts\\\\Replacements]\n"Tahoma"="Noto Sans CJK SC"\n"MS Shell Dlg"="Noto Sans CJK SC"\n"MS Shell Dlg 2"="Noto Sans CJK SC"\n"SimSun"="Noto Sans CJK SC"\n"Microsoft Sans Serif"="Noto Sans CJK SC"\n' > "$out/fonts.reg"
$wine regedit "$out/fonts.reg" >/dev/null 2>&1
fail=0
for dpi in 96 120 144; do
  for screen in 1280x720 1920x1080; do
    printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\\\Control Panel\\\\Desktop]\n"LogPixels"=dword:%08x\n\n[HKEY_CURRENT_USER\\\\Software\\\\Wine\\\\Explorer]\n"Desktop"="Survey"\n\n[HKEY_CURRENT_USER\\\\Software\\\\Wine\\\\Explorer\\\\Desktops]\n"Survey"="%s"\n' "\$dpi" "\$screen" > "$out/screen.reg"
    $wine regedit "$out/screen.reg" >/dev/null 2>&1
    /usr/lib/wine/wineserver -w
    log="$out/fit-\${dpi}dpi-\${screen}.log"
    ZQ_WINDOW_PICTURES="Z:$out" timeout 300 $wine "$exe" "window survey" > "\$log" 2>&1 || fail=1
    /usr/lib/wine/wineserver -w
    tail -1 "\$log" | sed "s/^/  \${dpi} DPI, \${screen}: /"
  done
done
exit \$fail
SESSION
status=0
xvfb-run -a -s "-screen 0 1920x1080x24" bash "$out/session.sh" || status=$?
rm -rf "$prefix" "$out/session.sh" "$out"/*.reg
echo "$(ls "$out"/*.png 2>/dev/null | wc -l) pictures in $out"
if [ "$status" != 0 ]; then
  grep -h "FAILED\|^    window" "$out"/fit-*.log || true
  if [ "$check" = 1 ]; then
    echo "window fit: FAILED (reports: $out/fit-*.log)"
    exit 1
  fi
  echo "window fit: problems found (reports: $out/fit-*.log)"
fi
exit 0
