#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz": clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for SECONDS (default 20), one per core at a time,
# starting from its seed folder in fuzz/seeds. New inputs go to a working corpus
# under build/fuzz/corpus, never into the repository; a failing input is saved
# as build/fuzz/findings/<target>-crash-... and the script fails.
#
#   scripts/run-fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-20}"
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
  for f in fuzz/seeds/*/; do targets+=("$(basename "$f")"); done
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p build/fuzz/findings
# One fuzzer per core at a time (each runs on one thread); the reports follow
# in the targets' order.
parallel=$(nproc)
fuzz_one() {
  local t="$1" corpus="build/fuzz/corpus/$1" rc=0
  mkdir -p "$corpus"
  rm -f "build/fuzz/$t.status"
  build/fuzz/fuzz/fuzz_"$t" "$corpus" "fuzz/seeds/$t" -max_total_time="$seconds" -max_len=65536 \
    -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 -artifact_prefix="build/fuzz/findings/$t-" \
    >"build/fuzz/$t.log" 2>&1 || rc=$?
  echo "$rc" >"build/fuzz/$t.status"
}
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_one "$t" &
  running=$((running + 1))
done
wait || true
status=0
for t in "${targets[@]}"; do
  log="build/fuzz/$t.log"
  echo "== fuzz_$t for ${seconds}s"
  if [ "$(cat "build/fuzz/$t.status" 2>/dev/null)" != 0 ]; then
    echo "fuzz_$t FAILED (see $log and build/fuzz/findings/)"
    tail -n 30 "$log"
    status=1
  fi
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)|^#[0-9]+ +DONE' "$log" || true
  echo "corpus: $(ls "build/fuzz/corpus/$t" | wc -l) inputs"
done
exit $status
