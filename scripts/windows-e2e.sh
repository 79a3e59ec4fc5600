#!/usr/bin/env bash
# Runs the cross-built Windows client under Wine against the reference node on
# loopback: it logs in, fills the line list, saves a screenshot of the main
# window in each language, and its connect attempt runs into the error Wine's
# dialer gives, without a crash. A fresh Wine prefix every run.
#   scripts/windows-e2e.sh [OUTPUT_DIR]      (after the dev and mingw builds)
# ZQ_REFNODE names another reference node program; ZQ_E2E_PORT picks the node's first port (the fallback node takes the next).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=$(realpath -m "${1:-$root/build/windows-e2e}")
exe="$root/build/mingw/src/winui/zelqon-client.exe"
end_session="$root/build/mingw/tests/winui/zq_end_session.exe"
node_bin="${ZQ_REFNODE:-$root/build/dev/server/zelqon-refnode}"
source scripts/e2e-node.sh

rm -rf "$out"
mkdir -p "$out"
start_demo_node "$out" "$node_bin" 18280

export WINEPREFIX="$out/wineprefix" WINEDEBUG=-all
fail=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then echo "  ok   $what"; else echo "  FAIL $what"; fail=1; fi
}

# One unattended run per language (the login window's remembered choice:
# 0 Simplified Chinese, 1 English, 2 Traditional Chinese); the first one also
# presses connect, the second turns the line-change hotkey on and presses it.
# Wine plays a Chinese Windows (system code page 936, GBK), the machines the
# service speaks to; Wine takes it from the locale name alone (no system locale
# needed, so only Wine gets it).
wine_zh="env LC_ALL=zh_CN.UTF-8 LANG=zh_CN.UTF-8 $wine"
cat > "$out/session.sh" <<SESSION
set -u
$wine_zh wineboot -i >/dev/null 2>&1
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\\\Software\\\\Wine\\\\Fonts\\\\Replacements]\n"Tahoma"="Noto Sans CJK SC"\n"MS Shell Dlg"="Noto Sans CJK SC"\n"MS Shell Dlg 2"="Noto Sans CJK SC"\n"SimSun"="Noto Sans CJK SC"\n' > "$out/fonts.reg"
$wine_zh regedit "$out/fonts.reg" >/dev/null 2>&1
for lang in 0 1 2; do
  hotkey=0
  [ "\$lang" = 1 ] && hotkey=1
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\\\Software\\\\zelqondtsoftclient]\n"savelang"="%s"\n"shortcutkeycheck"=dword:0000000%s\n"shortcutname"="F6"\n' "\$lang" "\$hotkey" > "$out/lang.reg"
  $wine_zh regedit "$out/lang.reg" >/dev/null 2>&1
  extra=""
  [ "\$lang" = 0 ] && extra="--auto-connect"
  [ "\$lang" = 1 ] && extra="--press-hotkey F6 3000"
  : > "$out/node-requests.jsonl"
  timeout 120 $wine_zh "$exe" --deploy "$out/deployment.ini" --auto-login demo demo123 \$extra \
    --screenshot "$out/main-\$lang.png" --screenshot-delay 7000 > "$out/client-\$lang.log" 2>&1
  echo \$? > "$out/client-\$lang.rc"
  cp "$out/node-requests.jsonl" "$out/node-requests-\$lang.jsonl"
done
# The two small windows, opened from their menu items (the last language's texts).
for win in advanced password; do
  timeout 120 $wine_zh "$exe" --deploy "$out/deployment.ini" --auto-login demo demo123 \
    --screenshot "$out/window-\$win.png" --screenshot-window \$win --screenshot-delay 4000 > "$out/client-\$win.log" 2>&1
  echo \$? > "$out/client-\$win.rc"
done
# One client at a time: a second start while the first runs brings the first
# forward and ends; then the user's session ends under the first one.
timeout 120 $wine_zh "$exe" --deploy "$out/deployment.ini" --auto-login demo demo123 > "$out/client-first.log" 2>&1 &
first=\$!
sleep 12
timeout 60 $wine_zh "$exe" --deploy "$out/deployment.ini" --auto-login demo demo123 > "$out/client-second.log" 2>&1
echo \$? > "$out/client-second.rc"
sleep 2
timeout 60 $wine_zh "$end_session" > "$out/end-session.log" 2>&1
echo \$? > "$out/end-session.rc"
wait \$first
echo \$? > "$out/client-first.rc"
"\$(dirname "$wine")/wineserver" -w
SESSION
xvfb-run -a -s "-screen 0 1280x800x24" bash "$out/session.sh"

