#!/usr/bin/env bash
# Builds the .deb from a release build, then (as root) installs it, runs the
# program from /usr/bin, and purges it again, checking that nothing is left.
#   deb_round_trip.sh [BUILD_FOLDER]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
fail() { echo "deb_round_trip: $*" >&2; exit 1; }

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCALDERA_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target caldera caldera_app_icon caldera_compressed_docs
rm -f "$build"/caldera_*.deb "$build"/caldera-dbgsym_*.ddeb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/caldera_*.deb)
echo "deb_round_trip: built $deb"

depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libqt6widgets6' <<<"$depends" || fail "computed dependencies lack Qt: $depends"
# The sound and metrics modules are opened with dlopen; their own libraries
# are found by dpkg-shlibdeps in the modules.
grep -q 'libqt6multimedia6' <<<"$depends" || fail "dependencies lack the sound module's Qt Multimedia: $depends"
grep -q 'libprometheus-cpp-pull' <<<"$depends" || fail "dependencies lack the metrics module's prometheus-cpp: $depends"
grep -qF 'fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei' <<<"$depends" ||
  fail "dependencies lack a Chinese font: $depends"
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -qw 'qt6-wayland' <<<"$recommends" || fail "qt6-wayland is not recommended: $recommends"
contents=$(dpkg-deb -c "$deb")
grep -q './usr/bin/caldera$' <<<"$contents" || fail "package lacks /usr/bin/caldera"
grep -q './usr/lib/caldera/caldera_sound.so$' <<<"$contents" || fail "package lacks the sound module"
grep -q './usr/lib/caldera/caldera_metrics.so$' <<<"$contents" || fail "package lacks the metrics module"
grep -q './usr/share/applications/com.velmora.Caldera.desktop$' <<<"$contents" || fail "package lacks the desktop entry"
for f in usr/share/doc/caldera/copyright usr/share/doc/caldera/changelog.gz usr/share/man/man1/caldera.1.gz \
         usr/share/doc/caldera/feed-protocol.md usr/share/doc/caldera/metrics.md \
         usr/share/caldera/grafana/caldera-dashboard.json; do
  grep -q "\./$f\$" <<<"$contents" || fail "package lacks /$f"
done
[ -n "$(dpkg-deb -f "$deb" Description | sed -n 2p)" ] || fail "package has no extended description"

# The debug information lives in the companion package, under the binary's build id.
ddeb=$(ls "$build"/caldera-dbgsym_*.ddeb 2>/dev/null) || fail "no caldera-dbgsym package beside $deb"
# Listed whole first: grep -q would stop reading early and end dpkg-deb with SIGPIPE.
debug_files=$(dpkg-deb -c "$ddeb" | grep -c './usr/lib/debug/.build-id/.*\.debug$' || true)
# The program's and the sound module's.
[ "$debug_files" -ge 2 ] || fail "$ddeb holds $debug_files debug files, not the program's and the sound module's"

command -v lintian >/dev/null || fail "lintian is missing (tools/setup.sh installs it)"
report=$(lintian --fail-on error --tag-display-limit 0 --display-info "$deb" 2>&1) ||
  fail "lintian reports errors: $report"
[ -z "$report" ] || echo "$report"
# The release build's hardening, and the strip of the compilers' notes.
for tag in hardening-no-relro hardening-no-bindnow hardening-no-fortify-functions binary-has-unneeded-section; do
  ! grep -q "$tag" <<<"$report" || fail "lintian: $tag"
done
echo "deb_round_trip: lintian reports no errors and no missing hardening"

if [ "$(id -u)" -ne 0 ]; then
  echo "deb_round_trip: not root, install and purge skipped"
  exit 0
fi
if dpkg-query -W -f='${Status}' caldera 2>/dev/null | grep -q 'install ok installed'; then
  fail "a caldera package is installed already; not touching it"
fi
dpkg -i "$deb" >/dev/null
version=$(dpkg-deb -f "$deb" Version)
[ "$(/usr/bin/caldera --version)" = "caldera $version" ] || fail "installed program does not run or is not $version"
man -w caldera >/dev/null 2>&1 || [ -f /usr/share/man/man1/caldera.1.gz ] || [ -f /usr/share/man/man1/caldera.1 ] ||
  fail "man page not installed"
dpkg --purge caldera >/dev/null
for f in /usr/bin/caldera /usr/share/applications/com.velmora.Caldera.desktop /usr/share/caldera; do
  [ ! -e "$f" ] || fail "$f left behind after purge"
done
echo "deb_round_trip: install, run and purge ok"
