#!/usr/bin/env bash
# Installs what is missing, builds and starts the program. Without a display it starts the
# program on a virtual X display and saves a screenshot of its window to build/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

install_missing "${build_packages[@]}"
build_preset default
program=build/ui/vt-playlist

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$program"
fi

echo "There is no display: starting vt-playlist on a virtual X display (Xvfb)."
# A window manager draws the title bar as a desktop would (metacity honours the window's wish
# for a close box alone); x11-utils finds the window, imagemagick takes the screenshot.
install_missing xvfb xauth metacity x11-utils imagemagick

source scripts/virtualdisplay.sh

pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start_virtual_display
pids=("$xvfb_pid" "${pids[@]}")
metacity >/dev/null 2>&1 &
pids=("$!" "${pids[@]}")
for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

"$program" &
program_pid=$!
pids=("$program_pid" "${pids[@]}")

title="KORVANT VT-610/640/680 PlayList Generator V1.05"
for _ in $(seq 100); do
    window=$(xwininfo -name "$title" 2>/dev/null | awk '/Window id:/ { print $4 }') && [ -n "$window" ] && break
    sleep 0.1
done
if [ -z "${window:-}" ]; then
    echo "The window did not appear." >&2
    exit 1
fi
# The screenshot waits until the window manager has framed the window.
for _ in $(seq 50); do
    xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '=' && break
    sleep 0.1
done
sleep 0.5
import -frame -window "$window" build/screenshot.png
echo "Screenshot of the window: $PWD/build/screenshot.png"
echo "vt-playlist runs on display $DISPLAY; press Ctrl-C to end it."
wait "$program_pid"
