#!/usr/bin/env bash
# Runs every libFuzzer target of fuzz/ from its seed corpus for a bounded time, with
# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer; a crash, a leak or a sanitizer
# report fails. The targets come from the clang build of the sanitizer suite (build-asan/, made by
# .ci/sanitize.sh address with libFuzzer's instrumentation), which is made first when missing.
# Targets run side by side, VANTREL_JOBS at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
export VANTREL_ASAN_DIR="${VANTREL_ASAN_DIR:-build-asan}"
DIR="$VANTREL_ASAN_DIR"
SECONDS_EACH="${VANTREL_FUZZ_SECONDS:-20}"
JOBS="${VANTREL_JOBS:-$(nproc)}"
VANTREL_BUILD_ONLY=vantrel_fuzzers .ci/sanitize.sh address
SYMBOLIZER="$(command -v llvm-symbolizer || true)"
# Leaks inside outside libraries only are suppressed (.ci/lsan.supp).
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:verify_asan_link_order=0:external_symbolizer_path=$SYMBOLIZER"
export LSAN_OPTIONS="suppressions=$PWD/.ci/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
mkdir -p "$DIR/fuzz-logs"
# run_target NAME: one target for its time; its log in $DIR/fuzz-logs, a failing input in $DIR/.
run_target() {
  local name="$1" corpus="fuzz/corpus/$1" work="$DIR/corpus/$1" log="$DIR/fuzz-logs/fuzz_$1.log"
  mkdir -p "$work"
  if "$DIR/bin/fuzz_$name" -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 -timeout=10 \
      -artifact_prefix="$DIR/fuzz_$name-" -print_final_stats=1 -detect_leaks=1 "$work" "$corpus" >"$log" 2>&1; then
    echo "fuzz_$name: $(sed -n 's/^stat::number_of_executed_units: *//p' "$log") inputs in ${SECONDS_EACH}s"
  else
    tail -n 60 "$log"
    echo "fuzz_$name: FAILED (input kept in $DIR/)"
    return 1
  fi
}
export -f run_target
export DIR SECONDS_EACH
status=0
for corpus in fuzz/corpus/*/; do
  name="$(basename "$corpus")"
  [ -x "$DIR/bin/fuzz_$name" ] || { echo "fuzz_$name: no target built for this corpus"; status=1; }
done
ls fuzz/corpus | xargs -P "$JOBS" -I{} bash -c 'run_target {}' || status=1
exit $status
