#!/usr/bin/env bash
# After a failed ctest run: runs again, once, the tests whose only fault was
# LeakSanitizer's own stop-the-world tracer crashing at exit ("Tracer caught
# signal 11"), a known fault of the sanitizer runtime on a loaded machine that
# comes after the test itself has passed. Any other failure stays a failure.
# Usage: rerun_tracer_crashes.sh BUILD_DIR [ctest arguments...]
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
  if ! grep -q "LeakSanitizer has encountered a fatal error" <<<"$section" ||
     ! grep -q "^\[  PASSED  \]" <<<"$section"; then
    echo "rerun_tracer_crashes: $name failed on its own, not by the tracer" >&2
    exit 1
  fi
  numbers+=("$number")
done <"$failed"
[ "${#numbers[@]}" -gt 0 ] || exit 1

echo "rerun_tracer_crashes: running again after a sanitizer tracer crash: ${numbers[*]}" >&2
list=$(IFS=,; echo "${numbers[*]}")
ctest --test-dir "$dir" --output-on-failure -I "0,0,0,$list" "$@"
