#include "sourcetags.h"

#include "card/text/textends.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <initializer_list>

namespace card {

namespace {

// Longer than any title or album; a crafted tag of megabytes goes no further.
constexpr std::size_t longestField = 1024;

// A text cut short at a whole character of UTF-8.
std::string bounded(std::string_view text)
{
    if (text.size() <= longestField)
        return std::string(text);
    std::size_t end = longestField;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

// The first of the keys that the container or the stream gives a text for. FFmpeg names the
// common fields alike for every format ("album_artist", "track"); APE tags keep their own names
// ("Album Artist", "Year"), which its lookup finds regardless of case.
std::string field(const AVFormatContext &format, const AVStream &audio, std::initializer_list<const char *> keys)
{
    for (const AVDictionary *tags :
         {static_cast<const AVDictionary *>(format.metadata), static_cast<const AVDictionary *>(audio.metadata)}) {
        for (const char *key : keys) {
            if (const AVDictionaryEntry *entry = av_dict_get(tags, key, nullptr, 0)) {
                if (const std::string_view text = withoutEnds(entry->value, " \t\r\n"); !text.empty())
                    return bounded(text);
            }
        }
    }
    return {};
}

// The year of a date as taggers write it: "2019", "2019-05-01".
std::string yearOf(const std::string &date)
{
    std::size_t digits = 0;
    while (digits < date.size() && digits < 4 && date[digits] >= '0' && date[digits] <= '9')
        ++digits;
    return digits == 4 ? date.substr(0, 4) : std::string();
}

} // namespace

SourceTags readSourceTags(const AVFormatContext &format, const AVStream &audio)
{
    SourceTags tags;
    tags.title = field(format, audio, {"title"});
    tags.artist = field(format, audio, {"artist"});
    tags.albumArtist = field(format, audio, {"album_artist", "album artist", "albumartist"});
    tags.album = field(format, audio, {"album"});
    tags.disc = field(format, audio, {"disc", "discnumber"});
    tags.track = field(format, audio, {"track", "tracknumber"});
    tags.year = yearOf(field(format, audio, {"date", "year", "originaldate"}));
    tags.genre = field(format, audio, {"genre"});
    return tags;
}

} // namespace card
