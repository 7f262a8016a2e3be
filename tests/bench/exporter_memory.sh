#!/usr/bin/env bash
# Memory of `caldera --exporter` under bad clients: its RSS (and the anonymous
# part of it) after warming up with good scrapes, then after each of ROUNDS
# rounds (default 10) of a burst of up to 1000 connections (refused methods
# and paths, oversized requests, half requests, silent connections; as many as
# the server takes, all closed at once) followed by 200 good scrapes. Flat figures from round to round mean
# the bursts leave nothing behind.
#   tests/bench/exporter_memory.sh BUILD_DIR [ROUNDS]
set -euo pipefail

build=$(cd "${1:?usage: exporter_memory.sh BUILD_DIR [ROUNDS]}" && pwd)
rounds=${2:-10}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/caldera-exporter-memory-XXXXXX)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

cp "$build/caldera" "$work/caldera"
env -u DISPLAY -u WAYLAND_DISPLAY CALDERA_SYSROOT="$here/../fixtures/inventory/desktop-board" \
  XDG_CONFIG_HOME="$work" "$work/caldera" --exporter --listen 127.0.0.1:0 2>"$work/exporter.log" &
pid=$!
port=
for _ in $(seq 1 600); do
  port=$(sed -n 's|.*http://127\.0\.0\.1:\([0-9]*\)/metrics.*|\1|p' "$work/exporter.log" | head -1)
  [ -n "$port" ] && break
  kill -0 "$pid" 2>/dev/null || { cat "$work/exporter.log" >&2; exit 1; }
  sleep 0.1
done
[ -n "$port" ] || { echo "exporter_memory: the exporter never listened" >&2; exit 1; }

memory() { awk '/^VmRSS/ {r = $2} /^RssAnon/ {a = $2} END {printf "RSS %6.2f MiB  anonymous %6.2f MiB", r / 1024, a / 1024}' "/proc/$pid/status"; }

# mode "scrapes N": N good scrapes; mode "burst": the bad connections.
clients() {
  python3 - "$port" "$@" <<'PY'
import socket, sys
port, mode = int(sys.argv[1]), sys.argv[2]

def scrape():
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        s.sendall(b"GET /metrics HTTP/1.0\r\nHost: x\r\n\r\n")
        reply = b""
        while chunk := s.recv(65536):
            reply += chunk
        if not reply.startswith(b"HTTP/1.1 200"):
            sys.exit("a good scrape was not answered: %r" % reply[:60])

if mode == "scrapes":
    for _ in range(int(sys.argv[3])):
        scrape()
else:
    requests = [b"BREW /metrics HTTP/1.1\r\n\r\n", b"GET /x HTTP/1.1\r\n\r\n",
                b"GET /metrics?" + b"a" * 20000 + b" HTTP/1.1\r\n\r\n",
                b"GET /metrics HTTP/1.1\r\nHost: ", b""]
    # The server holds as many as its workers, queue and listen backlog take;
    # a connection past them waits in the handshake and is given up.
    held, pending = [], 0
    for i in range(1000):
        if pending >= 20:
            break
        try:
            s = socket.create_connection(("127.0.0.1", port), timeout=0.02)
            pending = 0
        except OSError:
            pending += 1
            continue
        s.setblocking(False)
        try:
            s.send(requests[i % len(requests)])
        except OSError:
            pass
        held.append(s)
    for s in held:
        s.close()
    print(len(held))
PY
}

clients scrapes 200
sleep 1
echo "exporter on desktop-board, $rounds rounds of 1000 bad connections and 200 scrapes"
printf 'warmed up   %s\n' "$(memory)"
start=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
for round in $(seq 1 "$rounds"); do
  held=$(clients burst)
  clients scrapes 200
  sleep 1
  printf 'round %-4s  %s  (%s connections taken)\n' "$round" "$(memory)" "$held"
done
end=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
awk -v a="$start" -v b="$end" 'BEGIN {printf "growth over the rounds: %+.2f MiB\n", (b - a) / 1024}'
