#!/usr/bin/env bash
# After a failed ctest run: runs again, once, the tests that failed only by a
# fault of the harness around them, never of the code under test:
#   - LeakSanitizer's own stop-the-world tracer crashing at exit ("Tracer
#     caught signal 11"), a known fault of the sanitizer runtime on a loaded
#     machine, after the test itself has passed;
#   - the suite's X server refusing a connection before the test began.
# Any other failure stays a failure.
# Usage: rerun_harness_faults.sh BUILD_DIR [ctest arguments...]
set -euo pipefail
dir=$1; shift
log=$dir/Testing/Temporary/LastTest.log
failed=$dir/Testing/Temporary/LastTestsFailed.log
[ -f "$log" ] && [ -f "$failed" ] || exit 1

numbers=()
while IFS=: read -r number name; do
  section=$(awk -v name="$name" '
    $0 ~ /^[0-9]+\/[0-9]+ Testing: / { sub(/^[0-9]+\/[0-9]+ Testing: /, ""); inside = ($0 == name); next }
    inside { print }
    inside && index($0, "\"" name "\" end time:") == 1 { inside = 0 }' "$log")
  tracer_crash=0; no_display=0
  if grep -q "LeakSanitizer has encountered a fatal error" <<<"$section" &&
     grep -q "^\[  PASSED  \]" <<<"$section"; then tracer_crash=1; fi
  if grep -q "^qt.qpa.xcb: could not connect to display" <<<"$section" &&
     ! grep -q "^\[       OK \]\|^\[  FAILED  \]" <<<"$section"; then no_display=1; fi
  if [ "$tracer_crash$no_display" = 00 ]; then
    echo "rerun_harness_faults: $name failed on its own, not by the harness" >&2
    exit 1
  fi
  numbers+=("$number")
done <"$failed"
[ "${#numbers[@]}" -gt 0 ] || exit 1

echo "rerun_harness_faults: running again after a fault of the harness: ${numbers[*]}" >&2
list=$(IFS=,; echo "${numbers[*]}")
ctest --test-dir "$dir" --output-on-failure -I "0,0,0,$list" "$@"
