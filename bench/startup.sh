#!/usr/bin/env bash
# Start-up time and peak memory of the program's window against a bare Qt window of the same
# size. Runs on the display it is given, or on a virtual X display when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default --target startup_bench >/dev/null

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    source scripts/virtualdisplay.sh
    start_virtual_display
    trap 'kill $xvfb_pid' EXIT
    echo "On a virtual X display ($DISPLAY)."
fi
build/bench/startup_bench 2>/dev/null
