#!/usr/bin/env bash
# Memory of `caldera --exporter` under bad clients: its RSS (and the anonymous
# part of it) after warming up with good scrapes, then after each of ROUNDS
# rounds (default 80) of a burst of up to 1000 connections (refused methods
# and paths, oversized requests, half requests, silent connections; as many as
# the server takes, all closed at once) followed by 200 good scrapes, with the
# time the first of them took. At the end, the growth over the first and over
# the last half of the rounds: a last half that stays flat means the bursts
# leave nothing behind. The first minute grows on its own: prometheus-cpp's
# exposer_request_latencies summary keeps the latencies of the last 60 seconds
# of scrapes (about 160 KiB at this scrape rate) and reuses that room after.
#   tests/bench/exporter_memory.sh BUILD_DIR [ROUNDS]
set -euo pipefail

build=$(cd "${1:?usage: exporter_memory.sh BUILD_DIR [ROUNDS]}" && pwd)
rounds=${2:-80}
[ "$rounds" -ge 2 ] || { echo "exporter_memory: ROUNDS must be at least 2" >&2; exit 1; }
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
import socket, sys, time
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
    started = time.monotonic()
    scrape()
    first = time.monotonic() - started
    for _ in range(int(sys.argv[3]) - 1):
        scrape()
    print("%.1f" % (first * 1000))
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

clients scrapes 200 >/dev/null
sleep 1
echo "exporter on desktop-board, $rounds rounds of 1000 bad connections and 200 scrapes"
printf 'warmed up   %s\n' "$(memory)"
rss_kib() { awk '/^VmRSS/ {print $2}' "/proc/$pid/status"; }
start=$(rss_kib)
half=$start
slowest=0
for round in $(seq 1 "$rounds"); do
  held=$(clients burst)
  first=$(clients scrapes 200)
  slowest=$(awk -v a="$slowest" -v b="$first" 'BEGIN {print (b > a) ? b : a}')
  sleep 1
  printf 'round %-4s  %s  (%s connections taken, next scrape %s ms)\n' "$round" "$(memory)" "$held" "$first"
  [ "$round" -eq $((rounds / 2)) ] && half=$(rss_kib)
done
end=$(rss_kib)
awk -v a="$start" -v h="$half" -v b="$end" -v n="$rounds" -v slow="$slowest" 'BEGIN {
  first = int(n / 2); last = n - first; late = (b - h) / last
  printf "growth over the rounds: %+.2f MiB (first %d rounds %+.0f KiB, last %d rounds %+.0f KiB, %+.1f KiB a round)\n",
    (b - a) / 1024, first, h - a, last, b - h, late
  printf "slowest scrape after a burst: %.1f ms\n", slow
  # A page (4 KiB) a round or more in the last half is still growing.
  print (late < 4 ? "levelled off over the last half" : "still growing over the last half")
}'
