#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Corvane needs.
# Safe to run again; needs root (or sudo) and apt.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache git
    patch # applies the mend of the framework's VST3 wrapper to its copy in the build folder
    juce-modules-source
    libfreetype-dev libfontconfig1-dev libasound2-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev
    zlib1g-dev libpng-dev libjpeg-dev
    libpugixml-dev # the reader of XML from outside: host chunks, presets, settings
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libfuzzer-14-dev
    xvfb xauth
    fonts-inter fonts-manrope
    sox valgrind # checking renders and counting the benchmark's instructions
    libjack-jackd2-dev jackd2 # the standalone's JACK back end, and a dummy server for its start test
    python3-numpy python3-scipy # the factory bank report and its floors test
)

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    # jackd2 asks whether to grant realtime priority; the tests need no such limits.
    echo "jackd2 jackd/tweak_rt_limits boolean false" | "${as_root[@]}" debconf-set-selections
    "${as_root[@]}" apt-get update -q
    "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
