#!/bin/sh
# Starts the standalone instrument twice (a first start, then one with the settings the first left),
# lets each run for a few seconds and then interrupts it: it must still be running by then and quit
# cleanly. A missing audio device is fine. Needs a display (run the tests under xvfb-run).
# Usage: standalone_starts.sh <program> <scratch folder> [seconds]
set -u
app=$1
scratch=$2
seconds=${3:-3}

if [ -z "${DISPLAY:-}" ]; then
    echo "no display: run the tests under xvfb-run" >&2
    exit 1
fi

# Keep the program's settings out of the user's own folders.
export XAUTHORITY="${XAUTHORITY:-$HOME/.Xauthority}"
rm -rf "$scratch"
mkdir -p "$scratch"
export HOME="$scratch" HALVET_SETTINGS_HOME="$scratch/settings"

for run in first second; do
    started=$(date +%s)
    timeout --preserve-status -s INT -k 10 "$seconds" "$app"
    status=$?
    elapsed=$(( $(date +%s) - started ))
    if [ "$elapsed" -lt "$seconds" ]; then
        echo "$run start: the program ended by itself after $elapsed s (status $status)" >&2
        exit 1
    fi
    if [ "$status" -ne 0 ]; then
        echo "$run start: the program did not quit cleanly when interrupted (status $status)" >&2
        exit 1
    fi
done

echo "the standalone program ran $seconds s and quit cleanly on both starts"
