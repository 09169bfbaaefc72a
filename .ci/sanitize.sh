#!/usr/bin/env bash
# Builds the tests with clang and a sanitizer in a build folder of its own and runs them; any
# report fails.
#   .ci/sanitize.sh address [ctest args]  AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer
#                                         over the whole suite, in build-asan/
#   .ci/sanitize.sh thread [ctest args]   ThreadSanitizer over the threaded tests, in build-tsan/
# Leak reports from inside Qt's and fontconfig's own code would be suppressed by the checked-in
# .ci/lsan.supp; .ci/tsan.supp keeps ThreadSanitizer to the project's code (it says how). A report
# from the project's code is never suppressed. The GUI tests need a real X server and run only in
# the plain suite.
set -euo pipefail
cd "$(dirname "$0")/.."
MODE="${1:?address or thread}"
shift
JOBS="${VANTREL_JOBS:-$(nproc)}"
case "$MODE" in
  address)
    # The whole suite.
    DIR="${VANTREL_ASAN_DIR:-build-asan}"
    SAN="address,undefined"
    TESTS=""
    ;;
  thread)
    # The tests whose code runs threads of its own: packet tests, device manager, probe, end to
    # end, and the platform's and the kit's own hand-overs and jobs; only these test binaries are
    # built.
    DIR="${VANTREL_TSAN_DIR:-build-tsan}"
    SAN="thread"
    TESTS="^(test_packettests|test_devmgr|test_devmgr_ezusb|test_probeboards|test_probeboardpage|test_e2e|test_platform|test_pluginkit)\$"
    # Tests that start a program of their own are left out: Qt starts it from a clone that shares
    # this process's memory until the program is loaded, which the sanitizer's runtime cannot
    # follow (it stops the test binary).
    export GTEST_FILTER="-StudioPrograms.*:OlderStudioPrograms.*:ProbeDiscovery.ClaimHoldsAcrossProcesses"
    ;;
  *) echo "unknown mode: $MODE" >&2; exit 2 ;;
esac
# -O1 with line tables only: quicker to build than the plain build's optimisation and debug
# information, and enough for the reports' stacks.
FLAGS="-fsanitize=$SAN -fno-omit-frame-pointer -O1 -gline-tables-only"
if [ ! -f "$DIR/build.ninja" ]; then
  # Warnings are checked by the plain build; the sanitizer builds only look for faults at run time.
  # Each test binary gets half an hour: the sanitizers slow the tests down several times.
  cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DVANTREL_WERROR=OFF -DVANTREL_BUILD_BENCH=OFF \
    -DVANTREL_TEST_TIMEOUT=1800 "-DVANTREL_TESTS_MATCHING=$TESTS" \
    "-DCMAKE_C_FLAGS=$FLAGS" "-DCMAKE_CXX_FLAGS=$FLAGS" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=$SAN" \
    "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=$SAN" "-DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=$SAN"
elif ! grep -qxF "VANTREL_TESTS_MATCHING:STRING=$TESTS" "$DIR/CMakeCache.txt"; then
  # A build folder made for another set of tests.
  cmake "$DIR" "-DVANTREL_TESTS_MATCHING=$TESTS"
fi
cmake --build "$DIR" -j "$JOBS"
export QT_QPA_PLATFORM=offscreen
SYMBOLIZER="$(command -v llvm-symbolizer || true)"
# The sanitizer runtimes linked into the programs come first; the USB tests' device emulator is
# preloaded beside them.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:verify_asan_link_order=0:external_symbolizer_path=$SYMBOLIZER"
export LSAN_OPTIONS="suppressions=$PWD/.ci/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/.ci/tsan.supp:external_symbolizer_path=$SYMBOLIZER"
ctest --test-dir "$DIR" --output-on-failure -j "$JOBS" -LE '^gui$' "$@"
