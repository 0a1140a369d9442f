#!/usr/bin/env bash
# Takes the README's picture of the window again, docs/screenshot.png: a FAT card as an owner has
# it (songs copied from a computer under their long names, a batch file, some tracks unticked),
# mounted by the kernel's vfat driver as a desktop mounts it, so that the rows show the short
# names the player knows beside the long ones. The driver lives in user-mode Linux, as in the card
# tests; the window runs there too, on a virtual X display without a window manager, at 1x, and
# ImageMagick takes the window's picture from the X server.
#
#   scripts/screenshot.sh [PNG]    default: docs/screenshot.png
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

install_missing "${build_packages[@]}" user-mode-linux busybox-static mtools dosfstools xvfb x11-utils imagemagick
build_preset default

output=$(realpath -m "${1:-docs/screenshot.png}")
work=$PWD/build/screenshot
rm -rf "$work"
mkdir -p "$work/songs"

# Copied in this order, which is the order of the card's folder and of the scan's rows. The
# bytes are no song's: the scan reads names only.
songs=(
    "01 Sommer am See.mp3"
    "02 Nachtzug nach Lissabon (Live).mp3"
    "TRACK03.MP3"
    "Ammeer - Wellen über Sylt.mp3"
    "Hörbuch Kapitel 1 - Die Reise beginnt.mp3"
    "Hörbuch Kapitel 2 - Im Sturm.mp3"
    "Finale furioso (Orchesterfassung).mp3"
    "START.BAT"
)
selected=2
unticked=(4 5)
image=$work/card.img
mkfs.fat -F 16 -C -n KARTE "$image" 16384 >/dev/null
for song in "${songs[@]}"; do
    head -c 4096 /dev/zero >"$work/songs/$song"
    mcopy -i "$image" "$work/songs/$song" ::/
done

# Inside, where the machine's folders are the host's (hostfs): tmpfs for the X server's socket and
# for the folder a desktop mounts the card at, so that nothing lands on the host's own; the card
# mounted as a desktop mounts it, the server, the window, and its picture once the window says it
# is painted.
inside='
set -euo pipefail
mount -t tmpfs tmpfs /tmp
mount -t tmpfs tmpfs /media
card=/media/anna/KARTE
mkdir -p "$card"
mount -t vfat -o uid=0,gid=0,shortname=mixed,utf8=1,showexec,flush /dev/ubda "$card"
Xvfb :1 -screen 0 800x600x24 -dpi 96 -nolisten tcp >xvfb.log 2>&1 &
for _ in $(seq 300); do [ -S /tmp/.X11-unix/X1 ] && break; sleep 0.1; done
[ -S /tmp/.X11-unix/X1 ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:1 QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= QT_SCALE_FACTOR=1 QT_ENABLE_HIGHDPI_SCALING=0
"$1" "$card" "${@:3}" >window-id 2>window.log &
for _ in $(seq 600); do [ -s window-id ] && break; sleep 0.1; done
[ -s window-id ] || { echo "the window did not appear" >&2; cat window.log >&2; exit 1; }
import -window "$(cat window-id)" "$2"
kill %2 %1
wait || true
umount "$card"
'
tests/kernel/uml-run -n "$image" "$work/machine" \
    bash -c "$inside" inside "$PWD/build/tests/kernel/screenshot_window" "$work/screenshot.png" "$selected" "${unticked[@]}"
if [ "$(cat "$work/machine/status")" != 0 ]; then
    echo "The picture could not be taken:" >&2
    cat "$work/machine/stderr" >&2
    exit 1
fi
mkdir -p "$(dirname "$output")"
cp "$work/screenshot.png" "$output"
echo "The window's picture: $output"
