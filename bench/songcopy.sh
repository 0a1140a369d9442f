#!/usr/bin/env bash
# Copying 200 MB of songs (40 files of 5 MB) onto a FAT32 card under the kernel's vfat driver, in
# user-mode Linux, as a drop onto the list does, against cp and sync of the same files onto the
# same card in the same machine: the median of RUNS runs each, taken in turns, each onto an empty
# card with the machine's page cache dropped before it. Then the copy's peak memory for 50 MB and
# for 200 MB of songs, which must not grow with them.
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench=$top/build/bench/songcopy_bench
runs=${RUNS:-3}
songs=40
song_mib=5

if [ "${1-}" = --inside ]; then
    source_folder=$2
    sources=("$source_folder"/*.mp3)
    cold() { sync && echo 3 >/proc/sys/vm/drop_caches; }
    empty_card() { rm -f "$CARD"/* && sync; }
    copy_songs() { "$bench" "$CARD" "${sources[@]}"; }
    cp_and_sync() { cp "${sources[@]}" "$CARD"/ && sync; }
    median() { printf '%s\n' "$@" | sort -g | sed -n "$(($# / 2 + 1))p"; }
    copies=() cps=()
    for ((i = 0; i < runs; i++)); do
        empty_card && cold && copies+=("$(run_ms copy_songs)")
        empty_card && cold && cps+=("$(run_ms cp_and_sync)")
    done
    copy_ms=$(median "${copies[@]}") cp_ms=$(median "${cps[@]}")
    bytes=$(cat "${sources[@]}" | wc -c)
    throughput() { awk -v bytes="$bytes" -v ms="$1" 'BEGIN { printf "%.1f", bytes / 1048576 / (ms / 1000) }'; }
    echo "  copy:                    $copy_ms ms, $(throughput "$copy_ms") MiB/s"
    echo "  cp and sync:             $cp_ms ms, $(throughput "$cp_ms") MiB/s"
    echo "  copy / (cp and sync):    $(ratio "$cp_ms" "$copy_ms") of their throughput (goal: at least 0.9)"
    empty_card
    echo "  peak memory, 50 MB:      $("$bench" "$CARD" "${sources[@]:0:songs / 4}" | awk '{ print $5 }') KiB (the whole process)"
    empty_card
    echo "  peak memory, 200 MB:     $("$bench" "$CARD" "${sources[@]}" | awk '{ print $5 }') KiB"
    exit 0
fi

[ -x "$bench" ] || { echo "$bench is missing: build first (cmake --preset default && cmake --build --preset default)" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The songs' bytes do not matter to a copy; random ones keep anything from making them smaller.
mkdir "$scratch/songs"
for ((i = 1; i <= songs; i++)); do
    head -c $((song_mib * 1048576)) /dev/urandom >"$scratch/songs/$(printf '%02d' "$i") Song $i.mp3"
done

echo "FAT32 card of 512 MiB, $songs songs of $song_mib MiB, vfat in user-mode Linux ($runs runs)"
mkfs.fat -C -F 32 "$scratch/card.img" $((512 * 1024)) >/dev/null
export UML_RUN_TIMEOUT=${UML_RUN_TIMEOUT:-1800}
run_in_uml codepage=850,utf8 "$scratch/card.img" bash "$top/bench/songcopy.sh" --inside "$scratch/songs"
