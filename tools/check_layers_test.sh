#!/usr/bin/env bash
# The layer check passes a tree whose includes point down and fails on an
# upward or sideways include planted into it.
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/check_layers.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

plant() {  # file, included path
  mkdir -p "$tree/$(dirname "$1")"
  printf '#pragma once\n#include "%s"\n' "$2" > "$tree/$1"
}
expect() {  # pass|fail, description
  if "$check" "$tree" 2>/dev/null; then got=pass; else got=fail; fi
  if [ "$got" != "$1" ]; then
    echo "check_layers_test: $2: expected $1, got $got" >&2
    exit 1
  fi
}

plant base/ascii.h "string"
plant model/records.h "base/ascii.h"
plant sensors/reader.h "model/records.h"
plant app/lifecycle.h "sensors/reader.h"
plant main/main.cpp "app/lifecycle.h"
expect pass "downward includes"

plant model/upward.h "app/lifecycle.h"
expect fail "model includes app"
rm "$tree/model/upward.h"

plant sensors/sideways.h "config/store.h"
expect fail "sensors includes config on the same layer"
rm "$tree/sensors/sideways.h"

plant ui/window.h "main/main.cpp"
expect fail "ui includes the composition root"
rm "$tree/ui/window.h"

expect pass "planted includes removed"
"$check" "$(dirname "$check")/.."
