#include "taggedsongs.h"

#include "command.h"
#include "scratchfolder.h"

#include <fstream>

namespace {

std::string jsonText(const std::string &text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

} // namespace

void writeTaggedSongs(const std::filesystem::path &folder, const std::vector<TaggedSong> &songs)
{
    // The list goes through a file: for a card of thousands of songs it is longer than an argument
    // may be. It lies outside the folder, which is to hold the songs alone.
    const ScratchFolder scratch;
    const std::filesystem::path list = scratch.path() / "songs.json";
    {
        std::ofstream json(list);
        json << '[';
        for (const TaggedSong &song : songs) {
            json << (&song == &songs.front() ? "" : ",") << "{\"path\":" << jsonText((folder / song.file).string())
                 << ",\"format\":" << jsonText(song.format) << ",\"encoding\":" << song.encoding;
            for (const auto &[field, value] : song.tags)
                json << ',' << jsonText(field) << ':' << jsonText(value);
            json << ",\"others\":{";
            for (const auto &[kind, amount] : song.others)
                json << (kind == song.others.begin()->first ? "" : ",") << jsonText(kind) << ':' << amount;
            json << '}';
            json << '}';
        }
        json << ']';
    }
    // Debian's own Python, for which python3-mutagen is installed.
    commandOutput({"/usr/bin/python3", TAGSONGS_SCRIPT, list.string()});
}
