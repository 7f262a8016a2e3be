#!/usr/bin/env bash
# Includes point down the layers, never up or sideways:
#   base  <-  model  <-  sensors | config | ipc  <-  app  <-  services | ui  <-  main
# A file may include its own folder and any folder of a lower layer. Folders
# on the same layer do not include each other. Every spelling the compiler
# accepts counts: "app/x.h", "../app/x.h", "./../app/x.h" and <app/x.h>
# (tools/project_includes.sh resolves them). Usage: check_layers.sh [ROOT]
set -euo pipefail
tools="$(cd "$(dirname "$0")" && pwd)"
root=${1:-"$tools/.."}

"$tools/project_includes.sh" "$root" | awk -F'\t' '
  BEGIN {
    rank["base"] = 0; rank["model"] = 1
    rank["sensors"] = 2; rank["config"] = 2; rank["ipc"] = 2
    rank["app"] = 3; rank["services"] = 4; rank["ui"] = 4; rank["main"] = 5
    status = 0
  }
  $3 != "" {
    from = $1; sub(/\/.*/, "", from)
    to = $3; sub(/\/.*/, "", to)
    if (!(from in rank) || !(to in rank) || to == from || rank[to] < rank[from]) next
    shown = $4
    if (substr($4, 2, length($4) - 2) != $3) shown = shown " (" $3 ")"
    printf "%s:%s: includes %s, which is not below %s/\n", $1, $2, shown, from > "/dev/stderr"
    status = 1
  }
  END {
    if (status) print "check_layers: move the code or invert the dependency through an interface" > "/dev/stderr"
    exit status
  }
'
