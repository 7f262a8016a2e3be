#!/usr/bin/env bash
# Installs the built program into a staging folder and checks it as an
# installed desktop application: every file in its place, the desktop entry
# and the AppStream data valid, the program running from bin/, its settings
# in the user's config folder and nothing written beside the executable.
#   install_test.sh BUILD_FOLDER
set -euo pipefail
build=$1
stage=$(mktemp -d)
home=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$stage" "$home"
}
trap cleanup EXIT
fail() { echo "install_test: $*" >&2; exit 1; }

DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
root="$stage/usr"
id=com.velmora.Caldera

expected=(
  bin/caldera
  lib/caldera/caldera_sound.so
  lib/caldera/caldera_metrics.so
  share/applications/$id.desktop
  share/metainfo/$id.metainfo.xml
  share/man/man1/caldera.1.gz
  share/doc/caldera/copyright
  share/doc/caldera/changelog.gz
  share/doc/caldera/feed-protocol.md
  share/doc/caldera/metrics.md
  share/caldera/caldera.ini
  share/caldera/grafana/caldera-dashboard.json
  share/lintian/overrides/caldera
  lib/systemd/user/caldera-exporter.service
  lib/systemd/system/caldera-exporter.service
  share/icons/hicolor/scalable/apps/$id.svg
)
for size in 16 22 24 32 48 64 128 256; do expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png"); done
for f in "${expected[@]}"; do [ -f "$root/$f" ] || fail "missing $f"; done
actual=$(cd "$root" && find . -type f | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[ "$actual" = "$wanted" ] || fail "installed files differ:"$'\n'"$(diff <(echo "$wanted") <(echo "$actual"))"

# Each PNG has the size its folder names.
for size in 16 48 256; do
  got=$(identify -format '%wx%h' "$root/share/icons/hicolor/${size}x${size}/apps/$id.png")
  [ "$got" = "${size}x${size}" ] || fail "${size}px icon is $got"
done

# Qt Multimedia and the audio stack come with the sound module, which the
# program opens at its first sound: the program itself does not load them.
needs() { ldd "$1" | awk '{ print $1 }'; }
! needs "$root/bin/caldera" | grep -Eq 'libQt6Multimedia|libpulse|libgst' ||
  fail "bin/caldera loads the audio stack at start: $(needs "$root/bin/caldera" | grep -E 'Multimedia|pulse|gst')"
needs "$root/lib/caldera/caldera_sound.so" | grep -q libQt6Multimedia || fail "the sound module lacks Qt Multimedia"
# prometheus-cpp and civetweb likewise come with the metrics module, opened
# when the endpoint first listens.
! needs "$root/bin/caldera" | grep -Eq 'libprometheus|libcivetweb' ||
  fail "bin/caldera loads the metrics libraries at start: $(needs "$root/bin/caldera" | grep -E 'prometheus|civetweb')"
needs "$root/lib/caldera/caldera_metrics.so" | grep -q libprometheus-cpp-pull || fail "the metrics module lacks prometheus-cpp"

desktop-file-validate "$root/share/applications/$id.desktop" || fail "desktop entry is not valid"
grep -qx 'Exec=caldera' "$root/share/applications/$id.desktop" || fail "desktop entry must run caldera"
grep -qx 'Name=Kestrel温度监测' "$root/share/applications/$id.desktop" || fail "desktop entry name"
appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml" >/dev/null || {
  appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml" >&2; fail "AppStream data is not valid"; }
gzip -t "$root/share/man/man1/caldera.1.gz" || fail "man page is not gzip data"
zcat "$root/share/man/man1/caldera.1.gz" | MANWIDTH=80 groff -man -Tutf8 -ww -z 2>"$home/groff.log" &&
  [ ! -s "$home/groff.log" ] || { cat "$home/groff.log" >&2; fail "man page does not render cleanly"; }
zcat "$root/share/man/man1/caldera.1.gz" | grep -q 'share/doc/caldera/feed\\-protocol.md' ||
  fail "man page does not point to the installed wire document"
zcat "$root/share/doc/caldera/changelog.gz" | head -1 | grep -q '^caldera (' || fail "changelog is not a Debian changelog"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' "$root/share/doc/caldera/copyright" ||
  fail "copyright file is not machine-readable"
# The dashboard is JSON Grafana imports: a schema, the host variable, and every
# panel's queries on the data source chosen on import.
python3 - "$root/share/caldera/grafana/caldera-dashboard.json" <<'PY' || fail "Grafana dashboard is not importable"
import json, sys
board = json.load(open(sys.argv[1], encoding="utf-8"))
assert board["schemaVersion"] >= 36 and board["uid"] and board["title"], "no schema, uid or title"
names = [v["name"] for v in board["templating"]["list"]]
assert "datasource" in names and "instance" in names, names
for panel in board["panels"]:
    assert panel["datasource"]["uid"] == "${datasource}", panel["title"]
    assert panel["targets"], panel["title"]
    for target in panel["targets"]:
        assert target["datasource"]["uid"] == "${datasource}" and "$instance" in target["expr"], target
PY
# Debian 12's appstream reads the developer from <developer_name>; newer ones from <developer>.
grep -q '<developer_name>Velmora</developer_name>' "$root/share/metainfo/$id.metainfo.xml" ||
  fail "AppStream data lacks <developer_name>"

version=$("$root/bin/caldera" --version | sed -n 's/^caldera //p')
[ -n "$version" ] || fail "--version from bin/"
# The AppStream release and the changelog's latest entry carry the program's version.
grep -q "<release version=\"$version\"" "$root/share/metainfo/$id.metainfo.xml" ||
  fail "AppStream release is not $version"
zcat "$root/share/doc/caldera/changelog.gz" | head -1 | grep -qF "caldera ($version)" ||
  fail "changelog's latest entry is not $version"

# A start of the installed program writes its settings to $XDG_CONFIG_HOME,
# even as root, who could write beside /usr/bin.
XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home" QT_QPA_PLATFORM=offscreen \
  "$root/bin/caldera" -hide >"$home/out.log" 2>&1 &
pid=$!
for _ in $(seq 1 200); do
  [ -f "$home/config/caldera/caldera.xml" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
[ -f "$home/config/caldera/caldera.xml" ] || { cat "$home/out.log" >&2; fail "no settings file in XDG_CONFIG_HOME"; }
[ ! -e "$root/bin/config" ] || fail "settings written beside the installed executable"
echo "install_test: ok"
