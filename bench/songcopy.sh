#!/usr/bin/env bash
# Copying songs onto a FAT32 card under the kernel's vfat driver, in user-mode Linux, as a drop
# onto the list does, against cp and sync of the same files onto the same card in the same machine:
# the median of RUNS runs each, taken in turns, with the machine's page cache dropped before each.
#   - 200 MB of songs (40 files of 5 MB) onto an empty card, then the copy's peak memory for 50 MB
#     and for 200 MB of songs, which must not grow with them;
#   - the same 40 songs onto a card that holds 2,000 files already, whose folder the copy reads
#     each song back from;
#   - 10, 100 and 1,000 songs of 100 KiB onto an empty card: the time a song, which must not grow
#     with the songs.
# Beside each, the system calls a song (strace -c -f, one run more), which load cannot move.
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench=$top/build/bench/songcopy_bench
runs=${RUNS:-3}
songs=40
song_mib=5
files_on_card=2000
small_songs=1000
small_kib=100

if [ "${1-}" = --inside ]; then
    large=("$2"/*.mp3) small=("$3"/*.mp3)
    cold() { sync && echo 3 >/proc/sys/vm/drop_caches; }
    # Removes what a copy or cp put onto the card, and keeps the files the card holds already.
    empty_card() { rm -f "$CARD"/[0-9]*.mp3 && sync; }
    median() { printf '%s\n' "$@" | sort -g | sed -n "$(($# / 2 + 1))p"; }
    # The medians of the copy's and cp's times for the songs given: "COPY_MS CP_MS".
    copy_against_cp() {
        local copies=() cps=() i
        for ((i = 0; i < runs; i++)); do
            empty_card && cold && copies+=("$(run_ms "$bench" "$CARD" "$@")")
            empty_card && cold && cps+=("$(run_ms cp_and_sync "$@")")
        done
        echo "$(median "${copies[@]}") $(median "${cps[@]}")"
    }
    cp_and_sync() { cp "$@" "$CARD"/ && sync; }
    # The system calls a song of the copy and of cp and sync, for the songs given: "COPY CP".
    calls_a_song() {
        local copy cp
        empty_card && copy=$(syscalls "$bench" "$CARD" "$@")
        empty_card && cp=$(syscalls bash -c 'card=$1 && shift && cp "$@" "$card"/ && sync' cp "$CARD" "$@")
        awk -v copy="$copy" -v cp="$cp" -v songs=$# 'BEGIN { printf "%.0f %.0f\n", copy / songs, cp / songs }'
    }
    throughput() { awk -v bytes="$1" -v ms="$2" 'BEGIN { printf "%.1f", bytes / 1048576 / (ms / 1000) }'; }
    bytes_of() { cat "$@" | wc -c; }
    # One line of figures for the songs given, and what their copy costs a song.
    report() {
        local label=$1 copy_ms cp_ms copy_calls cp_calls bytes
        shift
        read -r copy_ms cp_ms <<<"$(copy_against_cp "$@")"
        read -r copy_calls cp_calls <<<"$(calls_a_song "$@")"
        bytes=$(bytes_of "$@")
        echo "  $label"
        echo "    copy:                  $copy_ms ms, $(throughput "$bytes" "$copy_ms") MiB/s," \
            "$(awk -v ms="$copy_ms" -v n=$# 'BEGIN { printf "%.1f", ms / n }') ms and $copy_calls system calls a song"
        echo "    cp and sync:           $cp_ms ms, $(throughput "$bytes" "$cp_ms") MiB/s," \
            "$(awk -v ms="$cp_ms" -v n=$# 'BEGIN { printf "%.1f", ms / n }') ms and $cp_calls system calls a song"
        echo "    copy / (cp and sync):  $(ratio "$cp_ms" "$copy_ms") of their throughput (goal: at least 0.9)"
    }

    rm -f "$CARD"/*
    report "$songs songs of $song_mib MiB onto an empty card" "${large[@]}"
    empty_card
    echo "  peak memory, 50 MB:      $("$bench" "$CARD" "${large[@]:0:songs / 4}" | awk '{ print $5 }') KiB (the whole process)"
    empty_card
    echo "  peak memory, 200 MB:     $("$bench" "$CARD" "${large[@]}" | awk '{ print $5 }') KiB"

    # The card's files first in its folder, so that each song lands after them.
    rm -f "$CARD"/*
    for ((i = 1; i <= files_on_card; i++)); do
        : >"$CARD/Ein Lied, das schon da ist $i.MP3"
    done
    report "the same songs onto a card that holds $files_on_card files" "${large[@]}"
    rm -f "$CARD"/*

    for count in 10 100 "$small_songs"; do
        report "$count songs of $small_kib KiB onto an empty card" "${small[@]:0:count}"
    done
    exit 0
fi

[ -x "$bench" ] || { echo "$bench is missing: build first (cmake --preset default && cmake --build --preset default)" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The songs' bytes do not matter to a copy; random ones keep anything from making them smaller.
mkdir "$scratch/songs" "$scratch/small"
for ((i = 1; i <= songs; i++)); do
    head -c $((song_mib * 1048576)) /dev/urandom >"$scratch/songs/$(printf '%02d' "$i") Song $i.mp3"
done
head -c $((small_songs * small_kib * 1024)) /dev/urandom | split -a 4 -d -b $((small_kib * 1024)) - "$scratch/small/"
for part in "$scratch"/small/*; do
    mv "$part" "$part Lied.mp3"
done

echo "FAT32 card of 512 MiB, vfat in user-mode Linux ($runs runs)"
mkfs.fat -C -F 32 "$scratch/card.img" $((512 * 1024)) >/dev/null
export UML_RUN_TIMEOUT=${UML_RUN_TIMEOUT:-3600}
run_in_uml codepage=850,utf8 "$scratch/card.img" bash "$top/bench/songcopy.sh" --inside "$scratch/songs" "$scratch/small"
