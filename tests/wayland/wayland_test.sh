#!/usr/bin/env bash
# The window on a Wayland desktop: a headless weston with XWayland, the program started as a
# desktop starts it (WAYLAND_DISPLAY and DISPLAY set, no platform named). The window must come up
# through XWayland with its whole title and a fixed size, so that the desktop's frame holds the
# close box alone; weston-screenshooter keeps a picture of the desktop to look at.
# Usage: wayland_test.sh PROGRAM OUTPUT_DIR
set -euo pipefail
program=$1 out=$2
title="KORVANT VT-610/640/680 PlayList Generator V1.05"

fail() {
    echo "FAIL: $*" >&2
    [ ! -f "${runtime:-}/weston.log" ] || tail -20 "$runtime/weston.log" >&2
    exit 1
}
for tool in weston weston-screenshooter Xwayland xwininfo xprop; do
    command -v "$tool" >/dev/null || fail "$tool is missing (test.sh installs it)"
done

rm -rf "$out"
mkdir -p "$out"
runtime=$(mktemp -d)
chmod 700 "$runtime"
pids=()
finish() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    cp "$runtime/weston.log" "$out/" 2>/dev/null || true
    rm -rf "$runtime"
}
trap finish EXIT

export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-test
# --debug lets weston-screenshooter take its picture.
weston --backend=headless-backend.so --use-pixman --width=640 --height=400 --socket=$WAYLAND_DISPLAY \
    --xwayland --debug --idle-time=0 --log="$runtime/weston.log" &
pids+=($!)
for _ in $(seq 100); do
    display=$(grep -o 'xserver listening on display :[0-9]*' "$runtime/weston.log" 2>/dev/null | grep -o ':[0-9]*$' || true)
    [ -z "$display" ] || break
    sleep 0.1
done
[ -n "$display" ] || fail "weston did not offer XWayland"

env -u QT_QPA_PLATFORM XDG_SESSION_TYPE=wayland DISPLAY="$display" LC_ALL=C.UTF-8 LANG=C.UTF-8 "$program" \
    >"$out/program.log" 2>&1 &
pids+=($!)
window=
for _ in $(seq 200); do
    window=$(xwininfo -display "$display" -root -tree 2>/dev/null | grep -F "\"$title\"" | awk '{ print $1 }' | head -1 || true)
    [ -z "$window" ] || break
    sleep 0.1
done
[ -n "$window" ] || { cat "$out/program.log" >&2; fail "no X window titled '$title' on XWayland: the program did not choose it"; }

hints=$(xprop -display "$display" -id "$window" WM_NORMAL_HINTS WM_NAME)
echo "$hints"
grep -Fq "WM_NAME(STRING) = \"$title\"" <<<"$hints" || grep -Fq "WM_NAME(UTF8_STRING) = \"$title\"" <<<"$hints" \
    || fail "the window's title is not whole"
grep -q 'minimum size: 462 by 225' <<<"$hints" && grep -q 'maximum size: 462 by 225' <<<"$hints" \
    || fail "the window does not tell the desktop that its size is fixed at 462 by 225"

# The frame is drawn once the window shows; then the picture is taken.
sleep 1
(cd "$out" && weston-screenshooter) || fail "weston-screenshooter took no picture"
shots=("$out"/wayland-screenshot-*.png)
[ -f "${shots[0]}" ] || fail "weston-screenshooter saved no picture"
mv "${shots[0]}" "$out/wayland.png"
echo "The window came up through XWayland; the desktop as it looked: $out/wayland.png"
