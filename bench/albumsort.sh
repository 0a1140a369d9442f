#!/usr/bin/env bash
# "Nach Album sortieren" on 2,000 tagged songs (100 albums of 20 songs, named "01 ...", "02 ..."
# so that their names interleave the albums; ID3v2.3, ID3v2.4, ID3v1 and APE tags written by
# mutagen) on a FAT32 card under the kernel's vfat driver, in user-mode Linux, against reading
# each file's first 4 KiB and last 128 bytes in the same machine: with dd, a process for each
# read, and in one process, the least a reader of the tags at a file's start and end must do.
# All are timed with cold caches (the machine's page cache dropped before each run), as on a card
# just put in; the runs of dd start 4,000 processes each, so they are fewer. Then the same sort on
# tmpfs, its peak memory, and its instructions counted by callgrind, which load cannot move.
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench=$top/build/bench/albumsort_bench
songs=2000
# Each run of dd starts 4,000 processes in the machine: fewer runs than the other benchmarks.
runs=${RUNS:-5}

# The medians of RUNS runs, each with cold caches: the sort and the reads in one process (their
# own times), and dd (DD_RUNS runs).
if [ "${1-}" = --inside ]; then
    cold() { sync && echo 3 >/proc/sys/vm/drop_caches; }
    median() { printf '%s\n' "$@" | sort -g | sed -n "$(($# / 2 + 1))p"; }
    sorts=() ends=() dds=()
    for ((i = 0; i < runs; i++)); do
        cold && sorts+=("$("$bench" "$CARD" | awk '{ print $3 }')")
        cold && ends+=("$("$bench" --ends "$CARD" | awk '{ print $3 }')")
    done
    # The sizes first, in one process, so that the loop starts dd alone.
    mapfile -t sizes <<<"$(stat -c '%s %n' "$CARD"/*.mp3)"
    for ((i = 0; i < ${DD_RUNS:-1}; i++)); do
        cold
        start=$EPOCHREALTIME
        for line in "${sizes[@]}"; do
            size=${line%% *} song=${line#* }
            dd if="$song" of=/dev/null bs=4096 count=1 status=none
            dd if="$song" of=/dev/null bs=128 count=1 iflag=skip_bytes skip=$((size - 128)) status=none
        done
        dds+=("$(awk -v end="$EPOCHREALTIME" -v start="$start" 'BEGIN { printf "%.1f\n", (end - start) * 1000 }')")
    done
    sort_ms=$(median "${sorts[@]}") ends_ms=$(median "${ends[@]}") dd_ms=$(median "${dds[@]}")
    echo "  sort:                            $sort_ms ms"
    echo "  dd of 4 KiB and 128 bytes a file: $dd_ms ms (${DD_RUNS:-1} runs)"
    echo "  the same reads in one process:   $ends_ms ms"
    echo "  sort / dd:                       $(ratio "$sort_ms" "$dd_ms") (goal: at most 2)"
    echo "  sort / reads in one process:     $(ratio "$sort_ms" "$ends_ms")"
    echo "  the sort's result:               $("$bench" "$CARD")"
    exit 0
fi

[ -x "$bench" ] || { echo "$bench is missing: build first (cmake --preset default && cmake --build --preset default)" >&2; exit 1; }
scratch=$(mktemp -d)
tmpfs=$(mktemp -d /dev/shm/albumsort.XXXXXX)
trap 'rm -rf "$scratch" "$tmpfs"' EXIT

# The songs, each of 100 frames of silence (about 41 KiB), tagged by mutagen.
/usr/bin/python3 - "$scratch/songs.json" "$tmpfs" "$songs" <<'PY'
import json, sys
path, folder, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
formats = ["2.3", "2.4", "1", "ape"]
songs = []
for i in range(count):
    album, track = divmod(i, 20)
    songs.append({"path": f"{folder}/{track + 1:02d} Song {i:04d} of album {album}.mp3",
                  "format": formats[album % 4], "frames": 100,
                  "artist": f"Artist {album % 17}", "album": f"Album {album}", "track": f"{track + 1}/20"})
json.dump(songs, open(path, "w"))
PY
/usr/bin/python3 "$top/tests/support/tagsongs.py" "$scratch/songs.json"

echo "FAT32 card, $songs songs of about 41 KiB, vfat in user-mode Linux ($runs runs, cold caches)"
mkfs.fat -C -F 32 "$scratch/card.img" 131072 >/dev/null
mcopy -i "$scratch/card.img" "$tmpfs"/* ::
# dd alone takes minutes in the machine.
export UML_RUN_TIMEOUT=${UML_RUN_TIMEOUT:-3600}
run_in_uml codepage=850,utf8 "$scratch/card.img" bash "$top/bench/albumsort.sh" --inside

echo "tmpfs, the same songs (median of $runs runs)"
times=()
for ((i = 0; i < runs; i++)); do times+=("$("$bench" "$tmpfs" | awk '{ print $3 }')"); done
echo "  sort:              $(printf '%s\n' "${times[@]}" | sort -g | sed -n "$((runs / 2 + 1))p") ms"
echo "  peak memory:       $("$bench" "$tmpfs" | awk '{ print $5 }') KiB (the whole process)"
command -v valgrind >/dev/null || { echo "valgrind is missing (Debian package valgrind): no instruction count" >&2; exit 1; }
instructions=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bench" "$tmpfs" 2>&1 | awk '/Collected/ { print $4 }')
echo "  instructions:      $instructions (callgrind), $(ratio "$instructions" "$songs") per song"
