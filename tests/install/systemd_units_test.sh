#!/usr/bin/env bash
# The exporter's systemd units, as installed: systemd's offline checks pass
# (the man page is looked for in the staged tree; the command's absence from
# /usr/bin on the build machine is the one remark let through), and the system
# unit keeps its hardening (an exposure level of "OK" or better).
#   systemd_units_test.sh BUILD_FOLDER
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() { echo "systemd_units_test: $*" >&2; exit 1; }

DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
for unit in usr/lib/systemd/user/caldera-exporter.service usr/lib/systemd/system/caldera-exporter.service; do
  [ -f "$stage/$unit" ] || fail "missing $unit"
  [ -f "$stage/usr/share/man/man1/caldera.1.gz" ] || fail "the units' man page is not installed"
  out=$(systemd-analyze verify --man=no "$stage/$unit" 2>&1 \
        | grep -v "Command /usr/bin/caldera is not executable" || true)
  [ -z "$out" ] || fail "$unit: $out"
done
level=$(systemd-analyze security --offline=yes "$stage/usr/lib/systemd/system/caldera-exporter.service" \
        2>&1 | grep -o 'Overall exposure level.*' || true)
echo "$level"
case "$level" in
  *OK*|*SAFE*) ;;
  *) fail "system unit exposure: $level" ;;
esac
echo "systemd_units_test: passed"
