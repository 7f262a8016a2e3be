#!/usr/bin/env bash
# The core header check passes a tree whose portable files reach no Qt or OS
# header and fails on one planted into it, directly or at the end of a chain
# of project headers, in a plain folder and in a git work tree.
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/check_core_headers.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

plant() {  # file, includes as written (with their quotes or brackets)...
  local file=$1; shift
  mkdir -p "$tree/$(dirname "$file")"
  { echo '#pragma once'; for include in "$@"; do echo "#include $include"; done; } > "$tree/$file"
}
expect() {  # pass|fail, description
  if "$check" "$tree" 2>/dev/null; then got=pass; else got=fail; fi
  if [ "$got" != "$1" ]; then
    echo "check_core_headers_test: $2: expected $1, got $got" >&2
    exit 1
  fi
}

plant base/ascii.h '<string>' '<libxml/tree.h>'
plant model/records.h '"base/ascii.h"' '<vector>'
plant sensors/hw/port_linux.h '<sys/io.h>' '"model/records.h"'
plant sensors/hw/port_linux.cpp '"sensors/hw/port_linux.h"' '<unistd.h>'
plant sensors/cpu/reader.h '"../../model/records.h"' '<model/records.h>'
plant ui/window_qt.cpp '<QWidget>' '"sensors/cpu/reader.h"'
plant main/main.cpp '<QApplication>' '"ui/window_qt.cpp"'
# Headers that include each other end the walk instead of looping.
plant app/ring_a.h '"app/ring_b.h"'
plant app/ring_b.h '"ring_a.h"'
expect pass "portable files reach only portable headers"

# file | includes as written, space-separated | why it must fail
while IFS='|' read -r file includes why; do
  read -r -a list <<<"$includes"
  plant "$file" "${list[@]}"
  expect fail "$why"
  rm "$tree/$file"
done <<'CASES'
model/direct.h|<unistd.h>|a core header includes an OS header
ui/direct.cpp|<QString>|a core file includes a Qt header
CASES

plant model/deep.h '<sys/socket.h>'
plant config/middle.h '"model/deep.h"'
while IFS='|' read -r file includes why; do
  read -r -a list <<<"$includes"
  plant "$file" "${list[@]}"
  expect fail "$why"
  rm "$tree/$file"
done <<'CASES'
config/reach.cpp|"config/middle.h"|a core file reaches an OS header two headers down
config/reach.cpp|"middle.h"|a core file reaches it through a name beside it
sensors/cpu/reach.h|"../../config/middle.h"|a core file reaches it through a relative name
app/reach.h|<config/middle.h>|a core file reaches it through an angle-bracket name
app/ring_c.h|"app/ring_a.h" "config/middle.h"|a core file reaches it past a ring of headers
sensors/cpu/report.h|"sensors/hw/port_linux.h"|a core header includes a Linux header
ui/window.cpp|"ui/window_qt.h"|a core file includes a Qt header of the project
CASES
rm "$tree/model/deep.h" "$tree/config/middle.h"
expect pass "planted includes removed"

# In a git work tree the check reads the files git knows, ignored ones left out.
git -C "$tree" init -q
echo 'scratch_*' > "$tree/.gitignore"
plant ui/scratch_notes.h '<QString>'
expect pass "an ignored file in a git work tree"
plant ui/untracked.h '<QString>'
expect fail "an untracked file in a git work tree"
rm "$tree/ui/untracked.h"

"$check" "$(dirname "$check")/.."
