#!/usr/bin/env bash
# The 64-bit installer and the installed client under Wine (a fresh prefix):
#   scripts/windows-setup-e2e.sh [OUTPUT_DIR]   (after scripts/build-windows.sh and the dev build)
# 1. While the client's one-client claim is held, setup-x64.exe /S refuses.
# 2. setup-x64.exe /S installs into a folder named outside the system code page
#    (Korean letters on a Chinese Windows): program files, shortcuts, the
#    Programs and Features entry.
# 3. The installed client, started from there with the deployment settings
#    beside it, logs in against the reference node and shows the lines.
# 4. At 120 and 144 DPI on 1366x768 and 1280x720 screens (Wine virtual
#    desktops) a screenshot of the whole screen is saved while the main window
#    is up; the log says the layout's scale.
# 5. Upgrade: refused while a program runs from the installed program file
#    (a client whose claim the installer does not read). An installer of a
#    newer version (built here from the same
#    stage with -DVERSION) installed silently, without /D=, updates the
#    custom folder (the default one stays empty), keeps the user's settings and
#    the deployment settings edited after installation (the new file beside
#    it), and leaves one Programs and Features entry; the older installer then
#    refuses to downgrade (exit code 5) and, with /ALLOWDOWNGRADE, goes back
#    into the same folder (its /D= ignored).
# 6. The uninstaller refuses while the claim is held; uninstall.exe /S removes
#    the program files, the shortcuts, the entry and the phonebook entries the
#    client recorded, and leaves the user's settings: the files under drive_c
#    and the registry keys, listed before the first install and after, differ
#    in nothing of the client's but its settings.
# 7. A second install into the default folder, removed with /REMOVESETTINGS,
#    takes the settings too: then nothing of the client's is left.
# The 32-bit installer cannot run here (no 32-bit Wine): check-windows-binaries.sh checks it.
# ZQ_REFNODE names another reference node program; ZQ_E2E_PORT the node's first port.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=$(realpath -m "${1:-$root/build/windows-setup-e2e}")
setup="$root/dist/setup-x64.exe"
holder="$root/build/mingw/tests/setup/zq_hold_instance.exe"
stage="$root/build/setup-x64"  # what build-windows.sh packed into setup-x64.exe
node_bin="${ZQ_REFNODE:-$root/build/dev/server/zelqon-refnode}"
source scripts/e2e-node.sh

rm -rf "$out"
mkdir -p "$out"
start_demo_node "$out" "$node_bin" 18480

# Wine plays a Chinese Windows (system code page 936, GBK, as the service's
# machines): the zh_CN.UTF-8 locale (scripts/install-deps.sh makes it) also lets
# Wine pass the Korean folder name on its command line.
export WINEPREFIX="$out/wineprefix" WINEDEBUG=-all LC_ALL=zh_CN.UTF-8 LANG=zh_CN.UTF-8
prefix_c="$WINEPREFIX/drive_c"
# Korean letters are outside the system code page.
korean_dir='C:\Program Files\ZelQon 클라이언트'
korean_unix="$prefix_c/Program Files/ZelQon 클라이언트"
default_dir='C:\Program Files\ZelQon ADSL Client'
default_unix="$prefix_c/Program Files/ZelQon ADSL Client"
arp='HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\ZelQonAdslClient'

fail=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then echo "  ok   $what"; else echo "  FAIL $what"; fail=1; fi
}
# The registry as regedit exports it (UTF-16), in UTF-8; empty when the key is missing.
export_key() {  # export_key KEY FILE
  rm -f "$2.utf16"
  "$wine" regedit /E "$(winepath_of "$2.utf16")" "$1" >/dev/null 2>&1 || true
  if [ -s "$2.utf16" ]; then iconv -f UTF-16 -t UTF-8 "$2.utf16" | tr -d '\r' > "$2"; else : > "$2"; fi
}
winepath_of() { echo "Z:${1//\//\\}"; }
wait_gone() {  # wait_gone PATH SECONDS: true once PATH no longer exists
  local i
  for ((i = 0; i < $2 * 4; i++)); do [ -e "$1" ] || return 0; sleep 0.25; done
  return 1
}
hold_claim() {  # hold_claim OUTFILE: a stand-in client holds the claim for 20 s (from when it says so)
  "$wine" "$holder" 20 > "$1" 2>&1 &
  local i
  for ((i = 0; i < 120; i++)); do grep -q "holding the claim" "$1" 2>/dev/null && return 0; sleep 0.25; done
  return 1
}
client_log() { find "$prefix_c/users" -path '*zelqon-client/client.log' 2>/dev/null | head -1; }

