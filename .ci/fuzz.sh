#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer and UndefinedBehaviorSanitizer
# too) in build-fuzz/ and runs each from its seed corpus for a bounded time; a crash fails.
set -euo pipefail
cd "$(dirname "$0")/.."
DIR="${VANTREL_FUZZ_DIR:-build-fuzz}"
SECONDS_EACH="${VANTREL_FUZZ_SECONDS:-20}"
FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [ ! -f "$DIR/build.ninja" ]; then
  cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DVANTREL_WERROR=OFF -DVANTREL_BUILD_TESTS=OFF -DVANTREL_BUILD_BENCH=OFF \
    -DVANTREL_BUILD_FUZZ=ON "-DCMAKE_C_FLAGS=$FLAGS" "-DCMAKE_CXX_FLAGS=$FLAGS" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address,undefined"
fi
cmake --build "$DIR" -j "${VANTREL_JOBS:-$(nproc)}" --target vantrel_fuzzers
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS="detect_leaks=0" UBSAN_OPTIONS="print_stacktrace=1"
status=0
for corpus in fuzz/corpus/*/; do
  name="$(basename "$corpus")"
  work="$DIR/corpus/$name"
  mkdir -p "$work"
  echo "fuzz_$name: ${SECONDS_EACH}s"
  if ! "$DIR/bin/fuzz_$name" -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 -timeout=10 \
      -artifact_prefix="$DIR/" -print_final_stats=0 -detect_leaks=0 "$work" "$corpus" >"$DIR/fuzz_$name.log" 2>&1; then
    tail -n 60 "$DIR/fuzz_$name.log"
    echo "fuzz_$name: FAILED (input kept in $DIR/)"
    status=1
  fi
done
exit $status
