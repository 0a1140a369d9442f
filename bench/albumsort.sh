#!/usr/bin/env bash
# "Nach Album sortieren" on 2,000 tagged songs (100 albums of 20 songs, named "01 ...", "02 ..."
# so that their names interleave the albums; ID3v2.3, ID3v2.4, ID3v1 and APE tags written by
# mutagen) on a FAT32 card under the kernel's vfat driver, in user-mode Linux, against reading
# each file's first 4 KiB and last 128 bytes in the same machine: with dd, a process for each
# read (with and without the cost of starting dd), and in one process, the least a reader of the
# tags at a file's start and end must do. All are timed with cold caches (the machine's page cache
# dropped before each), as on a card just put in. Then the same sort on tmpfs, its peak memory, and
# its instructions counted by callgrind, which load cannot move.
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench=$top/build/bench/albumsort_bench
songs=2000
runs=${RUNS:-5}

# The medians of RUNS runs, each with cold caches: the sort and the reads in one process (their
# own times). Then dd, once, on every DD_EVERY-th song, cold: each song's two reads, and beside them
# two runs of dd that read one byte of /dev/zero, the cost of starting dd alone. In user-mode Linux
# a process takes hundreds of milliseconds to start on a loaded machine, a hundred times what its
# reads take, so dd of all 2,000 songs (4,000 processes) runs for most of an hour; a tenth of them,
# scaled up, tells the same. The starts are timed in the same loop, song by song, so that both see
# the same load.
if [ "${1-}" = --inside ]; then
    cold() { sync && echo 3 >/proc/sys/vm/drop_caches; }
    median() { printf '%s\n' "$@" | sort -g | sed -n "$(($# / 2 + 1))p"; }
    sorts=() ends=()
    for ((i = 0; i < runs; i++)); do
        cold && sorts+=("$("$bench" "$CARD" | awk '{ print $3 }')")
        cold && ends+=("$("$bench" --ends "$CARD" | awk '{ print $3 }')")
    done
    # The sizes first, in one process, so that the loop starts dd alone.
    mapfile -t sizes <<<"$(stat -c '%s %n' "$CARD"/*.mp3)"
    every=${DD_EVERY:-10}
    reads=0 starts=0 sampled=0
    cold
    for ((i = 0; i < ${#sizes[@]}; i += every)); do
        line=${sizes[$i]}
        size=${line%% *} song=${line#* }
        start=$EPOCHREALTIME
        dd if="$song" of=/dev/null bs=4096 count=1 status=none
        dd if="$song" of=/dev/null bs=128 count=1 iflag=skip_bytes skip=$((size - 128)) status=none
        middle=$EPOCHREALTIME
        dd if=/dev/zero of=/dev/null bs=1 count=1 status=none
        dd if=/dev/zero of=/dev/null bs=1 count=1 status=none
        end=$EPOCHREALTIME
        reads=$(awk -v sum="$reads" -v a="$start" -v b="$middle" 'BEGIN { printf "%.6f", sum + b - a }')
        starts=$(awk -v sum="$starts" -v a="$middle" -v b="$end" 'BEGIN { printf "%.6f", sum + b - a }')
        sampled=$((sampled + 1))
    done
    # Seconds over the sample to milliseconds over every song.
    scale=$(awk -v all="${#sizes[@]}" -v sampled="$sampled" 'BEGIN { print 1000 * all / sampled }')
    dd_ms=$(awk -v s="$reads" -v k="$scale" 'BEGIN { printf "%.1f", s * k }')
    start_ms=$(awk -v s="$starts" -v k="$scale" 'BEGIN { printf "%.1f", s * k }')
    reads_ms=$(awk -v a="$dd_ms" -v b="$start_ms" 'BEGIN { printf "%.1f", a - b }')
    sort_ms=$(median "${sorts[@]}") ends_ms=$(median "${ends[@]}")
    echo "  sort:                                  $sort_ms ms"
    echo "  dd of 4 KiB and 128 bytes a file:      $dd_ms ms ($sampled of ${#sizes[@]} songs, scaled to all)"
    echo "  dd of 1 byte of /dev/zero, as often:   $start_ms ms (starting dd)"
    echo "  dd's reads, without starting dd:       $reads_ms ms"
    echo "  the same reads in one process:         $ends_ms ms"
    echo "  sort / dd:                             $(ratio "$sort_ms" "$dd_ms")"
    echo "  sort / dd's reads without its starts:  $(ratio "$sort_ms" "$reads_ms") (goal: at most 2)"
    echo "  sort / reads in one process:           $(ratio "$sort_ms" "$ends_ms")"
    echo "  the sort's result:                     $("$bench" "$CARD")"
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
