#!/usr/bin/env python3
"""Writes MP3 files of a few frames of silence and tags them with mutagen, a tagger that has nothing
to do with the program, so that the program's reading of tags is checked against another tool.

Reads a JSON list from the file named by its argument, one object a song:
  path      where the file goes
  format    "2.3" or "2.4" (ID3v2 by mutagen), "2.2" (built here from the ID3v2.2 layout, which
            mutagen does not write), "1" (ID3v1 alone), "ape" (APEv2), "none" (silence without
            tags), "text" (a line of text, no MP3 at all); an ID3v2 format may name a layout that
            mutagen does not write, which is made here from its tag: "2.3-unsync" or "2.4-unsync"
            (unsynchronised), "2.4-extended" (an extended header), "2.4-footer" (a footer),
            "2.4-garbage" (3,000 bytes of something else before the tag), "2.4-chapters" (before
            the frames, a chapter holding a chapter, 20,000 deep, which overflowed the stack of
            readers that parse chapters by recursion)
  v1album   with an ID3v2 format: an ID3v1 tag too, whose album is this one
  encoding  the text encoding of the ID3v2 frames: 0 Latin-1, 1 UTF-16 (the default), 3 UTF-8
  album, albumartist, artist, disc, track   the tags' texts, where given
  frames    how many frames of silence (4 unless given)
  others    with an ID3v2 format: frames of no album field besides the fields, as people's songs
            have them, by kind: "priv", "comm", "chap", "txxx" (how many of them), "lyrics" (one
            user text frame LYRICS of this many characters, where some taggers keep them),
            "cover" (one APIC picture of this many bytes)
"""

import json
import re
import sys

from mutagen.apev2 import APEv2
from mutagen.id3 import APIC, CHAP, COMM, ID3, PRIV, TALB, TIT2, TPE1, TPE2, TPOS, TRCK, TXXX, delete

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


def unsynchronise(data):
    """A zero after each 0xFF that a zero or 0xE0 and above follows, or that ends the data; by a
    pattern, as a tag may hold a cover of megabytes."""
    return re.sub(rb"\xFF(?=[\x00\xE0-\xFF]|\Z)", b"\xFF\x00", data)


def unsyncsafe(data):
    return (data[0] << 21) | (data[1] << 14) | (data[2] << 7) | data[3]


def unsynchronise_frames(tag):
    """ID3v2.4 unsynchronises each frame on its own and marks it so."""
    out = b""
    while len(tag) >= 10 and tag[0] != 0:
        size = unsyncsafe(tag[4:8])
        content = unsynchronise(tag[10:10 + size])
        out += tag[:4] + syncsafe(len(content)) + bytes([tag[8], tag[9] | 0x02]) + content
        tag = tag[10 + size:]
    return out


def nested_chapters(depth):
    """Chapters each holding the next, written in one pass: a level's size follows from the depth below it."""
    title = b"TIT2" + syncsafe(8) + b"\0\0\x03Kapitel"
    level = b"c\0" + bytes(16)
    step = 10 + len(level)
    return b"".join(b"CHAP" + syncsafe(step * left + len(title) - 10) + b"\0\0" + level
                    for left in range(depth, 0, -1)) + title


def relayout(path, layout):
    with open(path, "rb") as f:
        data = f.read()
    version, size = data[3], unsyncsafe(data[6:10])
    tag, rest = data[10:10 + size], data[10 + size:]
    flags, footer = 0, b""
    if layout == "unsync":
        tag = unsynchronise(tag) if version == 3 else unsynchronise_frames(tag)
        flags = 0x80
    elif layout == "extended":
        tag = syncsafe(6) + b"\x01\x00" + tag
        flags = 0x40
    elif layout == "footer":
        flags = 0x10
        footer = b"3DI" + bytes([version, 0, flags]) + syncsafe(len(tag))
    elif layout == "chapters":
        tag = nested_chapters(20000) + tag
    before = (bytes(range(256)) * 12)[:3000] if layout == "garbage" else b""
    with open(path, "wb") as f:
        f.write(before + b"ID3" + bytes([version, 0, flags]) + syncsafe(len(tag)) + tag + footer + rest)


def other_frames(kind, amount):
    if kind == "priv":
        return [PRIV(owner="www.example.com/%d" % k, data=bytes(range(40))) for k in range(amount)]
    if kind == "comm":
        return [COMM(encoding=1, lang="deu", desc="Kommentar %d" % k, text=["Gehört am %d." % k])
                for k in range(amount)]
    if kind == "chap":
        return [CHAP(element_id="ch%d" % k, start_time=k * 60000, end_time=(k + 1) * 60000,
                     sub_frames=[TIT2(encoding=3, text=["Kapitel %d" % k])]) for k in range(amount)]
    if kind == "txxx":
        return [TXXX(encoding=1, desc="Eigenes Feld %d" % k, text=["Wert %d" % k]) for k in range(amount)]
    if kind == "lyrics":
        return [TXXX(encoding=1, desc="LYRICS", text=[("Liedtext " * amount)[:amount]])]
    if kind == "cover":
        return [APIC(encoding=0, mime="image/jpeg", type=3, desc="", data=b"\xFF\xD8" + bytes(amount - 2))]
    raise ValueError(kind)


def write(song):
    path = song["path"]
    form, _, layout = song.get("format", "2.4").partition("-")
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
        for kind, amount in song.get("others", {}).items():
            for frame in other_frames(kind, amount):
                tags.add(frame)
        v1 = 2 if form == "1" or "v1album" in song else 0
        tags.save(path, v1=v1, v2_version=4 if form == "2.4" else 3, padding=lambda info: 0)
        if form == "1":
            delete(path, delete_v1=False, delete_v2=True)
        if layout:
            relayout(path, layout)
        if "v1album" in song:
            with open(path, "r+b") as f:
                f.seek(-128 + 63, 2)
                f.write(song["v1album"].encode("latin-1").ljust(30, b"\0"))
    elif form == "ape":
        tags = APEv2()
        for field, key in APE_KEYS.items():
            if field in song:
                tags[key] = song[field]
        tags.save(path)


with open(sys.argv[1], encoding="utf-8") as songs:
    for song in json.load(songs):
        write(song)
