#!/bin/sh
# Starts the standalone instrument twice (a first start, then one with the settings the first left),
# lets each run for a few seconds and then interrupts it: it must still be running by then and quit
# cleanly. A missing audio device is fine. Then twice over hostile settings files, and once more on a
# private dummy JACK server.
# Needs a display (CTest runs it on one of its own, see tests/support/own_display.sh) and jackd2.
# Usage: standalone_starts.sh <program> <scratch folder> [seconds]
set -u
app=$1
scratch=$2
seconds=${3:-3}

if [ -z "${DISPLAY:-}" ]; then
    echo "no display: run it under tests/support/own_display.sh" >&2
    exit 1
fi

# Keep the program's settings out of the user's own folders.
export XAUTHORITY="${XAUTHORITY:-$HOME/.Xauthority}"
rm -rf "$scratch"
mkdir -p "$scratch"
export HOME="$scratch" HALVET_SETTINGS_HOME="$scratch/settings"

# Runs the program for the given seconds and interrupts it: it must still be running then and quit cleanly.
run_and_interrupt() # name of the start
{
    started=$(date +%s)
    timeout --preserve-status -s INT -k 10 "$seconds" "$app"
    status=$?
    elapsed=$(( $(date +%s) - started ))
    if [ "$elapsed" -lt "$seconds" ]; then
        echo "$1 start: the program ended by itself after $elapsed s (status $status)" >&2
        exit 1
    fi
    if [ "$status" -ne 0 ]; then
        echo "$1 start: the program did not quit cleanly when interrupted (status $status)" >&2
        exit 1
    fi
}

for run in first second; do
    run_and_interrupt "$run"
done

# Two starts over a settings file of hostile XML: an entity that names itself, in the file, and as
# escaped text in the audio set-up that the framework's wrapper parses. The program must run and quit
# as ever, and keep the file beside the new one for the user.
settings_file="$scratch/.config/Corvane/Corvane.settings"
for hostile in \
    '<!DOCTYPE PROPERTIES [<!ENTITY a "&xa;">]><PROPERTIES x="&a;"/>' \
    '<PROPERTIES><VALUE name="audioSetup" val="&lt;!DOCTYPE a [&lt;!ENTITY a &quot;&amp;xa;&quot;&gt;]&gt;&lt;DEVICESETUP x=&quot;&amp;a;&quot;/&gt;"/></PROPERTIES>'; do
    rm -f "$settings_file".unreadable*
    printf '%s' "$hostile" >"$settings_file"
    run_and_interrupt "hostile settings"
    if [ "$(cat "$settings_file.unreadable" 2>/dev/null)" != "$hostile" ]; then
        echo "hostile settings start: the unreadable settings file was not kept beside the new one" >&2
        exit 1
    fi
done

# A third start with a dummy JACK server of its own and settings that ask for JACK: the program must
# list the JACK device type, open it (its ports appear on the server) and still quit cleanly.
if ! command -v jackd >/dev/null || ! command -v jack_lsp >/dev/null; then
    echo "jackd and jack_lsp are missing (Debian's jackd2, see scripts/setup.sh)" >&2
    exit 1
fi
export JACK_DEFAULT_SERVER="corvane-start-test-$$"
export JACK_NO_AUDIO_RESERVATION=1
jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$scratch/jackd.log" 2>&1 &
jackd_pid=$!
trap 'kill "$jackd_pid" 2>/dev/null; wait "$jackd_pid" 2>/dev/null' EXIT
if ! jack_wait -w -t 10 >/dev/null 2>&1; then
    echo "the dummy JACK server did not start:" >&2
    cat "$scratch/jackd.log" >&2
    exit 1
fi

mkdir -p "$scratch/.config"
cat >"$scratch/.config/Corvane.settings" <<'SETTINGS'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName=""/>
  </VALUE>
</PROPERTIES>
SETTINGS

"$app" &
app_pid=$!
ports=""
for _ in $(seq 1 $(( seconds * 10 + 100 ))); do
    # Its output ports, connected to the server's playback ports.
    ports=$(jack_lsp -c Corvane 2>/dev/null | grep 'system:playback' || true)
    [ -n "$ports" ] && break
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
kill -INT "$app_pid" 2>/dev/null
wait "$app_pid"
status=$?
if [ -z "$ports" ]; then
    echo "JACK start: the program's output reached no JACK playback port" >&2
    exit 1
fi
if [ "$status" -ne 0 ]; then
    echo "JACK start: the program did not quit cleanly when interrupted (status $status)" >&2
    exit 1
fi

echo "the standalone program ran $seconds s and quit cleanly on every start, hostile settings too, and played through JACK"
