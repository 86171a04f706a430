#!/bin/sh
# Idle cost of the emulator: starts it on Qt's offscreen platform (the emulator mode of the
# first-frame benchmark program), waits for its first frame, then reads the process's CPU time
# from /proc over 20 s and prints it as a share of one core, with each thread's CPU time and
# wake-ups (voluntary context switches) a second. The process figure comes twice: from
# /proc/<pid>/stat (sampled at the kernel's timer tick, so threads that wake on timers weigh in
# heavily) and summed over the threads' /proc/<pid>/task/<tid>/schedstat (exact run time).
# Usage: bench/idle-cost.sh [build folder] [seconds]
set -eu
build=${1:-build}
seconds=${2:-20}
program=$build/bench/bench_FirstFrameBench
[ -x "$program" ] || { echo "no $program: build the benchmarks first" >&2; exit 1; }

folder=$(mktemp -d /tmp/idle_cost_XXXXXX)
pid=
cleanup() {
    # The emulator ends by the signal: its exit status must not stop the cleanup (set -e).
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; fi
    rm -rf "$folder"
}
trap cleanup EXIT

mkfifo "$folder/first-frame"
exec 4<>"$folder/first-frame"
QT_QPA_PLATFORM=offscreen "$program" --child=emulator --folder="$folder" 3>"$folder/first-frame" &
pid=$!
head -c 8 <&4 >/dev/null
sleep 1  # past the start-up's own work

# Per thread: id, run time (ns), voluntary context switches, name.
threads() {
    for task in /proc/"$pid"/task/*; do
        name=$(tr ' ' '_' <"$task/comm" 2>/dev/null) || continue
        ns=$(awk '{print $1}' "$task/schedstat" 2>/dev/null) || continue
        switches=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$task/status" 2>/dev/null) || continue
        echo "${task##*/} $ns $switches $name"
    done | sort
}
process_ticks() { sed 's/.*) //' /proc/"$pid"/stat | awk '{print $12 + $13}'; }

ticks_before=$(process_ticks)
threads >"$folder/before"
sleep "$seconds"
ticks_after=$(process_ticks)
threads >"$folder/after"

echo "per thread over $seconds s (CPU ms, wake-ups a second):"
join "$folder/before" "$folder/after" | awk -v s="$seconds" '
    { cpu = ($5 - $2) / 1e6; wakes = ($6 - $3) / s; total += cpu
      if (cpu >= 0.05 || wakes > 0) printf "  %-22s %8.1f %7.1f\n", $4, cpu, wakes }
    END { printf "idle CPU (threads'"'"' run time): %.2f%% of one core\n", total / 10 / s }'
echo "threads: $(ls /proc/"$pid"/task | wc -l)"
awk -v b="$ticks_before" -v a="$ticks_after" -v t="$(getconf CLK_TCK)" -v s="$seconds" 'BEGIN {
    printf "idle CPU (/proc/<pid>/stat): %.2f%% of one core\n", (a - b) * 100 / t / s }'
