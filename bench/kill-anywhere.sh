#!/usr/bin/env bash
# The whole client killed anywhere, for many seeds: each seed runs the real
# program (login, connect, line changes, drop, redial, disconnect, the lock on
# and a DNS choice) once cleanly, then the same run killed at a random platform
# call, started again and ended cleanly, and compares the machine's routes,
# "NameServer" values and dial-up connections with those before the first start.
# Prints the figure: seeds run, seeds that left anything behind (goal 0); the
# leftovers and the trails of the first failing seeds are in the log.
#
#   bench/kill-anywhere.sh [SEEDS] [JOBS]     (defaults: 1000 seeds, 2 jobs)
#
# Needs the dev build of test_app. Run by hand, never by the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seeds=${1:-1000}
jobs=${2:-2}
binary="$root/build/dev/tests/test_app"
[ -x "$binary" ] || { echo "no $binary: cmake --build --preset dev --target test_app" >&2; exit 2; }
out="$root/build/kill-anywhere"
rm -rf "$out"
mkdir -p "$out"

# The seeds split into one contiguous range per job.
per=$(( (seeds + jobs - 1) / jobs ))
pids=()
for ((j = 0; j < jobs; ++j)); do
  from=$(( j * per + 1 ))
  to=$(( (j + 1) * per < seeds ? (j + 1) * per : seeds ))
  [ "$from" -le "$to" ] || continue
  ZQ_SOURCE_DIR="$root" ZQ_NETWORK_SEED_FROM=$from ZQ_NETWORK_SEEDS=$to \
    "$binary" --gtest_filter='NetworkLifeCycle.TheProgramKilledAnywhere*' >"$out/job$j.log" 2>&1 &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || true; done

run=0
left=0
for log in "$out"/job*.log; do
  line=$(grep -m1 '^kill-anywhere:' "$log") || { echo "no figure in $log" >&2; exit 1; }
  set -- $line
  run=$(( run + $2 ))
  left=$(( left + $5 ))
done
echo "kill-anywhere: $run seeds run, $left left something behind (logs in $out)"
