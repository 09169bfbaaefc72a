#!/usr/bin/env bash
# Builds the tests with clang and a sanitizer in a build folder of its own and runs them; any
# report fails, and no test is run twice.
#   .ci/sanitize.sh address [ctest args]  AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer
#                                         over the whole suite, in build-asan/; the same build makes
#                                         the fuzz targets (.ci/fuzz.sh runs them)
#   .ci/sanitize.sh thread [ctest args]   ThreadSanitizer over the test binaries whose code runs
#                                         threads, in build-tsan/; only they and what they load are built
# Leak reports from inside outside libraries (Qt, fontconfig) would be suppressed by the checked-in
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
    # The whole suite, and the fuzz targets: the code is also built with libFuzzer's coverage
    # instrumentation (fuzzer-no-link), which the tests carry unused.
    DIR="${VANTREL_ASAN_DIR:-build-asan}"
    SAN="address,undefined"
    EXTRA="-fsanitize=fuzzer-no-link -fno-sanitize-recover=undefined"
    OPTIONS=(-DVANTREL_BUILD_FUZZ=ON)
    TESTS=""
    TARGETS=()
    ;;
  thread)
    # Every test binary whose code starts a thread besides the GUI thread: test jobs, window jobs
    # and status polls of every family (window, packet, FIFO and network tests), the device
    # manager's and the launcher's workers, port jobs of the older studio, the programming
    # dialog's worker, the simulated boards' threads, the tests' own threads. Left out: the GUI
    # tests (a real X server), test_libusb_emulated (skips without its emulator, which a sanitizer
    # build cannot preload) and test_devmgr_program (it starts the program; the only thread in it
    # is libusb's own). Only these test binaries and what they load are built.
    DIR="${VANTREL_TSAN_DIR:-build-tsan}"
    SAN="thread"
    EXTRA=""
    OPTIONS=()
    TARGETS=(test_boards test_boards_firmware test_chips test_devmgr test_devmgr_ezusb test_e2e
      test_ieee802154_boards test_kit_family test_normalview test_oldstudio_app test_oldstudio_views
      test_packettests test_platform test_pluginkit test_probeboardpage test_probeboards
      test_qx6546_files test_qx6546_window test_qx6546board test_qx6559_window test_qx6583_window
      test_qx6592_studio test_qx6592_window test_qx6593_window test_qxezusb test_qxpport
      test_radiosoc_studio test_radiosoc_window test_reference_shell test_subghz_commandpanel
      test_subghz_simpletests test_sim test_simkit test_tornellauncher test_transmitter_studio)
    TESTS="^($(IFS='|'; echo "${TARGETS[*]}"))\$"
    # Tests that start a program of their own are left out: Qt starts it from a clone that shares
    # this process's memory until the program is loaded, which the sanitizer's runtime cannot
    # follow (it stops the test binary).
    export GTEST_FILTER="-StudioPrograms.*:OlderStudioPrograms.*:*Discovery.ClaimHoldsAcrossProcesses:Discovery.SimulatedKitFromTheEnvironment:HexImagePeer.*"
    ;;
  *) echo "unknown mode: $MODE" >&2; exit 2 ;;
esac
# -O1 with line tables only: quicker to build than the plain build's optimisation and debug
# information, and enough for the reports' stacks.
FLAGS="-fsanitize=$SAN${EXTRA:+ $EXTRA} -fno-omit-frame-pointer -O1 -gline-tables-only"
# Warnings are checked by the plain build; the sanitizer builds only look for faults at run time.
# Each test binary gets half an hour: the sanitizers slow the tests down several times.
CONFIG=(-DVANTREL_WERROR=OFF -DVANTREL_BUILD_BENCH=OFF "${OPTIONS[@]}" -DVANTREL_TEST_TIMEOUT=1800
  "-DVANTREL_TESTS_MATCHING=$TESTS" "-DCMAKE_C_FLAGS=$FLAGS" "-DCMAKE_CXX_FLAGS=$FLAGS"
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=$SAN" "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=$SAN"
  "-DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=$SAN")
if [ ! -f "$DIR/build.ninja" ]; then
  cmake -S . -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ "${CONFIG[@]}"
elif ! grep -qxF "VANTREL_TESTS_MATCHING:STRING=$TESTS" "$DIR/CMakeCache.txt" ||
    ! grep -qxF "CMAKE_CXX_FLAGS:STRING=$FLAGS" "$DIR/CMakeCache.txt"; then
  # A build folder made for another set of tests or with other flags.
  cmake "$DIR" "${CONFIG[@]}"
fi
if [ -n "${VANTREL_BUILD_ONLY:-}" ]; then
  # Only these targets are built, and nothing is run (.ci/fuzz.sh builds its targets so).
  read -ra TARGETS <<<"$VANTREL_BUILD_ONLY"
  cmake --build "$DIR" -j "$JOBS" --target "${TARGETS[@]}"
  exit 0
elif [ "${#TARGETS[@]}" -gt 0 ]; then
  cmake --build "$DIR" -j "$JOBS" --target "${TARGETS[@]}"
else
  cmake --build "$DIR" -j "$JOBS"
fi
export QT_QPA_PLATFORM=offscreen
SYMBOLIZER="$(command -v llvm-symbolizer || true)"
# The sanitizer runtimes linked into the programs come first; the USB tests' device emulator is
# preloaded beside them.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:verify_asan_link_order=0:external_symbolizer_path=$SYMBOLIZER"
export LSAN_OPTIONS="suppressions=$PWD/.ci/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/.ci/tsan.supp:external_symbolizer_path=$SYMBOLIZER"
ctest --test-dir "$DIR" --output-on-failure -j "$JOBS" -LE '^gui$' "$@"
