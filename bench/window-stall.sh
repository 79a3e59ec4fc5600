#!/usr/bin/env bash
# The window while the service stalls: the reference node trickles its answers
# to the account check and to the line list over 30 s each, and holds back for
# 30 s the first status report (Qt client) or the line query at connect (Windows
# client under Wine, where no dial comes up to report on), while probes measure
# how fast the client's window paints again after part of it was covered
# (paint_probe, both clients) and how fast it answers WM_NULL sent from another
# thread and whether Windows takes it for hung (hung_probe, Windows client).
# Screenshots are taken during both 30 s stalls, a second after the probe has
# covered the whole window once: a window that cannot paint stays magenta.
# About 90 s per run; run by hand, never by the tests.
#
#   bench/window-stall.sh qt|win32 [--calls-on-window-thread] [OUT_DIR]
#
# --calls-on-window-thread runs the client with its requests made on the
# window's thread itself, as the client did before they waited off it.
# Needs the dev build (and the mingw build for win32). Ports: ZQ_BENCH_PORT
# (default 18510 for qt, 18520 for win32) and the next one.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
front=${1:-}
shift || true
extra=""
if [ "${1:-}" = "--calls-on-window-thread" ]; then extra=--calls-on-window-thread; shift; fi
[ "$front" = qt ] || [ "$front" = win32 ] || { sed -n '2,20p' "$0" >&2; exit 2; }
out=$(realpath -m "${1:-$root/build/window-stall-$front${extra:+-on-window-thread}}")
rm -rf "$out"
mkdir -p "$out"

if [ "$front" = qt ]; then port=${ZQ_BENCH_PORT:-18510}; else port=${ZQ_BENCH_PORT:-18520}; fi
port2=$((port + 1))
sed -e "s/127\.0\.0\.1:18080/127.0.0.1:$port/g; s/127\.0\.0\.1:18081/127.0.0.1:$port2/g" deploy/demo.ini > "$out/deployment.ini"
third="--stall statuscheck=30000/1"
[ "$front" = win32 ] && third="--stall ipcheck=30000/1"
build/dev/server/zelqon-refnode --config deploy/demo-node.json --deploy "$out/deployment.ini" --port "$port" \
  --port2 "$port2" --log "$out/node-requests.jsonl" \
  --trickle usercheck=30000/1 --trickle vpnlist=30000/1 $third > "$out/node.out" 2>&1 &
node=$!
trap 'kill $node 2>/dev/null || true' EXIT
sleep 0.5
kill -0 "$node" 2>/dev/null || { echo "the reference node could not start on $port/$port2" >&2; cat "$out/node.out" >&2; exit 1; }

probe="$root/build/dev/bench/window_stall/paint_probe"
wine="" wine_zh=""
if [ "$front" = qt ]; then
  # A machine that has dialled L2TP before, so the connect goes straight to the dial.
  jq '.registry["HKLM\\SYSTEM\\CurrentControlSet\\Services\\RasMan\\Parameters"].values.ProhibitIpSec = 1' \
    deploy/demo-machine.json > "$out/machine.json"
  # Connected at the end, its close would ask a question nobody answers: the run ends it.
  client="env ZQ_DEBUG_LOG=1 XDG_STATE_HOME=$out/state $root/build/dev/src/ui/zelqon-client --deploy $out/deployment.ini \
    --machine $out/machine.json --auto-login demo demo123 --auto-connect $extra"
  probes=""
else
  wine=/usr/lib/wine/wine64
  export WINEPREFIX="$root/build/bench-wineprefix" WINEDEBUG=-all
  wine_zh="env LC_ALL=zh_CN.UTF-8 LANG=zh_CN.UTF-8 $wine"
  client="$wine_zh $root/build/mingw/src/winui/zelqon-client.exe --deploy $out/deployment.ini \
    --auto-login demo demo123 --auto-connect --screenshot $out/end.png --screenshot-delay 15000 $extra"
  probes="$wine $root/build/mingw/bench/window_stall/hung_probe.exe --seconds 85 --samples $out/wm-null-samples.txt > $out/wm-null.txt 2>&1 &"
fi

