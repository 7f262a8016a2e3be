#!/usr/bin/env bash
# The portable core (every .cpp/.h that is neither *_linux nor *_qt) must not
# include Qt or operating-system headers, neither itself nor through the
# project headers it includes, followed to the end of the chain; nor may it
# include a *_linux.h or *_qt.h header, whose code caldera_core does not link.
# Usage: check_core_headers.sh [ROOT]
set -euo pipefail
tools="$(cd "$(dirname "$0")" && pwd)"
root=${1:-"$tools/.."}
forbidden='^<(Q[A-Za-z]*|qt|unistd\.h|fcntl\.h|dlfcn\.h|sys/|linux/|scsi/|poll\.h|pwd\.h|dirent\.h|signal\.h|pthread\.h|x86intrin\.h|cpuid\.h|X11/|xcb/)'

"$tools/project_includes.sh" "$root" | awk -F'\t' -v forbidden="$forbidden" '
  function is_core(file) {
    return file !~ /_(linux|qt)\.(cpp|h)$/ && file != "main/main.cpp"
  }
  # The first forbidden header reached from start through project includes,
  # as "chain: header"; empty when there is none.
  function first_forbidden_reach(start,   queue, head, tail, seen, from, node, i) {
    head = 1; tail = 1; queue[1] = start; seen[start] = 1
    while (head <= tail) {
      node = queue[head++]
      if (node in forbidden_at) return chain(node, from) ":" forbidden_at[node]
      for (i = 1; i <= include_count[node]; i++) {
        if (includes[node, i] in seen) continue
        seen[includes[node, i]] = 1
        from[includes[node, i]] = node
        queue[++tail] = includes[node, i]
      }
    }
    return ""
  }
  function chain(node, from,   path) {
    path = node
    while (node in from) { node = from[node]; path = node " -> " path }
    return path
  }
  {
    if (!($1 in include_count)) { include_count[$1] = 0; order[++files] = $1 }
    if ($3 != "") {
      includes[$1, ++include_count[$1]] = $3
      include_line[$1, include_count[$1]] = $2
      include_written[$1, include_count[$1]] = $4
    } else if ($4 ~ forbidden && !($1 in forbidden_at)) {
      forbidden_at[$1] = $2 ": " $4
    }
  }
  END {
    status = 0
    for (f = 1; f <= files; f++) {
      file = order[f]
      if (!is_core(file)) continue
      if (file in forbidden_at) {
        printf "%s:%s\n", file, forbidden_at[file] > "/dev/stderr"
        status = 1
      }
      for (i = 1; i <= include_count[file]; i++) {
        if (includes[file, i] ~ /_(linux|qt)\.h$/) {
          printf "%s:%s: includes %s, which is not portable\n", file, include_line[file, i], include_written[file, i] > "/dev/stderr"
          status = 1
        }
        reach = first_forbidden_reach(includes[file, i])
        if (reach == "") continue
        printf "%s:%s: %s reaches %s\n", file, include_line[file, i], include_written[file, i], reach > "/dev/stderr"
        status = 1
      }
    }
    if (status) print "check_core_headers: the files above belong in a *_linux or *_qt file, or the include moves there" > "/dev/stderr"
    exit status
  }
'
