#!/usr/bin/env bash
# Start and switch-off stress: starts the emulator again and again on Qt's offscreen platform
# (the emulator mode of the first-frame benchmark program), each run with its files, HOME and
# XDG folders in a fresh temporary folder, closes its window as a user does at a random moment
# of the first <window> ms after its window system started (before, during or after the first
# frame), and counts the runs that have not ended <limit> s later: hangs. A hung run's thread
# stacks go to <log folder>/hang-<run>.txt (with gdb installed) before it is killed. Prints the
# runs, the runs that showed a first frame before the close, the hangs and the runs that ended
# with an error; exits 1 when a run hung or failed.
# Usage: bench/start-stop-stress.sh [build folder] [runs] [window ms] [limit s] [slow registry ms]
# A slow registry (the program's --slow-registry) widens the moment in which a thread entering
# the kernel can meet the server registry half built.
set -u
build=${1:-build}
runs=${2:-500}
window=${3:-1000}
limit=${4:-30}
slow=${5:-0}
program=$build/bench/bench_FirstFrameBench
[ -x "$program" ] || { echo "no $program: build the benchmarks first" >&2; exit 1; }

logs=$(mktemp -d /tmp/start_stop_XXXXXX)
folder=
pid=
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    [ -n "$folder" ] && rm -rf "$folder"
}
trap cleanup EXIT

framed=0
hangs=0
failures=0
for ((run = 1; run <= runs; ++run)); do
    folder=$(mktemp -d /tmp/start_stop_run_XXXXXX)
    mkdir -p "$folder/home" "$folder/config" "$folder/data"
    close=$((RANDOM % (window + 1)))
    HOME=$folder/home XDG_CONFIG_HOME=$folder/config XDG_DATA_HOME=$folder/data \
        QT_QPA_PLATFORM=offscreen "$program" --child=emulator --folder="$folder" \
        --close-after="$close" --slow-registry="$slow" 3>"$folder/first-frame" \
        >"$folder/output" 2>&1 &
    pid=$!
    deadline=$((SECONDS + limit))
    while kill -0 "$pid" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.05; done
    if kill -0 "$pid" 2>/dev/null; then
        hangs=$((hangs + 1))
        echo "run $run hung (closed after $close ms)"
        if command -v gdb >/dev/null; then
            gdb -p "$pid" -batch -ex "thread apply all bt" >"$logs/hang-$run.txt" 2>&1
        fi
        kill -KILL "$pid"
        wait "$pid" 2>/dev/null
    else
        wait "$pid"
        status=$?
        if ((status != 0)); then
            failures=$((failures + 1))
            echo "run $run ended with status $status (closed after $close ms)"
            cp "$folder/output" "$logs/failure-$run.txt"
        fi
    fi
    pid=
    [ -s "$folder/first-frame" ] && framed=$((framed + 1))
    rm -rf "$folder"
    folder=
done

echo "runs: $runs, first frame before the close: $framed, hangs: $hangs, failures: $failures"
[ "$hangs" -eq 0 ] && [ "$failures" -eq 0 ] && rmdir "$logs" 2>/dev/null
[ -d "$logs" ] && echo "stacks and outputs: $logs"
[ "$hangs" -eq 0 ] && [ "$failures" -eq 0 ]
