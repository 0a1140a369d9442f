#!/usr/bin/env bash
# The card scan on the kernel's vfat driver (in user-mode Linux) against `ls -l` of the same
# folder: time (median of RUNS runs, warm caches) and system calls per folder entry.
#   a FAT16 root folder filled to its limit of 512 entries (8.3 names)
#   a FAT32 root folder of 2,000 files with long names
# Each root also holds an empty folder EMPTY, whose scan gives the calls a scan makes whatever
# the folder holds.
set -euo pipefail
source "$(dirname "$0")/common.sh"

if [ "${1-}" = --inside ]; then
    root=$CARD/
    entries=$2
    read -r scan_ms ls_ms <<<"$(median_pair_ms "$card_probe" scan "$root" -- ls -l "$root")"
    read -r scan_empty_ms ls_empty_ms <<<"$(median_pair_ms "$card_probe" scan "$root/EMPTY/" -- ls -l "$root/EMPTY/")"
    scan_calls=$(syscalls "$card_probe" scan "$root")
    empty_calls=$(syscalls "$card_probe" scan "$root/EMPTY/")
    ls_calls=$(syscalls ls -l "$root")
    echo "  rows found:        $("$card_probe" scan "$root" | wc -l)"
    echo "  scan:              $scan_ms ms (an empty folder: $scan_empty_ms ms)"
    echo "  ls -l:             $ls_ms ms (an empty folder: $ls_empty_ms ms)"
    echo "  scan / ls -l:      $(ratio "$scan_ms" "$ls_ms"); beyond an empty folder's time: $(ratio "$(awk -v a="$scan_ms" -v b="$scan_empty_ms" 'BEGIN { print a - b }')" "$(awk -v a="$ls_ms" -v b="$ls_empty_ms" 'BEGIN { print a - b }')")"
    echo "  scan syscalls:     $scan_calls, $(ratio "$scan_calls" "$entries") per entry ($(ratio $((scan_calls - empty_calls)) "$entries") beyond the $empty_calls of an empty folder)"
    echo "  ls -l syscalls:    $ls_calls, $(ratio "$ls_calls" "$entries") per entry"
    exit 0
fi

require_probe
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Makes IMAGE with mkfs.fat (FAT type, size in KiB), then copies in the empty files named on
# standard input, one a line, and the empty folder EMPTY.
make_card() {
    local image=$1 fat=$2 kibibytes=$3 files=$scratch/files
    rm -rf "$files" && mkdir "$files"
    while IFS= read -r name; do : >"$files/$name"; done
    mkfs.fat -C -F "$fat" "$image" "$kibibytes" >/dev/null
    mcopy -i "$image" "$files"/* ::
    mmd -i "$image" ::EMPTY
}

echo "FAT16 root folder, 512 entries: 511 files with 8.3 names and EMPTY ($runs runs)"
mkdir "$scratch/fat16"
for i in $(seq -w 1 511); do echo "TRK00$i.MP3"; done | make_card "$scratch/fat16/card.img" 16 16384
run_in_uml codepage=850,utf8 "$scratch/fat16/card.img" bash "$top/bench/scan.sh" --inside 512

echo "FAT32 root folder, 2,001 entries: 2,000 files with long names and EMPTY ($runs runs)"
mkdir "$scratch/fat32"
for i in $(seq -w 1 2000); do echo "$i - a song with a long title.mp3"; done | make_card "$scratch/fat32/card.img" 32 65536
run_in_uml codepage=850,utf8 "$scratch/fat32/card.img" bash "$top/bench/scan.sh" --inside 2001
