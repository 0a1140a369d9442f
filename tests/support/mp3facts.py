#!/usr/bin/env python3
"""Reads an MP3 file from outside the program, with mutagen and from the bytes' layout, and prints
what a test checks as JSON: mp3facts.py FILE.

  id3v2        the version of the ID3v2 tag at the start ("2.3.0"), or null
  frames       the tag's text frames, id to text ("TIT2": "Titel", "TXXX:desc": "value")
  pictures     how many APIC frames it holds
  gap          bytes between the tag's end and the first frame's sync
  first_frame  MPEG version, layer, bit rate (kbit/s), sample rate and mode of the first frame
  info         the tag in the first frame: "Info", "Xing" or null, its frame count, the text of the
               encoder that follows it, and the encoder's delay and padding (LAME's extension)
  seconds      the length that the frame count, the delay and the padding give
  audio_frames how many frames follow it, and the set of their bit rates and sample rates
  id3v1        title, artist, album, year, genre number, track (ID3v1.1) of the tag at the end, or null
"""

import json
import sys

from mutagen.id3 import ID3, ID3NoHeaderError

BITRATES = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0]
RATES = [44100, 48000, 32000, 0]
MODES = ["stereo", "joint stereo", "dual channel", "mono"]

data = open(sys.argv[1], "rb").read()
facts = {"id3v2": None, "frames": {}, "pictures": 0}
start = 0
if data[:3] == b"ID3":
    size = (data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9]
    start = 10 + size
    try:
        # As the file holds them: mutagen would otherwise turn ID3v2.3 frames into their 2.4 names.
        tag = ID3(sys.argv[1], translate=False)
        facts["id3v2"] = "2.%d.%d" % (tag.version[1], tag.version[2])
        for key, frame in tag.items():
            if key.startswith("APIC"):
                facts["pictures"] += 1
            elif hasattr(frame, "text"):
                facts["frames"][key] = "/".join(str(t) for t in frame.text)
    except ID3NoHeaderError:
        pass

end = len(data)
facts["id3v1"] = None
if len(data) >= 128 and data[-128:-125] == b"TAG":
    v1 = data[-128:]
    end -= 128
    text = lambda b: b.split(b"\0", 1)[0].decode("latin-1").rstrip(" ")
    facts["id3v1"] = {"title": text(v1[3:33]), "artist": text(v1[33:63]), "album": text(v1[63:93]),
                      "year": text(v1[93:97]), "track": v1[126] if v1[125] == 0 else None, "genre": v1[127]}

sync = data.find(b"\xff", start)
facts["gap"] = sync - start
frames = []
at = sync
while at + 4 <= end:
    header = int.from_bytes(data[at:at + 4], "big")
    if header >> 21 != 0x7FF:
        break
    version = (header >> 19) & 3
    layer = (header >> 17) & 3
    bitrate = BITRATES[(header >> 12) & 15]
    rate = RATES[(header >> 10) & 3]
    padding = (header >> 9) & 1
    mode = MODES[(header >> 6) & 3]
    if version != 3 or layer != 1 or bitrate == 0 or rate == 0:
        break
    length = 144000 * bitrate // rate + padding
    frames.append((at, bitrate, rate, mode))
    at += length
facts["trailing"] = end - at
if frames:
    at, bitrate, rate, mode = frames[0]
    facts["first_frame"] = {"mpeg": 1, "layer": 3, "bitrate": bitrate, "rate": rate, "mode": mode}
    side = 17 if mode == "mono" else 32
    tag = data[at + 4 + side:at + 8 + side].decode("latin-1")
    facts["info"] = None
    if tag in ("Info", "Xing"):
        flags = int.from_bytes(data[at + 8 + side:at + 12 + side], "big")
        count = int.from_bytes(data[at + 12 + side:at + 16 + side], "big") if flags & 1 else None
        offset = at + 8 + side + 4 + (4 if flags & 1 else 0) + (4 if flags & 2 else 0) + (100 if flags & 4 else 0) \
            + (4 if flags & 8 else 0)
        lame = data[offset:offset + 24]
        delay = (lame[21] << 4) | (lame[22] >> 4)
        padding = ((lame[22] & 15) << 8) | lame[23]
        facts["info"] = {"tag": tag, "frames": count, "encoder": lame[:4].decode("latin-1"), "delay": delay,
                         "padding": padding}
        if count is not None:
            # What a player that honours the encoder's delay and padding plays.
            facts["seconds"] = (count * 1152 - delay - padding) / rate
    facts["audio_frames"] = {"count": len(frames) - 1, "bitrates": sorted({f[1] for f in frames[1:]}),
                             "rates": sorted({f[2] for f in frames[1:]}), "modes": sorted({f[3] for f in frames[1:]})}
print(json.dumps(facts, sort_keys=True))