# Everything Wine runs needs a display; each step is one Xvfb session, and the
# prefix's server ends (saving the registry) before its display goes.
in_display() {  # in_display WIDTHxHEIGHT FUNCTION
  xvfb-run -a -s "-screen 0 ${1}x24" bash -c "$(declare -f); $2; \"$wineserver\" -w" || true
}
# The prefix as a sorted list: every file and folder under drive_c, then every
# registry key (from the prefix's registry files: run it between the display
# sessions, when the server has saved them).
list_prefix() {  # list_prefix FILE
  { (cd "$prefix_c" && find . -mindepth 1 | sed 's|^\./|file: |')
    for hive in system.reg user.reg; do
      grep '^\[' "$WINEPREFIX/$hive" | sed -e "s|^\[|key: $hive |" -e 's|\] [0-9]*$||'
    done
  } | LC_ALL=C sort > "$1"
}
# What is in AFTER and not in BEFORE and has the client's name in it.
clients_left() {  # clients_left BEFORE AFTER
  LC_ALL=C comm -13 "$1" "$2" | grep -aiE 'zelqon|zq_|클라이언트|岚鲸|嵐鯨' || true
}
# The client's settings, which the uninstaller leaves unless asked: the user's
# and the machine's key, and the log folder.
settings_only() { grep -avE 'Software\\\\(Wow6432Node\\\\)?zelqondtsoftclient|AppData/Local/zelqon-client' || true; }
export -f check export_key winepath_of wait_gone hold_claim client_log
export wine wineserver holder setup out prefix_c korean_dir korean_unix default_dir default_unix arp

prepare_step() {
  "$wine" wineboot -i >/dev/null 2>&1
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\n"Tahoma"="Noto Sans CJK SC"\n"MS Shell Dlg"="Noto Sans CJK SC"\n"MS Shell Dlg 2"="Noto Sans CJK SC"\n"SimSun"="Noto Sans CJK SC"\n' > "$out/fonts.reg"
  "$wine" regedit "$(winepath_of "$out/fonts.reg")" >/dev/null 2>&1
}

install_step() {
  # A running client (its claim) makes the installer refuse.
  hold_claim "$out/holder.out"
  # /D= takes the rest of the command line, unquoted: one word for each part
  # (Wine would quote a word with a blank in it).
  "$wine" "$setup" /S /D=$korean_dir > /dev/null 2>&1; echo $? > "$out/setup-refused.rc"
  echo "$( [ -e "$korean_unix/zelqon-client.exe" ] && echo installed || echo absent)" > "$out/setup-refused.files"
  "$wineserver" -k 2>/dev/null || true; sleep 1
  "$wine" "$setup" /S /D=$korean_dir > /dev/null 2>&1; echo $? > "$out/setup.rc"
  export_key "$arp" "$out/arp.reg"
  # The deployment's own settings replace the demo ones, as a real deployment does.
  cp "$out/deployment.ini" "$korean_unix/deployment.ini" 2>/dev/null || true
  # The installed client, from its folder, with the settings beside it.
  timeout 120 "$wine" "$korean_dir\\zelqon-client.exe" --auto-login demo demo123 \
    --screenshot "$(winepath_of "$out/installed-main.png")" --screenshot-delay 5000 > "$out/client.log" 2>&1
  echo $? > "$out/client.rc"
}

screen_step() {  # ZQ_DPI and ZQ_SCREEN from the environment
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"LogPixels"=dword:%08x\n' "$ZQ_DPI" > "$out/dpi.reg"
  "$wine" regedit "$(winepath_of "$out/dpi.reg")" >/dev/null 2>&1
  "$wineserver" -w
  local log shown before
  log=$(client_log)
  before=$(grep -c "main window shown" "$log" 2>/dev/null || true)
  "$wine" explorer "/desktop=zq,$ZQ_SCREEN" "$korean_dir\\zelqon-client.exe" --auto-login demo demo123 \
    --screenshot "$(winepath_of "$out/window-$ZQ_DPI-$ZQ_SCREEN.png")" --screenshot-delay 6000 \
    > /dev/null 2>&1 &
  for ((i = 0; i < 240; i++)); do
    shown=$(grep -c "main window shown" "$(client_log)" 2>/dev/null || true)
    [ "${shown:-0}" -gt "${before:-0}" ] && break
    sleep 0.25
  done
  sleep 3  # the first-show work and the pages
  import -window root "$out/screen-$ZQ_DPI-$ZQ_SCREEN.png" 2>/dev/null || true
  wait
}

