#!/usr/bin/env bash
# Every C++ source is laid out as .clang-format says (Debian 12's
# clang-format 14; other versions break some lines differently). Lists the
# files clang-format would change and exits 1; `clang-format -i FILE...`
# formats them. Build folders, recorded fixtures and fuzz corpora are left
# out. Works on a clone (tracked and untracked files, ignored ones left out)
# and on a plain folder. Usage: check_format.sh [ROOT]
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

formatter=""
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null 2>&1; then formatter=$candidate; break; fi
done
if [ -z "$formatter" ]; then
  echo "check_format: clang-format is not installed (tools/setup.sh installs it)" >&2
  exit 2
fi
if [ ! -f .clang-format ]; then
  echo "check_format: no .clang-format in $(pwd)" >&2
  exit 2
fi

list_sources() {
  if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
    git ls-files -co --exclude-standard -- '*.h' '*.hpp' '*.c' '*.cc' '*.cpp'
  else
    find . \( -name .git -o -path ./build \) -prune -o -type f \
      \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' \) -print | sed 's|^\./||'
  fi
}

if ! "$formatter" --style=file --dump-config >/dev/null; then
  echo "check_format: $formatter cannot read .clang-format" >&2
  exit 2
fi

# Each file is checked on its own, so a file name is one short write and the
# parallel checks cannot mix their lines.
unformatted=$(list_sources | grep -v -E '^(build/|tests/fixtures/|tests/fuzz/corpus/)' | sort -u |
  tr '\n' '\0' | xargs -0 -r -n 16 -P "$(nproc)" sh -c '
    for f; do
      [ -f "$f" ] || continue
      "$0" --style=file --dry-run --Werror "$f" 2>/dev/null || echo "$f"
    done' "$formatter" | sort)
if [ -n "$unformatted" ]; then
  echo "$unformatted" >&2
  echo "check_format: the files above are not formatted; run $formatter -i on them ($("$formatter" --version))" >&2
  exit 1
fi
