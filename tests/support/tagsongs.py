#!/usr/bin/env python3
"""Writes MP3 files of a few frames of silence and tags them with mutagen, a tagger that has nothing
to do with the program, so that the program's reading of tags is checked against another tool.

Reads a JSON list from the file named by its argument, one object a song:
  path      where the file goes
  format    "2.3" or "2.4" (ID3v2 by mutagen), "2.2" (built here from the ID3v2.2 layout, which
            mutagen does not write), "1" (ID3v1 alone), "ape" (APEv2), "none" (silence without
            tags), "text" (a line of text, no MP3 at all)
  encoding  the text encoding of the ID3v2 frames: 0 Latin-1, 1 UTF-16 (the default), 3 UTF-8
  album, albumartist, artist, disc, track   the tags' texts, where given
  frames    how many frames of silence (4 unless given)
"""

import json
import sys

from mutagen.apev2 import APEv2
from mutagen.id3 import ID3, TALB, TPE1, TPE2, TPOS, TRCK, delete

# MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, no padding, no CRC: 417 bytes, the rest zero.
SILENT_FRAME = bytes([0xFF, 0xFB, 0x90, 0x00]) + bytes(413)

ID3_FRAMES = {"album": TALB, "albumartist": TPE2, "artist": TPE1, "disc": TPOS, "track": TRCK}
ID3V22_IDS = {"album": b"TAL", "albumartist": b"TP2", "artist": b"TP1", "disc": b"TPA", "track": b"TRK"}
APE_KEYS = {"album": "Album", "albumartist": "Album Artist", "artist": "Artist", "disc": "Disc", "track": "Track"}


def syncsafe(size):
    return bytes([(size >> 21) & 0x7F, (size >> 14) & 0x7F, (size >> 7) & 0x7F, size & 0x7F])


def id3v22(song):
    frames = b""
    for field, frame_id in ID3V22_IDS.items():
        if field in song:
            if song.get("encoding", 1) == 0:
                text = b"\x00" + song[field].encode("latin-1")
            else:
                text = b"\x01" + song[field].encode("utf-16")
            frames += frame_id + len(text).to_bytes(3, "big") + text
    return b"ID3\x02\x00\x00" + syncsafe(len(frames)) + frames


def write(song):
    path = song["path"]
    form = song.get("format", "2.4")
    with open(path, "wb") as f:
        if form == "text":
            f.write(b"@echo off\r\n")
            return
        if form == "2.2":
            f.write(id3v22(song))
        f.write(SILENT_FRAME * song.get("frames", 4))
    if form in ("2.3", "2.4", "1"):
        tags = ID3()
        for field, frame in ID3_FRAMES.items():
            if field in song:
                tags.add(frame(encoding=song.get("encoding", 1), text=[song[field]]))
        tags.save(path, v1=2 if form == "1" else 0, v2_version=4 if form == "2.4" else 3)
        if form == "1":
            delete(path, delete_v1=False, delete_v2=True)
    elif form == "ape":
        tags = APEv2()
        for field, key in APE_KEYS.items():
            if field in song:
                tags[key] = song[field]
        tags.save(path)


with open(sys.argv[1], encoding="utf-8") as songs:
    for song in json.load(songs):
        write(song)