# Windows paths handed to the client come back in its log as given; the files are here.
for lang in 0 1 2; do
  suffix=$( [ $lang = 1 ] && echo _en || { [ $lang = 2 ] && echo _tw; } || true )
  echo "== language $lang"
  log="$out/node-requests-$lang.jsonl"
  check "the client ended normally (exit code $(cat "$out/client-$lang.rc"))" test "$(cat "$out/client-$lang.rc")" = 0
  check "discovery, account check and line list, in this order" \
    test "$(jq -r 'select(.endpoint=="netcheck" or .endpoint=="usercheck" or .endpoint=="vpnlist") | .endpoint' "$log" | head -3 | tr '\n' ' ')" = "netcheck usercheck vpnlist "
  check "the account check and line list use the language's endpoints" \
    test "$(jq -r 'select(.endpoint=="usercheck" or .endpoint=="vpnlist") | .path' "$log" | grep -c "zelqon20205$suffix\.php")" = 2
  check "GET requests carry the user agent iisuser_class" \
    test "$(jq -r 'select(.endpoint=="netcheck" or .endpoint=="vpnlist") | .headers[] | select(.[0]=="User-Agent") | .[1]' "$log" | sort -u)" = "iisuser_class"
  check "the account check is a form POST with the service's headers and fields" \
    test "$(jq -c 'select(.endpoint=="usercheck") | [.method, (.headers[]|select(.[0]=="Accept" or .[0]=="User-Agent" or .[0]=="Content-Type")|.[1]), (.form[]|.[0])]' "$log")" \
    = '["POST","text/html, */*","application/x-www-form-urlencoded","Mozilla/3.0 (compatible; Indy Library)","UserID","Upassword"]'
  check "the line list filled the table" grep -q "lines: [1-9]" "$out/client-$lang.log"
  check "a screenshot was saved" test -s "$out/main-$lang.png"
  colours=$(identify -format %k "$out/main-$lang.png" 2>/dev/null || echo 0)
  check "the screenshot is not blank ($colours colours)" test "$colours" -gt 16
done
echo "== the small windows"
for win in advanced password; do
  check "the $win window was saved and the client ended normally" \
    test "$(cat "$out/client-$win.rc")" = 0 -a -s "$out/window-$win.png"
  colours=$(identify -format %k "$out/window-$win.png" 2>/dev/null || echo 0)
  check "the $win window's screenshot is not blank ($colours colours)" test "$colours" -gt 8
done
echo "== the diagnostic log file"
logfile=$(find "$out/wineprefix/drive_c/users" -path '*zelqon-client/client.log' 2>/dev/null | head -1)
check "client.log in the local application data folder" test -s "${logfile:-/nonexistent}"
check "the log file holds the runs' lines" grep -q "status line at the screenshot" "${logfile:-/nonexistent}"
echo "== the connect attempt"
check "connect was pressed" grep -q "pressing connect" "$out/client-0.log"
check "the line query went out before the dial" test "$(jq -r 'select(.endpoint=="ipcheck") | .endpoint' "$out/node-requests-0.jsonl" | head -1)" = ipcheck
check "the dial ended in an error shown in the status line" grep -q "status line at the screenshot: 错误代码" "$out/client-0.log"
echo "== the line-change hotkey"
check "F6 was pressed on the keyboard" grep -q "test aid: pressing F6" "$out/client-1.log"
check "the hotkey's line change went to dial (its line query reached the node)" \
  grep -q '"endpoint":"ipcheck"' "$out/node-requests-1.jsonl"
echo "== one client at a time, and the end of the session"
check "a second start ended at once (exit code $(cat "$out/client-second.rc"))" test "$(cat "$out/client-second.rc")" = 0
check "the second start found the first running" grep -q "another client is running" "$out/client-second.log"
check "the second start did not log in" test "$(grep -c "login" "$out/client-second.log")" = 0
check "the first client was asked to come forward" grep -q "asked this one to come forward" "$out/client-first.log"
check "the first client agreed to the end of the session and ended ($(tail -1 "$out/end-session.log"))" \
  test "$(cat "$out/end-session.rc")" = 0
check "it ran the exit steps and ended normally" \
  test "$(grep -c "session is ending\|exit: \|client exiting, code 0" "$out/client-first.log")" -ge 2
[ "$fail" = 0 ] && echo "Windows client under Wine: all checks passed" || echo "Windows client under Wine: FAILED (see $out)"
exit "$fail"