cat > "$out/session.sh" <<SESSION
set -u
if [ "$front" = win32 ]; then
  # The prefix is made once and kept: its first start takes a while.
  $wine_zh wineboot -i >/dev/null 2>&1
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\\\Software\\\\Wine\\\\Fonts\\\\Replacements]\n"Tahoma"="Noto Sans CJK SC"\n"MS Shell Dlg"="Noto Sans CJK SC"\n"MS Shell Dlg 2"="Noto Sans CJK SC"\n"SimSun"="Noto Sans CJK SC"\n' > "$out/fonts.reg"
  $wine_zh regedit "$out/fonts.reg" >/dev/null 2>&1
fi
started=\$(date +%s.%N)
$client > "$out/client.log" 2>&1 &
client=\$!
$probes
"$probe" --class zelqon-client --seconds 85 --wipe-at 15,45 --samples "$out/paint-samples.txt" > "$out/paint.txt" 2>&1 &
paint=\$!
sleep 16; import -window root "$out/during-account-check.png"
sleep 30; import -window root "$out/during-line-list.png"
wait \$paint
[ "$front" = qt ] && kill \$client 2>/dev/null
wait \$client; echo "client ended with \$? after \$(echo "\$(date +%s.%N) - \$started" | bc) s" > "$out/client.rc"
wait
[ "$front" = win32 ] && "\$(dirname "$wine")/wineserver" -w
true
SESSION
xvfb-run -a -s "-screen 0 1280x800x24" bash "$out/session.sh"

echo "== $front${extra:+ ($extra)}: $out"
cat "$out/client.rc"
grep -v "^paint_probe:" "$out/paint.txt"
[ "$front" = win32 ] && cat "$out/wm-null.txt"
echo "node requests: $(jq -r .endpoint "$out/node-requests.jsonl" | tr '\n' ' ')"
log="$out/client.log"
[ "$front" = win32 ] && log=$(find "$WINEPREFIX/drive_c/users" -path '*zelqon-client/client.log' | head -1)
# The figures while each request that took a second or more was waiting, from
# the client's log lines (end time and duration of each request) and the
# probes' samples (start time and answer time).
python3 - "$log" "$out/paint-samples.txt" "$out/wm-null-samples.txt" <<'ANALYSIS'
import datetime, os, re, sys
log, *sample_files = sys.argv[1:]
lines = open(log, encoding="utf-8", errors="replace").read().splitlines()
starts = [i for i, line in enumerate(lines) if "client starting" in line]
lines = lines[starts[-1]:] if starts else lines
stalls = []
for line in lines:
    m = re.match(r"\[([\d-]+ [\d:.]+)\] \[\w+\] \[\w+\] (GET|POST) \S+?/(\w+?)(?:zelqon20205)?(?:_en|_tw)?\.php.* (\d+) ms$", line)
    if m and int(m.group(4)) >= 1000:
        end = datetime.datetime.strptime(m.group(1), "%Y-%m-%d %H:%M:%S.%f").timestamp()
        stalls.append((m.group(3), end - int(m.group(4)) / 1000, end))
def figures(samples, windows):
    hit = sorted(ms for at, ms in samples if any(at < end and at + ms / 1000 > begin for _, begin, end in windows))
    if not hit:
        return "no samples"
    p99 = hit[min(len(hit) - 1, int(0.99 * (len(hit) - 1) + 0.5))]
    return f"max {hit[-1]:.0f} ms, p99 {p99:.0f} ms ({len(hit)} samples)"
probes = []
for path, name in zip(sample_files, ["paint", "WM_NULL"]):
    if os.path.exists(path):
        probes.append((name, [tuple(map(float, l.split())) for l in open(path) if l.strip()]))
for name, begin, end in stalls + [("all of them", min(b for _, b, _ in stalls), max(e for _, _, e in stalls))] if stalls else []:
    windows = [(name, begin, end)] if name != "all of them" else stalls
    print(f"  during {name} ({sum(e - b for _, b, e in windows):.1f} s): " +
          "; ".join(f"{probe} {figures(samples, windows)}" for probe, samples in probes))
ANALYSIS
