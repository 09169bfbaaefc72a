#!/usr/bin/env bash
# Names the tests of a ctest log (run with --repeat until-pass:N) that failed at least once and
# passed on a later run.
set -euo pipefail
LOG="${1:?ctest log}"
# Result lines look like "12/66 Test #12: test_sim ......   Passed    1.02 sec"; a rerun's result
# line has no "12/66" count in front.
results() { sed -nE 's/^[0-9/ ]*Test +#[0-9]+: ([^ ]+) \.*[ *]*([A-Za-z][A-Za-z ]*[a-z]).*/\1 \2/p' "$LOG"; }
retried="$(results | awk '$2 != "Passed" { failed[$1] = 1 } $2 == "Passed" && failed[$1] { print $1 }' | sort -u)"
if [ -n "$retried" ]; then
  echo "=== passed only on a rerun (flaky):"
  printf '    %s\n' $retried
fi
