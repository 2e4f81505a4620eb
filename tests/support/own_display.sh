#!/usr/bin/env bash
# Runs a program on an X display of its own: starts a private Xvfb, runs the program on it, stops the
# server when the program ends and exits with the program's status.
# CTest starts every GUI test through it (the test programs' emulator), so tests that wait for their
# window's keyboard focus cannot take it from one another when they run in parallel: X gives the focus
# to one window per display. The server picks a free display number itself (-displayfd), so servers
# started at the same moment never race for one.
# Usage: own_display.sh <program> [arguments...]
set -uo pipefail

scratch=$(mktemp -d "${TMPDIR:-/tmp}/corvane-display.XXXXXX") || exit 1
server=""
stop_server()
{
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null
        # The server misses a SIGTERM that comes just before it goes to sleep, and then sleeps on until
        # its screen saver is due, ten minutes later: repeat the signal each second until it has gone.
        (while sleep 1; do kill "$server" 2>/dev/null || exit 0; done) >/dev/null 2>&1 &
        local repeater=$!
        wait "$server" 2>/dev/null
        kill "$repeater" 2>/dev/null
    fi
    rm -rf "$scratch"
}
trap stop_server EXIT

# One cookie for any display (family "wild", no address, no display number): the number is only known
# once the server runs, and the server takes every cookie in its file. Other programs cannot connect.
{ printf '\377\377\0\0\0\0\0\022MIT-MAGIC-COOKIE-1\0\020'; head -c 16 /dev/urandom; } >"$scratch/auth" || exit 1

# The server writes its display number on its standard output once it accepts clients. No GLX: nothing
# here draws with OpenGL, and its hundreds of visuals are most of the server's start-up time.
exec {ready}< <(exec Xvfb -displayfd 1 -auth "$scratch/auth" -screen 0 1920x1080x24 -nolisten tcp -noreset \
                     -extension GLX 2>"$scratch/server.log")
server=$!
if ! read -r display <&"$ready"; then
    echo "own_display.sh: Xvfb did not start:" >&2
    cat "$scratch/server.log" >&2
    exit 1
fi
exec {ready}<&-

DISPLAY=":$display" XAUTHORITY="$scratch/auth" "$@"
