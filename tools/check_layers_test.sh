#!/usr/bin/env bash
# The layer check passes a tree whose includes point down and fails on an
# upward or sideways include planted into it, however the include is spelled.
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/check_layers.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

plant() {  # file, include as written (with its quotes or brackets)
  mkdir -p "$tree/$(dirname "$1")"
  printf '#pragma once\n#include %s\n' "$2" > "$tree/$1"
}
expect() {  # pass|fail, description
  if "$check" "$tree" 2>/dev/null; then got=pass; else got=fail; fi
  if [ "$got" != "$1" ]; then
    echo "check_layers_test: $2: expected $1, got $got" >&2
    exit 1
  fi
}

plant base/ascii.h '<string>'
plant model/records.h '"base/ascii.h"'
plant sensors/reader.h '"model/records.h"'
plant sensors/cpu/core.h '"../reader.h"'
plant sensors/cpu/package.h '"core.h"'
plant config/store.h '<model/records.h>'
plant app/lifecycle.h '"sensors/reader.h"'
plant ui/window.h '"../app/lifecycle.h"'
plant main/main.cpp '"app/lifecycle.h"'
# A quoted name is looked up beside the file first: model/app/ is model's own.
plant model/app/name.h '"base/ascii.h"'
plant model/named.h '"app/name.h"'
expect pass "downward includes"

# file | include as written | why it must fail
while IFS='|' read -r file include why; do
  plant "$file" "$include"
  expect fail "$why"
  rm "$tree/$file"
done <<'CASES'
model/upward.h|"app/lifecycle.h"|model includes app
model/upward.h|"../app/lifecycle.h"|model includes app through its parent folder
model/upward.h|"./../app/lifecycle.h"|model includes app through ./..
model/upward.h|<app/lifecycle.h>|model includes app in angle brackets
sensors/cpu/sideways.h|"../../config/store.h"|sensors includes config from a subfolder
sensors/sideways.h|"config/store.h"|sensors includes config on the same layer
sensors/sideways.h|<config/store.h>|sensors includes config in angle brackets
ui/window_input.h|"main/main.cpp"|ui includes the composition root
ui/window_input.h|"../services/missing.h"|ui includes services, even a file not written yet
CASES

expect pass "planted includes removed"
"$check" "$(dirname "$check")/.."
