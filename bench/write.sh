#!/usr/bin/env bash
# Writing a playlist of 2,000 records onto a card on the kernel's vfat driver (in user-mode Linux)
# against copying a file of the same size there with cp and sync: median of RUNS runs each, and
# the save alone, less the time the program that saves takes to start.
set -euo pipefail
source "$(dirname "$0")/common.sh"

records=2000

if [ "${1-}" = --inside ]; then
    names=$2 same_size=$3
    write_playlist() { "$card_probe" write "$CARD/PLAYLIST.DAT" - <"$names"; }
    copy_and_sync() { cp "$same_size" "$CARD/COPY.DAT" && sync; }
    # The probe starting and stopping with nothing to do: the window has long loaded the libraries
    # that it loads too (FFmpeg's, Qt's) before a save.
    start_only() { "$card_probe" >/dev/null 2>&1 || true; }
    read -r write_ms copy_ms <<<"$(median_pair_ms write_playlist -- copy_and_sync)"
    read -r start_ms _ <<<"$(median_pair_ms start_only -- true)"
    saving_ms=$(awk -v a="$write_ms" -v b="$start_ms" 'BEGIN { printf "%.3f", a - b }')
    echo "  playlist size:         $(stat -c %s "$CARD/PLAYLIST.DAT") bytes (the copy: $(stat -c %s "$CARD/COPY.DAT"))"
    echo "  write the playlist:    $write_ms ms, of which $start_ms ms start the program"
    echo "  cp and sync:           $copy_ms ms"
    echo "  write / (cp and sync): $(ratio "$write_ms" "$copy_ms"), the save alone $(ratio "$saving_ms" "$copy_ms")"
    exit 0
fi

require_probe
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

echo "A playlist of $records records on a 64 MiB FAT32 card ($runs runs)"
for i in $(seq -w 1 $records); do echo "TRK0$i.MP3"; done >"$scratch/names"
head -c $((128 + 16 * records)) /dev/zero >"$scratch/same-size.dat"
mkfs.fat -C -F 32 "$scratch/card.img" 65536 >/dev/null
run_in_uml codepage=850,utf8 "$scratch/card.img" bash "$top/bench/write.sh" --inside "$scratch/names" "$scratch/same-size.dat"
