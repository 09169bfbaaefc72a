#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ and runs
# them: any report fails. Leaks inside Qt's and fontconfig's own libraries are suppressed
# (.ci/lsan.supp); a leak in the project's code is not.
set -euo pipefail
cd "$(dirname "$0")/.."
DIR="${VANTREL_ASAN_DIR:-build-asan}"
FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer"
if [ ! -f "$DIR/build.ninja" ]; then
  cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_BUILD_BENCH=OFF \
    "-DCMAKE_C_FLAGS=$FLAGS" "-DCMAKE_CXX_FLAGS=$FLAGS" "-DCMAKE_EXE_LINKER_FLAGS=$FLAGS" \
    "-DCMAKE_SHARED_LINKER_FLAGS=$FLAGS" "-DCMAKE_MODULE_LINKER_FLAGS=$FLAGS"
fi
cmake --build "$DIR"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$PWD/.ci/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
ctest --test-dir "$DIR" --output-on-failure -j "$(nproc)" "$@"