# NEWER_SETUP: an installer of a newer version than $setup.
upgrade_step() {
  # A client whose claim the installer cannot see (of a version that held
  # another one) running from the folder: the program file is in use.
  mv "$korean_unix/zelqon-client.exe" "$out/installed-client.exe"
  cp "$holder" "$korean_unix/zelqon-client.exe"
  "$wine" "$korean_dir\\zelqon-client.exe" 20 --no-claim > "$out/unseen-client.out" 2>&1 &
  for ((i = 0; i < 120; i++)); do grep -q "running without the claim" "$out/unseen-client.out" 2>/dev/null && break; sleep 0.25; done
  "$wine" "$NEWER_SETUP" /S > /dev/null 2>&1; echo $? > "$out/upgrade-in-use.rc"
  "$wineserver" -k 2>/dev/null || true; sleep 1
  mv "$out/installed-client.exe" "$korean_unix/zelqon-client.exe"
  # A value of the user's that an upgrade must keep.
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\zelqondtsoftclient]\n"upgradecheck"="kept"\n' > "$out/marker.reg"
  "$wine" regedit "$(winepath_of "$out/marker.reg")" >/dev/null 2>&1
  stat -c %Z "$korean_unix/zelqon-client.exe" > "$out/exe-changed-before" 2>/dev/null || true
  sleep 1.1  # the change time has whole seconds
  "$wine" "$NEWER_SETUP" /S > /dev/null 2>&1; echo $? > "$out/upgrade.rc"
  stat -c %Z "$korean_unix/zelqon-client.exe" > "$out/exe-changed-after" 2>/dev/null || true
  export_key 'HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall' "$out/uninstall-upgraded.reg"
  export_key 'HKEY_CURRENT_USER\Software\zelqondtsoftclient' "$out/settings-upgraded.reg"
  # Back to the older version: refused, then allowed (and /D= has no say).
  "$wine" "$setup" /S > /dev/null 2>&1; echo $? > "$out/downgrade.rc"
  export_key "$arp" "$out/arp-downgrade-refused.reg"
  "$wine" "$setup" /S /ALLOWDOWNGRADE /D=$default_dir > /dev/null 2>&1
  echo $? > "$out/downgrade-allowed.rc"
  export_key "$arp" "$out/arp-downgraded.reg"
}

uninstall_step() {
  # The client's own record of a phonebook entry a crash left behind.
  printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\zelqondtsoftclient]\n"phonebookentries"="0102030405;0102030406"\n' > "$out/record.reg"
  "$wine" regedit "$(winepath_of "$out/record.reg")" >/dev/null 2>&1
  hold_claim "$out/holder2.out"
  "$wine" "$korean_dir\\uninstall.exe" /S > /dev/null 2>&1
  sleep 3
  echo "$( [ -e "$korean_unix/zelqon-client.exe" ] && echo installed || echo absent)" > "$out/uninstall-refused.files"
  "$wineserver" -k 2>/dev/null || true; sleep 1
  "$wine" "$korean_dir\\uninstall.exe" /S > /dev/null 2>&1
  wait_gone "$korean_unix" 60 || true
  export_key "$arp" "$out/arp-after.reg"
  export_key 'HKEY_CURRENT_USER\Software\zelqondtsoftclient' "$out/settings-after.reg"
  export_key 'HKEY_LOCAL_MACHINE\Software\Wow6432Node\zelqondtsoftclient' "$out/machine-after.reg"
}

removesettings_step() {
  # Again into the default folder, and away with the settings.
  "$wine" "$setup" /S > /dev/null 2>&1; echo $? > "$out/setup2.rc"
  [ -e "$default_unix/zelqon-client.exe" ] && echo installed > "$out/setup2.files" || echo absent > "$out/setup2.files"
  "$wine" "$default_unix/uninstall.exe" /S /REMOVESETTINGS > /dev/null 2>&1
  wait_gone "$default_unix" 60 || true
  export_key 'HKEY_CURRENT_USER\Software\zelqondtsoftclient' "$out/settings-removed.reg"
}
export -f prepare_step install_step screen_step upgrade_step uninstall_step removesettings_step

echo "== install (setup-x64.exe /S into a folder named outside the code page) and the installed client"
in_display 1280x800 prepare_step
list_prefix "$out/prefix-before.txt"
in_display 1280x800 install_step
check "refused while the client's claim is held (exit code $(cat "$out/setup-refused.rc"))" \
  test "$(cat "$out/setup-refused.rc")" != 0 -a "$(cat "$out/setup-refused.files")" = absent
