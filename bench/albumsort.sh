#!/usr/bin/env bash
# "Nach Album sortieren" on tagged songs (albums of 20 songs, named "01 ...", "02 ..." so that
# their names interleave the albums; ID3v2.3, ID3v2.4, ID3v1 and APE tags written by mutagen)
# against reading each file's first 4 KiB and last 128 bytes in one process, the least a reader of
# the tags at a file's start and end must do. First on tmpfs, 1,000 and 20,000 songs, in
# instructions counted by callgrind (which load cannot move) beside the times; then the files made
# to crash, hang or exhaust a reader of tags, one at a time, against one ordinary song. Last (unless
# GUEST=0), 2,000 songs on a FAT32 card under the kernel's vfat driver, in user-mode Linux, against
# the same reads there: with dd, a process for each read (with and without the cost of starting
# dd), and in one process; all timed with cold caches (the machine's page cache dropped before
# each), as on a card just put in. RUNS (5) runs each; DD_EVERY (10): dd reads every so many songs.
set -euo pipefail
source "$(dirname "$0")/common.sh"
bench=$top/build/bench/albumsort_bench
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
    echo "  sort / dd's reads without its starts:  $(ratio "$sort_ms" "$reads_ms")"
    echo "  sort / reads in one process:           $(ratio "$sort_ms" "$ends_ms") (goal: at most 1.2)"
    echo "  the sort's result:                     $("$bench" "$CARD")"
    exit 0
fi

[ -x "$bench" ] || { echo "$bench is missing: build first (cmake --preset default && cmake --build --preset default)" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is missing (Debian package valgrind): no instruction count" >&2; exit 1; }
scratch=$(mktemp -d)
tmpfs=$(mktemp -d /dev/shm/albumsort.XXXXXX)
trap 'rm -rf "$scratch" "$tmpfs"' EXIT

# The songs, each of 100 frames of silence (about 41 KiB), tagged by mutagen: 20,000 of them, and
# the first 1,000 and 2,000 in folders of their own.
mkdir "$tmpfs/all" "$tmpfs/1000" "$tmpfs/2000"
/usr/bin/python3 - "$scratch/songs.json" "$tmpfs/all" 20000 <<'PY'
import json, sys
path, folder, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
formats = ["2.3", "2.4", "1", "ape"]
songs = []
for i in range(count):
    album, track = divmod(i, 20)
    songs.append({"path": f"{folder}/{track + 1:02d} Song {i:05d} of album {album}.mp3",
                  "format": formats[album % 4], "frames": 100,
                  "artist": f"Artist {album % 17}", "album": f"Album {album}", "track": f"{track + 1}/20"})
json.dump(songs, open(path, "w"))
PY
/usr/bin/python3 "$top/tests/support/tagsongs.py" "$scratch/songs.json"
cp "$tmpfs/all/"*" Song 00"???" "* "$tmpfs/1000/"
cp "$tmpfs/all/"*" Song 0"[01]???" "* "$tmpfs/2000/"

# The files made to crash, hang or exhaust a reader of tags, each in a folder of its own.
/usr/bin/python3 - "$tmpfs/hostile" <<'PY'
import os, sys, zlib
folder = sys.argv[1]

def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])

def frame24(frame_id, content):
    return frame_id + syncsafe(len(content)) + b"\0\0" + content

def tag24(frames):
    return b"ID3\x04\0\0" + syncsafe(len(frames)) + frames

def nested(depth, frame_id, level):
    inner = frame24(b"TIT2", b"\x03Kapitel")
    step = 10 + len(level)
    return b"".join(frame_id + syncsafe(step * left + len(inner) - 10) + b"\0\0" + level
                    for left in range(depth, 0, -1)) + inner

def bomb(mebibytes):
    compressor = zlib.compressobj(9)
    block = compressor.compress(bytes(1 << 20)) + compressor.flush(zlib.Z_FULL_FLUSH)
    return block + block[2:] * (mebibytes - 1)

