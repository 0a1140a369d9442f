#!/usr/bin/env bash
# Start-up time and peak memory of the program's window against a bare Qt window of the same
# size, and the instructions each runs (callgrind), which the machine's load does not move.
# Runs on the display it is given, or on a virtual X display when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
source bench/common.sh
install_missing valgrind
cmake --preset default >/dev/null
cmake --build --preset default --target startup_bench >/dev/null

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    source scripts/virtualdisplay.sh
    start_virtual_display
    trap 'kill $xvfb_pid' EXIT
    echo "On a virtual X display ($DISPLAY)."
fi
build/bench/startup_bench 2>/dev/null

# Callgrind writes the count up to the first paint (the window's firstPaintDone) to run.1 and the
# rest of the run, Qt's teardown, to run.
counts=$(mktemp -d)
trap 'rm -rf "$counts"; [ -z "${xvfb_pid:-}" ] || kill $xvfb_pid' EXIT
count_instructions() {
    valgrind --tool=callgrind --callgrind-out-file="$counts/$1" --dump-before='*firstPaintDone*' \
        build/bench/startup_bench --show "$1" >/dev/null 2>&1
    local toPaint rest
    toPaint=$(awk '/^totals:/ { print $2 }' "$counts/$1.1")
    rest=$(awk '/^totals:/ { print $2 }' "$counts/$1")
    echo "$toPaint $((toPaint + rest))"
}
read -r bare_paint bare_run < <(count_instructions bare)
read -r program_paint program_run < <(count_instructions program)
millions() { awk -v n="$1" 'BEGIN { printf "%.1f M", n / 1e6 }'; }
echo "instructions, start to first paint:  bare window $(millions "$bare_paint"), vt-playlist $(millions "$program_paint"), ratio $(ratio "$program_paint" "$bare_paint") (goal <= 1.30)"
echo "instructions, the whole run (start, first paint, exit): bare window $(millions "$bare_run"), vt-playlist $(millions "$program_run"), ratio $(ratio "$program_run" "$bare_run")"