check "silent install ended normally" test "$(cat "$out/setup.rc")" = 0
for f in zelqon-client.exe deployment.ini routes.ini uninstall.exe; do
  check "$f in the program folder" test -s "$korean_unix/$f"
done
check "Start-menu shortcut" test -n "$(find "$prefix_c/ProgramData/Microsoft/Windows/Start Menu/Programs" -name '*.lnk' 2>/dev/null | head -1)"
check "desktop shortcut" test -n "$(find "$prefix_c/users/Public/Desktop" -name '*.lnk' 2>/dev/null | head -1)"
for value in '"DisplayName"=' '"DisplayVersion"="2020.5"' '"Publisher"="ZelQon"' '"DisplayIcon"=' \
             '"UninstallString"=' '"EstimatedSize"=dword:'; do
  check "Programs and Features: $value" grep -qF "$value" "$out/arp.reg"
done
check "the installed client ended normally" test "$(cat "$out/client.rc")" = 0
check "it found its settings beside it and logged in (discovery, account check, line list)" \
  test "$(jq -r 'select(.endpoint=="netcheck" or .endpoint=="usercheck" or .endpoint=="vpnlist") | .endpoint' "$out/node-requests.jsonl" | head -3 | tr '\n' ' ')" = "netcheck usercheck vpnlist "
check "the lines are shown" grep -q "lines: [1-9]" "$out/client.log"
check "a non-blank screenshot of the main window" test "$(identify -format %k "$out/installed-main.png" 2>/dev/null || echo 0)" -gt 16
# How long the login window stays up once the line list is there (a figure,
# not a check: under a bare Xvfb, Wine waits up to 2 s for a window manager to
# confirm that the login window is gone; the virtual desktops below have none
# of that).
login_delays() {  # login_delays LOGFILE: "line list -> main window shown" of each run, in ms
  python3 - "$1" <<'PY'
import re, sys, datetime
pending = None
out = []
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    m = re.match(r"\[(\d+-\d+-\d+ [\d:.]+)\]", line)
    if not m: continue
    when = datetime.datetime.strptime(m.group(1), "%Y-%m-%d %H:%M:%S.%f")
    if "vpnlist" in line: pending = when
    if "main window shown" in line and pending:
        out.append(str(int((when - pending).total_seconds() * 1000)))
        pending = None
print(" ".join(out) or "none")
PY
}

echo "== small screens at 120 and 144 DPI (whole-screen screenshots in $out)"
for dpi in 120 144; do
  for screen in 1366x768 1280x720; do
    ZQ_DPI=$dpi ZQ_SCREEN=$screen in_display "$screen" screen_step
    shot="$out/screen-$dpi-$screen.png"
    check "$dpi DPI on $screen: a screenshot of the whole screen" test "$(identify -format %k "$shot" 2>/dev/null || echo 0)" -gt 16
  done
done
log=$(client_log)
grep "layout:" "$log" | sed 's/^.*layout: /       layout: /' || true
echo "       line list arrived -> main window shown, each run (the first under a bare Xvfb, then the virtual desktops): $(login_delays "$log") ms"
check "at 144 DPI on 1280x720 the layout is reduced to fit the work area" \
  grep -q "144 DPI, work area 1280x720[^,]*, scale [0-9]*/1000 (reduced to fit the work area)" "$log"

echo "== upgrade in place"
# A newer version of the same files: the installed version with its last number one up.
installed_version=$(sed -n 's/^"DisplayVersion"="\(.*\)"$/\1/p' "$out/arp.reg")
newer_version=$(echo "$installed_version" | awk -F. -v OFS=. '{ $NF = $NF + 1; print }')
newer_vi_version=$(echo "$newer_version.0.0.0" | cut -d. -f1-4)
makensis -V2 -INPUTCHARSET UTF8 -DARCH=x64 -DDIST="$stage" -DVERSION="$newer_version" -DVI_VERSION="$newer_vi_version" \
  -DOUTFILE="$out/setup-newer.exe" installer/setup.nsi
NEWER_SETUP="$out/setup-newer.exe" in_display 1280x800 upgrade_step
check "refused while the installed program runs without a claim the installer sees (exit code $(cat "$out/upgrade-in-use.rc"))" \
  test "$(cat "$out/upgrade-in-use.rc")" = 3