big = 50 * 1000 * 1000
frames23 = b"TALB" + (4 + len(bomb(1024))).to_bytes(4, "big") + b"\0\x80" + (6).to_bytes(4, "big") + bomb(1024)
files = {
    "nested chapters": tag24(nested(20000, b"CHAP", b"c\0" + bytes(16))),
    "table of contents": tag24(nested(20000, b"CTOC", b"toc\0\x03\x01toc\0")),
    "unknown encodings": tag24(frame24(b"TIT2", b"\x03Titel") * 20000 + frame24(b"TALB", b"\x09Album") * 20000),
    "zlib bomb": b"ID3\x03\0\0" + syncsafe(len(frames23)) + frames23,
    "zeros": None,
    "text": b"Keine MP3-Datei, nur Text.\n" * (big // 27),
    "frame sync": b"\xFF\xFB\x90\x00" * (big // 4),
    "ID3 size past the end": b"ID3\x04\0\0" + syncsafe(0x0FFFFFFF) + frame24(b"TALB", b"\x03Album"),
    "0 bytes": b"",
}
for name, content in files.items():
    os.makedirs(f"{folder}/{name}")
    with open(f"{folder}/{name}/song.mp3", "wb") as f:
        if content is None:
            f.truncate(big)
        else:
            f.write(content)
PY
# Each file among 100 ordinary songs, so that what is done once for any number of songs (the
# collation's tables, the first allocations) falls on those, and the file is set beside one more.
# Every file goes into the same folder under the same name, so that listing the folder and sorting
# its paths cost the same for each: a longer path costs the benchmark more than a hostile file
# costs the reader.
mkdir "$tmpfs/case"
cp "$tmpfs/all/"*" Song 000"??" "* "$tmpfs/case/"

instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 | awk '/Collected/ { print $4 }'
}
# The median of RUNS runs of the benchmark: the milliseconds it printed.
median_ms() {
    local times=() i
    for ((i = 0; i < runs; i++)); do times+=("$("$bench" "$@" | awk '{ print $3 }')"); done
    printf '%s\n' "${times[@]}" | sort -g | sed -n "$((runs / 2 + 1))p"
}

echo "tmpfs: the sort against reading each file's first 4 KiB and last 128 bytes in one process"
echo "(instructions counted by callgrind, which load cannot move; milliseconds: median of $runs runs)"
declare -A sorts ends
for count in 1000 20000; do
    folder=$tmpfs/$count
    [ "$count" = 20000 ] && folder=$tmpfs/all
    sorts[$count]=$(instructions "$bench" "$folder")
    ends[$count]=$(instructions "$bench" --ends "$folder")
    echo "  $count songs: sort ${sorts[$count]} instructions, $(median_ms "$folder") ms; the ends ${ends[$count]}, $(median_ms --ends "$folder") ms; sort / ends: $(ratio "${sorts[$count]}" "${ends[$count]}")"
done
# What each further song costs, without the process's start, which both pay once.
sort_song=$(awk -v a="${sorts[1000]}" -v b="${sorts[20000]}" 'BEGIN { printf "%.0f", (b - a) / 19000 }')
ends_song=$(awk -v a="${ends[1000]}" -v b="${ends[20000]}" 'BEGIN { printf "%.0f", (b - a) / 19000 }')
echo "  a further song: sort $sort_song instructions, the ends $ends_song; sort / ends: $(ratio "$sort_song" "$ends_song") (goal: at most 2)"
echo "  a song, from 1,000 to 20,000: $(ratio "${sorts[1000]}" 1000) and $(ratio "${sorts[20000]}" 20000) instructions (linear: the second no larger)"
echo "  peak memory of the sort of 20,000: $("$bench" "$tmpfs/all" | awk '{ print $5 }') KiB (the whole process)"

echo "tmpfs: one file among 100 ordinary songs, against one more ordinary song (instructions beyond those of the 100)"
base=$(instructions "$bench" "$tmpfs/case")
times="none $(median_ms "$tmpfs/case")"
# The instructions that the file adds to the 100 songs, and the milliseconds of the 101.
cost() {
    cp "$1" "$tmpfs/case/song.mp3"
    echo $(($(instructions "$bench" "$tmpfs/case") - base)) "$(median_ms "$tmpfs/case")"
}
next_song=("$tmpfs/all/"*" Song 00100 "*)
read -r ordinary ms <<<"$(cost "${next_song[0]}")"
times+="; ordinary $ms"
echo "  an ordinary song:                $ordinary instructions"
for folder in "$tmpfs/hostile"/*; do
    read -r added ms <<<"$(cost "$folder/song.mp3")"
    times+="; $(basename "$folder") $ms"
    printf '  %-32s %s instructions, %s of the ordinary song (goal: below 2)\n' "$(basename "$folder"):" "$added" "$(ratio "$added" "$ordinary")"
done
echo "  the 100 and the file, in milliseconds: $times"

[ "${GUEST:-1}" = 0 ] && exit 0
echo "FAT32 card, 2000 songs of about 41 KiB, vfat in user-mode Linux ($runs runs, cold caches)"
mkfs.fat -C -F 32 "$scratch/card.img" 131072 >/dev/null
mcopy -i "$scratch/card.img" "$tmpfs/2000"/* ::
run_in_uml codepage=850,utf8 "$scratch/card.img" env RUNS="$runs" DD_EVERY="${DD_EVERY:-10}" bash "$top/bench/albumsort.sh" --inside
