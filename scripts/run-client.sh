#!/usr/bin/env bash
# Installs what is missing, builds, starts the reference main node on loopback and
# runs the client against it on a simulated Windows machine.
#   scripts/run-client.sh [client options...]
# Without a display the client runs under Xvfb (useful with --screenshot FILE).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j"$(nproc)" --target zelqon-client zelqon-refnode

state="${ZQ_STATE_DIR:-${XDG_STATE_HOME:-$HOME/.local/state}/zelqon-demo}"
mkdir -p "$state"
# The simulated machine keeps its state between runs (remembered login, last area).
[ -f "$state/machine.json" ] || cp deploy/demo-machine.json "$state/machine.json"

build/dev/server/zelqon-refnode --config deploy/demo-node.json --deploy deploy/demo.ini \
  --port 18080 --port2 18081 --log "$state/node-requests.jsonl" &
node=$!
trap 'kill $node 2>/dev/null || true' EXIT
sleep 0.5
if ! kill -0 "$node" 2>/dev/null; then
  echo "The reference node could not start (are ports 18080/18081 taken by another run?)" >&2
  exit 1
fi

client=(build/dev/src/ui/zelqon-client --deploy "$root/deploy/demo.ini" --machine "$state/machine.json" "$@")
if [ -z "${DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
  xvfb-run -a -s "-screen 0 1280x800x24" "${client[@]}"
else
  "${client[@]}"
fi