check "the upgrade ($installed_version -> $newer_version, /S without /D=) ended normally" test "$(cat "$out/upgrade.rc")" = 0
check "it rewrote the program in the custom folder" \
  test -s "$out/exe-changed-after" -a "$(cat "$out/exe-changed-after")" != "$(cat "$out/exe-changed-before")"
check "the default folder stays empty" test ! -e "$default_unix"
check "one Programs and Features entry, of the newer version, in the custom folder" \
  test "$(grep -c '^"Publisher"="ZelQon"' "$out/uninstall-upgraded.reg")" = 1 \
    -a "$(grep -c "^\"DisplayVersion\"=\"$newer_version\"" "$out/uninstall-upgraded.reg")" = 1 \
    -a "$(grep -cF 'ZelQon 클라이언트' "$out/uninstall-upgraded.reg")" -ge 1
check "the user's settings are kept" grep -q '"upgradecheck"="kept"' "$out/settings-upgraded.reg"
check "the deployment settings edited after installation are kept" cmp -s "$out/deployment.ini" "$korean_unix/deployment.ini"
check "the new deployment settings are beside them" cmp -s "$stage/deployment.ini" "$korean_unix/deployment.ini.new"
check "the route sets, unedited, are replaced (nothing beside them)" test ! -e "$korean_unix/routes.ini.new" -a -s "$korean_unix/routes.ini"
check "the older installer refuses to downgrade (exit code $(cat "$out/downgrade.rc"))" \
  test "$(cat "$out/downgrade.rc")" = 5 -a "$(grep -c "^\"DisplayVersion\"=\"$newer_version\"" "$out/arp-downgrade-refused.reg")" = 1
check "with /ALLOWDOWNGRADE it goes back into the same folder" \
  test "$(cat "$out/downgrade-allowed.rc")" = 0 -a ! -e "$default_unix" \
    -a "$(grep -c "^\"DisplayVersion\"=\"$installed_version\"" "$out/arp-downgraded.reg")" = 1

echo "== uninstall"
in_display 1280x800 uninstall_step
list_prefix "$out/prefix-after-uninstall.txt"
in_display 1280x800 removesettings_step
list_prefix "$out/prefix-after-removesettings.txt"
check "refused while the client's claim is held" test "$(cat "$out/uninstall-refused.files")" = installed
check "the program folder is gone" test ! -e "$korean_unix"
check "the shortcuts are gone" test -z "$(find "$prefix_c/ProgramData/Microsoft/Windows/Start Menu/Programs" "$prefix_c/users/Public/Desktop" -name '*.lnk' 2>/dev/null | head -1)"
check "the Programs and Features entry is gone" test ! -s "$out/arp-after.reg"
check "the recorded phonebook entries are gone" bash -c "! grep -q phonebookentries '$out/machine-after.reg'"
check "the user's settings remain" grep -q '"savelang"\|"username"\|"savepassword"' "$out/settings-after.reg"
check "a second install into the default folder" test "$(cat "$out/setup2.rc")" = 0 -a "$(cat "$out/setup2.files")" = installed
check "uninstall /REMOVESETTINGS takes the folder and the settings" \
  test ! -e "$default_unix" -a ! -s "$out/settings-removed.reg"
clients_left "$out/prefix-before.txt" "$out/prefix-after-uninstall.txt" > "$out/left-after-uninstall.txt"
clients_left "$out/prefix-before.txt" "$out/prefix-after-removesettings.txt" > "$out/left-after-removesettings.txt"
check "the prefix after uninstalling: nothing of the client's but its settings (else in left-after-uninstall.txt)" \
  test -z "$(settings_only < "$out/left-after-uninstall.txt")"
check "the prefix after uninstalling with /REMOVESETTINGS: nothing of the client's (else in left-after-removesettings.txt)" \
  test ! -s "$out/left-after-removesettings.txt"
# What else was added (a figure, not a check): the uninstaller's copies of
# itself in Temp\~nsu*.tmp, which Windows deletes at the next restart
# (PendingFileRenameOperations), and whatever Wine adds of its own.
LC_ALL=C comm -13 "$out/prefix-before.txt" "$out/prefix-after-removesettings.txt" > "$out/prefix-added.txt"
echo "       other additions to the prefix after the last uninstall: $(wc -l < "$out/prefix-added.txt") (prefix-added.txt)"
head -8 "$out/prefix-added.txt" | sed 's/^/         /'

[ "$fail" = 0 ] && echo "Windows installer under Wine: all checks passed" || echo "Windows installer under Wine: FAILED (see $out)"
exit "$fail"
