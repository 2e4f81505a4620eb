#!/usr/bin/env bash
# Runs one fuzz target with parallel workers for a bounded time and sums up what they did.
#   run_fuzzer.sh NAME BINARY SECONDS WORKERS MAX_LEN DICTIONARY CORPUS SEED_DIR...
# The workers share the corpus directory (each reloads what the others add). MAX_LEN is the longest
# input in bytes, which inputs may reach at once (libFuzzer would otherwise creep up to it a few bytes
# at a time), 0 for libFuzzer's own (the longest seed). Each worker's log lands in logs/NAME-K.log
# beside the corpus; a failing worker's log is printed whole.
set -uo pipefail

name="$1" binary="$2" seconds="$3" workers="$4" max_len="$5" dictionary="$6" corpus="$7"
shift 7
length=()
if (( max_len > 0 )); then
    length=(-max_len="$max_len" -len_control=0)
fi

logs="$(dirname "$corpus")/logs"
artifacts="$(dirname "$corpus")/artifacts"
mkdir -p "$corpus" "$logs" "$artifacts"

pids=()
for ((k = 1; k <= workers; ++k)); do
    "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${length[@]}" \
        -dict="$dictionary" -artifact_prefix="$artifacts/$name-" "$corpus" "$@" \
        >"$logs/$name-$k.log" 2>&1 &
    pids+=("$!")
done

status=0
for ((k = 1; k <= workers; ++k)); do
    if ! wait "${pids[$((k - 1))]}"; then
        status=1
        echo "---- $name worker $k failed:"
        cat "$logs/$name-$k.log"
    fi
done

# One line per worker: inputs run, inputs per second, edges reached.
for ((k = 1; k <= workers; ++k)); do
    log="$logs/$name-$k.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    edges=$(grep -ao 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    echo "$name worker $k: ${runs:-?} inputs, ${rate:-?}/s, ${edges:-?} edges"
done
exit "$status"
