# Sourced by the Windows end-to-end scripts: Wine's programs, and the reference
# node on free loopback ports serving a deployment file written for them.
#   start_demo_node OUT_DIR NODE_PROGRAM FALLBACK_PORT
# leaves OUT_DIR/deployment.ini, the node's request log and output in OUT_DIR,
# sets $port, $port2 and $node, and stops the node when the script exits.
# ZQ_E2E_PORT chooses the first port.

wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
wineserver="$(dirname "$wine")/wineserver"
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)

start_demo_node() {
  local out=$1 node_bin=$2 fallback=$3
  port="${ZQ_E2E_PORT:-$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])' 2>/dev/null || echo "$fallback")}"
  port2=$((port + 1))
  sed -e "s/127\.0\.0\.1:18080/127.0.0.1:$port/g; s/127\.0\.0\.1:18081/127.0.0.1:$port2/g" deploy/demo.ini > "$out/deployment.ini"
  "$node_bin" --config deploy/demo-node.json --deploy "$out/deployment.ini" --port "$port" --port2 "$port2" \
    --log "$out/node-requests.jsonl" > "$out/node.out" 2>&1 &
  node=$!
  trap 'kill $node 2>/dev/null || true' EXIT
  sleep 0.5
  kill -0 "$node" 2>/dev/null || { echo "reference node could not start on $port/$port2" >&2; cat "$out/node.out" >&2; exit 1; }
}
