#!/usr/bin/env bash
# Converting two albums of 12 FLAC songs each, as a drop onto the list does, against the same work
# done by the ffmpeg command (libmp3lame at 192k, ID3v2.3 and ID3v1), as many ffmpeg processes at
# once as there are cores, each followed by sync; the median of RUNS runs each, taken in turns.
#   - onto a card's folder, on 1, 2 and 4 cores (taskset): the throughput of both, and how it grows
#     with the cores (goal: at least that of ffmpeg, and at least 0.9 of linear);
#   - the instructions a second of audio (callgrind), which load cannot move, for one song;
#   - the peak memory for 1, 24 and 48 songs, which must not grow with them, and for 24 on one
#     core: what grows is a conversion's state for each core;
#   - the drop's whole time beside its two parts alone: the conversions on every core into memory,
#     and the copy of the finished MP3s onto the card (goal: at most 1.1 times the larger part).
# The card is a tmpfs of its own here: this machine's kernel has no vfat driver, and user-mode
# Linux, which has one, runs on one core. SONG_SECONDS sets the songs' length (60 unless given).
set -euo pipefail
source "$(dirname "$0")/common.sh"
source "$top/scripts/setup.sh"
install_missing valgrind ffmpeg flac sox
bench=$top/build/bench/conversion_bench
copy_bench=$top/build/bench/songcopy_bench
runs=${RUNS:-3}
song_seconds=${SONG_SECONDS:-60}
[ -x "$bench" ] || { echo "$bench is missing: build first" >&2; exit 1; }

work=$(mktemp -d)
card=$work/card
mkdir -p "$card" "$work/library"
trap 'umount "$card" 2>/dev/null || true; rm -rf "$work"' EXIT
mount -t tmpfs -o size=1g card "$card"

echo "Making 24 FLAC songs of $song_seconds s with sox and flac ..."
songs=()
for album in 1 2; do
    for track in $(seq -w 1 12); do
        song=$work/library/album$album-$track.flac
        sox -q -n -r 44100 -c 2 -b 16 "$work/tone.wav" synth "$song_seconds" pinknoise vol 0.3
        flac -s -f -o "$song" --tag=ARTIST=Band --tag=ALBUM="Album $album" --tag=TRACKNUMBER="$track" \
            --tag=TITLE="Lied $track" "$work/tone.wav"
        songs+=("$song")
    done
done
rm -f "$work/tone.wav"

empty_card() { rm -rf "${card:?}"/* && sync; }
median() { printf '%s\n' "$@" | sort -g | sed -n "$(($# / 2 + 1))p"; }
ffmpeg_one() {
    ffmpeg -v error -y -i "$1" -c:a libmp3lame -b:a 192k -id3v2_version 3 -write_id3v1 1 \
        "$2/$(basename "${1%.flac}").mp3"
}
export -f ffmpeg_one
# ffmpeg's processes, as many at once as there are cores given, then sync.
ffmpeg_all() {
    local cores=$1
    shift
    printf '%s\n' "$@" | taskset -c "0-$((cores - 1))" xargs -P "$cores" -I{} bash -c 'ffmpeg_one "$1" "$2"' _ {} "$card"
    sync
}
drop_all() {
    local cores=$1
    shift
    taskset -c "0-$((cores - 1))" "$bench" drop "$card/" "$@" && sync
}
seconds_of_audio=$((24 * song_seconds))

echo
echo "24 songs, $seconds_of_audio s of audio, onto the card's folder:"
declare -A drop_ms
for cores in 1 2 4; do
    drops=() ffmpegs=()
    for ((i = 0; i < runs; i++)); do
        empty_card && drops+=("$(run_ms drop_all "$cores" "${songs[@]}")")
        empty_card && ffmpegs+=("$(run_ms ffmpeg_all "$cores" "${songs[@]}")")
    done
    drop_ms[$cores]=$(median "${drops[@]}")
    ffmpeg_ms=$(median "${ffmpegs[@]}")
    echo "  $cores cores: drop ${drop_ms[$cores]} ms, ffmpeg $ffmpeg_ms ms;" \
        "drop / ffmpeg: $(ratio "$ffmpeg_ms" "${drop_ms[$cores]}") of its throughput (goal: at least 1)"
done
for cores in 2 4; do
    growth=$(awk -v one="${drop_ms[1]}" -v many="${drop_ms[$cores]}" -v cores="$cores" \
        'BEGIN { printf "%.2f", one / many / cores }')
    echo "  growth from 1 to $cores cores: $growth of linear (goal: at least 0.9)"
done

echo
echo "Instructions a second of audio, one song of $song_seconds s (callgrind):"
# Highway, which libavcodec loads through libjxl, times itself with RDTSCP as it is loaded, and
# Valgrind 3.19 refuses that instruction where the processor does not announce it, as this
# machine's does not. Both runs load a copy of the library whose RDTSCPs read the clock with RDTSC
# instead: the same work for each, once, before either converts a sample.
highway=$(ldd "$bench" | awk '/libhwy\.so/ { print $3 }')
if [ -n "$highway" ]; then
    mkdir -p "$work/highway"
    perl -0777 -pe 's/\x0f\x01\xf9/\x0f\x31\x90/g' "$highway" >"$work/highway/$(basename "$highway")"
fi
instructions() {
    LD_LIBRARY_PATH=$work/highway valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
ours=$(instructions "$bench" memory "${songs[0]}")
theirs=$(instructions ffmpeg -v error -y -threads 1 -i "${songs[0]}" -c:a libmp3lame -b:a 192k -id3v2_version 3 \
    -write_id3v1 1 "$card/one.mp3")
echo "  conversion: $((ours / song_seconds)), ffmpeg: $((theirs / song_seconds));" \
    "conversion / ffmpeg: $(ratio "$ours" "$theirs")"

echo
echo "Peak memory of the conversions:"
peak() { "$@" | sed 's/.* \([0-9]*\) KiB/\1/'; }
# A conversion at a time for each core: what grows with the cores is their codecs' state.
echo "  1 song: $(peak "$bench" memory "${songs[0]}") KiB, 24 songs: $(peak "$bench" memory "${songs[@]}") KiB," \
    "48 songs: $(peak "$bench" memory "${songs[@]}" "${songs[@]}") KiB ($(nproc) conversions at once);" \
    "on one core, 24 songs: $(peak taskset -c 0 "$bench" memory "${songs[@]}") KiB"

echo
echo "The drop against its two parts alone, on every core:"
converting=() copying=() dropping=()
empty_card
"$bench" drop "$card/" "${songs[@]}" >/dev/null
mkdir -p "$work/converted"
cp "$card"/*.mp3 "$work/converted/"
for ((i = 0; i < runs; i++)); do
    converting+=("$(run_ms "$bench" memory "${songs[@]}")")
    empty_card && copying+=("$(run_ms bash -c '"$1" "$2/" "${@:3}" && sync' _ "$copy_bench" "$card" "$work"/converted/*.mp3)")
    empty_card && dropping+=("$(run_ms bash -c '"$1" drop "$2/" "${@:3}" && sync' _ "$bench" "$card" "${songs[@]}")")
done
convert_ms=$(median "${converting[@]}") copy_ms=$(median "${copying[@]}") whole_ms=$(median "${dropping[@]}")
larger=$(awk -v a="$convert_ms" -v b="$copy_ms" 'BEGIN { print (a > b ? a : b) }')
echo "  converting into memory: $convert_ms ms, copying the MP3s: $copy_ms ms, the drop: $whole_ms ms;" \
    "drop / larger part: $(ratio "$whole_ms" "$larger") (goal: at most 1.1)"
