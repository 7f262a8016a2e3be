#!/usr/bin/env bash
# The format check names exactly the sources clang-format would change, and
# leaves out build folders, fixtures and, in a git work tree, ignored files.
set -euo pipefail
tools="$(cd "$(dirname "$0")" && pwd)"
check="$tools/check_format.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cp "$tools/../.clang-format" "$tree/"

put() {  # file, text
  mkdir -p "$tree/$(dirname "$1")"
  printf '%b' "$2" > "$tree/$1"
}
expect() {  # expected exit code, expected listed files (one string), description
  local listed code=0
  listed=$("$check" "$tree" 2>&1 >/dev/null | grep -v '^check_format:' | tr '\n' ' ') || true
  "$check" "$tree" >/dev/null 2>&1 || code=$?
  if [ "$code" != "$1" ] || [ "$listed" != "$2" ]; then
    echo "check_format_test: $3: expected code $1 listing '$2', got code $code listing '$listed'" >&2
    exit 1
  fi
}

formatted='#include "ui/window.h"\n\n#include <string>\n\nint Width() { return 2; }\n'
put ui/window.cpp "$formatted"
put build/asan/generated_rcc.cpp 'int   x ;\n'
put tests/fixtures/machine/probe.h 'int   y ;\n'
expect 0 "" "formatted sources, unformatted build output and fixtures"

put model/spaced.h 'int   z ;\n'
put ui/includes.cpp '#include <string>\n#include <cstdio>\n'
expect 1 "model/spaced.h ui/includes.cpp " "a badly spaced header and includes out of order"

git -C "$tree" init -q
echo 'spaced.h' > "$tree/.gitignore"
expect 1 "ui/includes.cpp " "an ignored file in a git work tree"
rm "$tree/ui/includes.cpp"
expect 0 "" "every listed file fixed"

echo 'ColumnLimit: [' > "$tree/.clang-format"
code=0
"$check" "$tree" >/dev/null 2>&1 || code=$?
if [ "$code" != 2 ]; then
  echo "check_format_test: a .clang-format clang-format cannot read: expected code 2, got $code" >&2
  exit 1
fi
