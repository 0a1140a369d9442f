#!/usr/bin/env bash
# Copying songs onto a FAT32 card under the kernel's vfat driver, in user-mode Linux, as a drop
# onto the list does, against cp and sync of the same files onto the same card in the same machine:
# the median of RUNS runs each, taken in turns, with the machine's page cache dropped before each.
# The copy is timed as the program times it, from opening the card to its last flush; cp and sync
# as whole commands.
# Each case runs on two cards: a plain one, and one whose cache flushes are slow (the device
# mapper's delay target holds each flush FLUSH_MS milliseconds, 20 unless told: two ticks of the
# machine's clock; a CompactFlash card takes several to tens of milliseconds), with reads and
# writes as fast as the plain card's.
#   - 200 MB of songs (40 files of 5 MB) onto an empty card, then, on the plain card, the copy's
#     peak memory for 50 MB and for 200 MB of songs, which must not grow with them;
#   - the same 40 songs onto a card that holds 2,000 files already, whose folder the copy reads
#     each song back from;
#   - 10, 100 and 1,000 songs of 100 KiB onto an empty card: the time a song, which must not grow
#     with the songs.
# Beside each, the cache flushes and write requests a song that the card's own block statistics
# count, and on the plain card the system calls a song (strace -c -f, one run more); load moves
# neither. The goals, against cp and sync in the same run: at least 0.95 of their throughput on
# the plain card, at least 0.9 on the slow one. SONGCOPY_BENCH names another build of the
# benchmark's program, for figures before a change.
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench=${SONGCOPY_BENCH:-$top/build/bench/songcopy_bench}
runs=${RUNS:-3}
flush_ms=${FLUSH_MS:-20}
songs=40
song_mib=5
files_on_card=2000
small_songs=1000
small_kib=100

if [ "${1-}" = --inside ]; then
    # The machine starts with an environment of its own: the settings come as arguments.
    options=$2 large=("$3"/*.mp3) small=("$4"/*.mp3) bench=$5 runs=$6 flush_ms=$7
    mount -t sysfs sysfs /sys
    sectors=$(blockdev --getsz /dev/ubda)
    dm() { dmsetup --noudevsync "$@"; }
    # Puts the card together through the device-mapper table given and mounts it.
    use_card() {
        dm create card --table "0 $sectors $1" && dm mknodes card
        mount -t vfat -o "$options" /dev/mapper/card "$CARD"
    }
    leave_card() { umount "$CARD" && dm remove card; }
    # The write requests and the cache flushes the card has taken: "WRITES FLUSHES".
    card_counts() {
        local stat
        read -r -a stat </sys/block/ubda/stat
        echo "${stat[4]} ${stat[15]}"
    }
    cold() { sync && echo 3 >/proc/sys/vm/drop_caches; }
    # Removes what a copy or cp put onto the card, and keeps the files the card holds already.
    empty_card() { rm -f "$CARD"/[0-9]*.mp3 && sync; }
    median() { printf '%s\n' "$@" | sort -g | sed -n "$(($# / 2 + 1))p"; }
    # The time of one run of the command, and what the card took for it: "MS WRITES FLUSHES".
    run_counted() {
        local before after ms
        before=$(card_counts)
        ms=$(run_ms "$@")
        after=$(card_counts)
        echo "$ms $before $after" | awk '{ print $1, $4 - $2, $5 - $3 }'
    }
    # The same for the copy, timed by the copy itself, from opening the card to the last flush:
    # the program has loaded its libraries (FFmpeg's, Qt's, a hundred and forty in all) long before
    # a drop, and loading them cold from the host's folders takes this machine half a second.
    copy_counted() {
        local before after ms
        before=$(card_counts)
        ms=$("$bench" "$CARD" "$@" | awk '{ print $3 }')
        after=$(card_counts)
        echo "$ms $before $after" | awk '{ print $1, $4 - $2, $5 - $3 }'
    }
    # The medians of the copy's and cp's times for the songs given, and what the card took in the
    # last run of each: "COPY_MS CP_MS COPY_WRITES COPY_FLUSHES CP_WRITES CP_FLUSHES".
    copy_against_cp() {
        local copies=() cps=() i copy cp
        for ((i = 0; i < runs; i++)); do
            empty_card && cold && copy=$(copy_counted "$@")
            empty_card && cold && cp=$(run_counted cp_and_sync "$@")
            copies+=("${copy%% *}") cps+=("${cp%% *}")
        done
        echo "$(median "${copies[@]}") $(median "${cps[@]}") ${copy#* } ${cp#* }"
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
    a_song() { awk -v n="$1" -v songs="$2" 'BEGIN { printf "%.3f", n / songs }'; }
    bytes_of() { cat "$@" | wc -c; }
    # One case's figures for the songs given, and what their copy costs a song.
    report() {
        local label=$1 copy_ms cp_ms copy_writes copy_flushes cp_writes cp_flushes calls=() bytes
        shift
        read -r copy_ms cp_ms copy_writes copy_flushes cp_writes cp_flushes <<<"$(copy_against_cp "$@")"
        [ "$card" = plain ] && read -r -a calls <<<"$(calls_a_song "$@")"
        bytes=$(bytes_of "$@")
        echo "  $label"
        echo "    copy:                  $copy_ms ms, $(throughput "$bytes" "$copy_ms") MiB/s," \
            "$(awk -v ms="$copy_ms" -v n=$# 'BEGIN { printf "%.1f", ms / n }') ms a song" \
            "${calls[0]+and ${calls[0]} system calls a song}"
        echo "    cp and sync:           $cp_ms ms, $(throughput "$bytes" "$cp_ms") MiB/s," \
            "$(awk -v ms="$cp_ms" -v n=$# 'BEGIN { printf "%.1f", ms / n }') ms a song" \
            "${calls[1]+and ${calls[1]} system calls a song}"
        echo "    copy / (cp and sync):  $(ratio "$cp_ms" "$copy_ms") of their throughput (goal: at least $goal)"
        echo "    the card took a song:  copy $(a_song "$copy_flushes" $#) flushes and $(a_song "$copy_writes" $#)" \
            "write requests, cp and sync $(a_song "$cp_flushes" $#) and $(a_song "$cp_writes" $#)"
    }

    for card in plain slow; do
        if [ "$card" = plain ]; then
            echo "The plain card"
            use_card "linear /dev/ubda 0"
            goal=0.95
        else
            echo "The card with slow flushes ($flush_ms ms each)"
            use_card "delay /dev/ubda 0 0 /dev/ubda 0 0 /dev/ubda 0 $flush_ms"
            goal=0.9
        fi
        rm -f "$CARD"/*
        report "$songs songs of $song_mib MiB onto an empty card" "${large[@]}"
        if [ "$card" = plain ]; then
            empty_card
            echo "  peak memory, 50 MB:      $("$bench" "$CARD" "${large[@]:0:songs / 4}" | awk '{ print $5 }') KiB (the whole process)"
            empty_card
            echo "  peak memory, 200 MB:     $("$bench" "$CARD" "${large[@]}" | awk '{ print $5 }') KiB"
        fi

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
        leave_card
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
uml_flags=(-n -m)
run_in_uml "" "$scratch/card.img" bash "$top/bench/songcopy.sh" --inside codepage=850,utf8 "$scratch/songs" \
    "$scratch/small" "$bench" "$runs" "$flush_ms"
