#!/usr/bin/env python3
"""Tags a WAV or AIFF file with an ID3v2.4 chunk, as mutagen writes it: tagchunk.py FILE FIELD=TEXT...,
the fields named title, artist, albumartist, album, disc, track, date, genre."""

import sys

import mutagen
from mutagen.id3 import TALB, TCON, TDRC, TIT2, TPE1, TPE2, TPOS, TRCK

FRAMES = {"title": TIT2, "artist": TPE1, "albumartist": TPE2, "album": TALB, "disc": TPOS, "track": TRCK,
          "date": TDRC, "genre": TCON}

song = mutagen.File(sys.argv[1])
song.add_tags()
for field in sys.argv[2:]:
    name, text = field.split("=", 1)
    song.tags.add(FRAMES[name](encoding=3, text=text))
song.save()
