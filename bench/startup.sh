#!/usr/bin/env bash
# Start-up time and peak memory of the program's window against bare Qt windows of the same size
# (an empty one, and one with a line of text: see startup_bench.cpp), and the instructions each
# runs (callgrind), which the machine's load does not move.
# Runs on the display it is given, or on a virtual X display when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
source bench/common.sh
install_missing valgrind adwaita-icon-theme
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
# The window given, counted into the file given (the window's name by default).
count_instructions() {
    local file=$counts/${2:-$1}
    valgrind --tool=callgrind --callgrind-out-file="$file" --dump-before='*firstPaintDone*' \
        build/bench/startup_bench --show "$1" >/dev/null 2>&1
    local toPaint rest
    toPaint=$(awk '/^totals:/ { print $2 }' "$file.1")
    rest=$(awk '/^totals:/ { print $2 }' "$file")
    echo "$toPaint $((toPaint + rest))"
}
read -r bare_paint bare_run < <(count_instructions bare)
read -r text_paint text_run < <(count_instructions text)
read -r program_paint program_run < <(count_instructions program)
# On a GNOME desktop Qt takes the icon theme that GNOME names, Adwaita; the drive selector's
# pictures then come from there.
read -r themed_text_paint _ < <(XDG_CURRENT_DESKTOP=GNOME count_instructions text themed-text)
read -r themed_program_paint _ < <(XDG_CURRENT_DESKTOP=GNOME count_instructions program themed-program)
millions() { awk -v n="$1" 'BEGIN { printf "%.1f M", n / 1e6 }'; }
compare() {
    echo "bare window $(millions "$2"), with a line of text $(millions "$3"), vt-playlist $(millions "$4"), ratio $(ratio "$4" "$3") to the window with text$1, $(ratio "$4" "$2") to the empty one"
}
echo "instructions, start to first paint: $(compare " (goal <= 1.30)" "$bare_paint" "$text_paint" "$program_paint")"
echo "instructions, the whole run (start, first paint, exit): $(compare "" "$bare_run" "$text_run" "$program_run")"
echo "instructions, start to first paint with GNOME's icon theme (Adwaita): bare window with a line of text $(millions "$themed_text_paint"), vt-playlist $(millions "$themed_program_paint"), ratio $(ratio "$themed_program_paint" "$themed_text_paint") (goal <= 1.30)"
