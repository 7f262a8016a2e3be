#!/usr/bin/env bash
# Includes point down the layers, never up or sideways:
#   base  <-  model  <-  sensors | config | ipc  <-  app  <-  services | ui  <-  main
# A file may include its own folder and any folder of a lower layer. Folders
# on the same layer do not include each other. Usage: check_layers.sh [ROOT]
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

rank() {
  case "$1" in
    base) echo 0 ;;
    model) echo 1 ;;
    sensors | config | ipc) echo 2 ;;
    app) echo 3 ;;
    services | ui) echo 4 ;;
    main) echo 5 ;;
    *) echo "" ;;
  esac
}

status=0
while IFS= read -r file; do
  from=${file%%/*}
  from_rank=$(rank "$from")
  [ -n "$from_rank" ] || continue
  while IFS=: read -r line target; do
    to=${target%%/*}
    to_rank=$(rank "$to")
    [ -n "$to_rank" ] || continue
    if [ "$to" != "$from" ] && [ "$to_rank" -ge "$from_rank" ]; then
      echo "$file:$line: includes $target, which is not below $from/" >&2
      status=1
    fi
  done < <(grep -n -o -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "$file" |
           sed -E 's|^([0-9]+):.*"([^"]+)"|\1:\2|' || true)
done < <(find base model sensors config ipc app services ui main -name '*.h' -o -name '*.cpp' 2>/dev/null | sort)
[ "$status" = 0 ] || echo "check_layers: move the code or invert the dependency through an interface" >&2
exit $status
