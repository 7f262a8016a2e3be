#!/usr/bin/env bash
# Lists every #include of the sources under the module folders, one a line:
#   FILE <tab> LINE <tab> RESOLVED <tab> WRITTEN
# WRITTEN is the include as written, with its quotes or angle brackets.
# RESOLVED is the project file it names, relative to ROOT, found the way the
# compiler finds it (the repository root is on the include path): a quoted
# name next to the including file first, then from the root; an angle-bracket
# name from the root when its first folder is a module folder. RESOLVED is
# empty for a header from outside the project.
# Works on a clone (tracked and untracked files, ignored ones left out) and on
# a plain folder. Usage: project_includes.sh [ROOT]
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"
module_dirs=(base model sensors config ipc app services ui main)

list_files() {
  if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
    git ls-files -co --exclude-standard -- "${module_dirs[@]}"
  else
    find "${module_dirs[@]}" -type f 2>/dev/null || true
  fi
}

list_files | sort -u | awk -v module_dirs="${module_dirs[*]}" '
  # The path with "." and ".." folded away; empty when it leaves the root.
  function normalize(path,   parts, count, i, kept, out, stack) {
    count = split(path, parts, "/")
    kept = 0
    for (i = 1; i <= count; i++) {
      if (parts[i] == "" || parts[i] == ".") continue
      if (parts[i] == "..") {
        if (kept == 0) return ""
        kept--
        continue
      }
      stack[++kept] = parts[i]
    }
    out = ""
    for (i = 1; i <= kept; i++) out = out (i > 1 ? "/" : "") stack[i]
    return out
  }
  function first_folder(path) {
    sub(/\/.*/, "", path)
    return path
  }
  function resolve_quoted(name, folder,   beside, from_root) {
    beside = normalize(folder "/" name)
    if (name ~ /^\.\.?\// || beside in known) return beside
    from_root = normalize(name)
    if (from_root in known || first_folder(from_root) in modules) return from_root
    return ""
  }
  function resolve_angle(name,   from_root) {
    from_root = normalize(name)
    return (index(from_root, "/") && first_folder(from_root) in modules) ? from_root : ""
  }
  function scan(file,   folder, text, number, written, name, resolved) {
    folder = file
    sub(/\/[^\/]*$/, "", folder)
    number = 0
    while ((getline text < file) > 0) {
      number++
      if (text !~ /^[ \t]*#[ \t]*include[ \t]*("[^"]+"|<[^>]+>)/) continue
      sub(/^[ \t]*#[ \t]*include[ \t]*/, "", text)
      written = substr(text, 1, index(substr(text, 2), substr(text, 1, 1) == "\"" ? "\"" : ">") + 1)
      name = substr(written, 2, length(written) - 2)
      resolved = substr(written, 1, 1) == "\"" ? resolve_quoted(name, folder) : resolve_angle(name)
      printf "%s\t%d\t%s\t%s\n", file, number, resolved, written
    }
    close(file)
  }
  BEGIN {
    split(module_dirs, names, " ")
    for (i in names) modules[names[i]] = 1
  }
  { known[$0] = 1; files[++count] = $0 }
  END {
    for (i = 1; i <= count; i++)
      if (files[i] ~ /\.(h|cpp)$/) scan(files[i])
  }
'
