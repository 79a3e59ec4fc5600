#!/usr/bin/env bash
# Pictures of every window of both clients, to look at: the Linux (Qt) client's
# windows in the three languages, the Windows client's in the three languages at
# 96, 120 and 144 DPI on a 1280x720 and a 1920x1080 screen (under Wine), and an
# index page that shows them side by side.
#   scripts/window-pictures.sh [OUT_DIR]      (default build/window-pictures)
# Builds the window tests (dev preset) when needed; needs the mingw build of the
# native front-end checks (cmake --preset mingw && cmake --build --preset mingw).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/window-pictures}")
rm -rf "$out"
mkdir -p "$out/qt" "$out/windows"

bash scripts/window-pictures-qt.sh "$out/qt"
bash scripts/window-pictures-windows.sh "$out/windows"

# The index: one section per client, one row per window, the pictures in file-name order.
html_escape() { sed -e 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g; s/"/\&quot;/g'; }
{
  echo '<!doctype html><meta charset="utf-8"><title>Window pictures</title>'
  echo '<style>body{font-family:sans-serif} figure{display:inline-block;margin:6px;vertical-align:top}'
  echo 'figcaption{font-size:12px} img{border:1px solid #bbb}</style>'
  for client in qt windows; do
    echo "<h1>$client</h1>"
    # The window is the file name up to its first dash.
    for window in $(ls "$out/$client" | grep '\.png$' | sed 's/-.*//' | sort -u); do
      echo "<h2>$(printf '%s' "$window" | html_escape)</h2>"
      for f in "$out/$client/$window"-*.png; do
        name=$(basename "$f" | html_escape)
        echo "<figure><img src=\"$client/$name\"><figcaption>$name</figcaption></figure>"
      done
    done
  done
} > "$out/index.html"
echo "window pictures: $(find "$out" -name '*.png' | wc -l) in $out/index.html"
