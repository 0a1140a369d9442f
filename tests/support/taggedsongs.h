#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// A song file to write for a test: a few frames of silence with tags written by mutagen, a tagger
// independent of the program (tagsongs.py next to this file tells the formats).
struct TaggedSong
{
    std::string file;                             // the name in the folder, UTF-8
    std::string format = "2.4";                   // "2.2", "2.3", "2.4", "1" (ID3v1 alone), "ape", "none", and
                                                  // the layouts of ID3v2 such as "2.4-footer" (tagsongs.py)
    std::map<std::string, std::string> tags;      // album, albumartist, artist, disc, track; v1album
    int encoding = 1;                             // of ID3v2 frames: 0 Latin-1, 1 UTF-16, 3 UTF-8
    std::map<std::string, long long> others = {}; // frames of no album field: "priv", "comm", "chap",
                                                  // "txxx" by count, "lyrics", "cover" by size
};

// Writes the songs into the folder. Raises when the tagger fails.
void writeTaggedSongs(const std::filesystem::path &folder, const std::vector<TaggedSong> &songs);
