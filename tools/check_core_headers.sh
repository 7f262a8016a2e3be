#!/usr/bin/env bash
# The portable core (every .cpp/.h that is neither *_linux nor *_qt, and the
# headers they include) must not include Qt or operating-system headers.
set -euo pipefail
cd "$(dirname "$0")/.."
forbidden='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(Q[A-Za-z]*|qt|unistd\.h|fcntl\.h|dlfcn\.h|sys/|linux/|scsi/|poll\.h|pwd\.h|dirent\.h|signal\.h|pthread\.h|x86intrin\.h|cpuid\.h|X11/|xcb/)'
status=0
while IFS= read -r f; do
  case "$f" in *_linux.cpp|*_linux.h|*_qt.cpp|*_qt.h|main/main.cpp) continue ;; esac
  if grep -n -E "$forbidden" "$f" >/dev/null; then
    grep -H -n -E "$forbidden" "$f"
    status=1
  fi
done < <(git ls-files -co --exclude-standard 'base/*' 'model/*' 'main/*' 'ipc/*' 'app/*' 'sensors/*' 'ui/*' 'config/*' 'services/*' | grep -E '\.(cpp|h)$')
[ "$status" = 0 ] || echo "check_core_headers: the files above belong in a *_linux or *_qt file" >&2
exit $status
