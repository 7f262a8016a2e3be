# Sourced by the idle benchmarks: what /proc says of a process over a stretch
# of time. Needs $work (a folder) and $seconds (the stretch).

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }  # user + system clock ticks
rss_kib() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
thread_count() { ls "/proc/$1/task" | wc -l; }
# Per thread: a thread that ends between two readings would make the sum
# go backwards, so only threads alive at both ends count.
per_thread() {
  for t in /proc/"$1"/task/*; do
    printf '%s %s %s\n' "${t##*/}" "$(tr ' ' _ < "$t/comm")" \
      "$(awk '/^(voluntary|nonvoluntary)_ctxt_switches/ {n += $2} END {print n}' "$t/status")"
  done | sort
}
switches_between() { join "$1" "$2" | awk '{n += $5 - $3} END {print n + 0}'; }

# measure_side_by_side NAME PID [NAME PID ...]: each process over the same
# $seconds, one line each (CPU share of one core, wake-ups, RSS, threads),
# then each one's threads that woke.
measure_side_by_side() {
  local names=() procs=() i
  while [ $# -gt 0 ]; do names+=("$1"); procs+=("$2"); shift 2; done
  local c0=() c1=()
  for i in "${!procs[@]}"; do c0[i]=$(cpu_ticks "${procs[i]}"); per_thread "${procs[i]}" > "$work/side.$i.0"; done
  sleep "$seconds"
  for i in "${!procs[@]}"; do c1[i]=$(cpu_ticks "${procs[i]}"); per_thread "${procs[i]}" > "$work/side.$i.1"; done
  local hz; hz=$(getconf CLK_TCK)
  for i in "${!procs[@]}"; do
    awk -v name="${names[i]}" -v t="$((c1[i] - c0[i]))" -v s="$(switches_between "$work/side.$i.0" "$work/side.$i.1")" \
      -v r="$(rss_kib "${procs[i]}")" -v n="$(thread_count "${procs[i]}")" -v sec="$seconds" -v hz="$hz" \
      'BEGIN {printf "%-22s CPU %.3f %% of one core  wake-ups %.2f /s  RSS %.1f MiB  threads %d\n",
              name, 100 * t / hz / sec, s / sec, r / 1024, n}'
  done
  for i in "${!procs[@]}"; do
    echo "threads that woke, ${names[i]} (per second):"
    join "$work/side.$i.0" "$work/side.$i.1" |
      awk -v sec="$seconds" '$5 > $3 {printf "  %-18s %.2f\n", $2, ($5 - $3) / sec}'
  done
}
