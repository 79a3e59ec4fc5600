#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz": clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for SECONDS (default 20), one per core at a time,
# starting from its seed folder in fuzz/seeds. New inputs go to a working corpus
# under build/fuzz/corpus, never into the repository; a failing input is saved
# as build/fuzz/findings/<target>-crash-... and the script fails.
#
#   scripts/run-fuzz.sh [SECONDS] [TARGET...]
# ZQ_FUZZ_PRESET=asan takes them from the sanitizer build, which has them too
# (the test command's); its folder then holds the corpus and the findings.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-20}"
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
  for f in fuzz/seeds/*/; do targets+=("$(basename "$f")"); done
fi

preset="${ZQ_FUZZ_PRESET:-fuzz}"
dir="build/$preset"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j"$(nproc)" --target zq_fuzzers

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p "$dir/findings"
# One fuzzer per core at a time (each runs on one thread); the reports follow
# in the targets' order.
parallel=$(nproc)
fuzz_one() {
  local t="$1" corpus="$dir/corpus/$1" rc=0
  mkdir -p "$corpus"
  rm -f "$dir/$t.status"
  "$dir"/fuzz/fuzz_"$t" "$corpus" "fuzz/seeds/$t" -max_total_time="$seconds" -max_len=65536 \
    -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 -artifact_prefix="$dir/findings/$t-" \
    >"$dir/$t.log" 2>&1 || rc=$?
  echo "$rc" >"$dir/$t.status"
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
  log="$dir/$t.log"
  echo "== fuzz_$t for ${seconds}s"
  if [ "$(cat "$dir/$t.status" 2>/dev/null)" != 0 ]; then
    echo "fuzz_$t FAILED (see $log and $dir/findings/)"
    tail -n 30 "$log"
    status=1
  fi
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)|^#[0-9]+ +DONE' "$log" || true
  echo "corpus: $(ls "$dir/corpus/$t" | wc -l) inputs"
done
exit $status
