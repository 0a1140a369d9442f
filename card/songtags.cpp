#include "songtags.h"

#include "id3v2fields.h"
#include "songfile.h"
#include "trailingtags.h"

#include <array>
#include <charconv>

namespace card {

namespace {

// The first value of the field in the first tag that has one; blanks around it do not count.
TagLib::String firstValue(const std::array<const TagLib::PropertyMap *, 3> &tags, const char *field)
{
    for (const TagLib::PropertyMap *tag : tags) {
        const auto found = tag->find(field);
        if (found == tag->end() || found->second.isEmpty())
            continue;
        const TagLib::String value = found->second.front().stripWhiteSpace();
        if (!value.isEmpty())
            return value;
    }
    return {};
}

// A disc or track number as taggers write it: "3", "03", or "3/12", the number and the count.
int leadingNumber(const TagLib::String &text)
{
    const std::string digits = text.to8Bit(true);
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return error == std::errc() && number > 0 ? number : 0;
}

} // namespace

SongTags readSongTags(const std::string &path)
{
    SongFile song(path);
    return readSongTags(song, *TagLib::ID3v2::FrameFactory::instance());
}

SongTags readSongTags(SongBytes &song, const TagLib::ID3v2::FrameFactory &frames)
{
    const TagLib::PropertyMap id3v2 = id3v2Fields(song, frames);
    const TrailingTags trailing = readTrailingTags(song);
    const std::array<const TagLib::PropertyMap *, 3> tags = {&id3v2, &trailing.ape, &trailing.id3v1};

    SongTags fields;
    fields.albumArtist = firstValue(tags, "ALBUMARTIST").to8Bit(true);
    fields.artist = firstValue(tags, "ARTIST").to8Bit(true);
    fields.album = firstValue(tags, "ALBUM").to8Bit(true);
    fields.disc = leadingNumber(firstValue(tags, "DISCNUMBER"));
    fields.track = leadingNumber(firstValue(tags, "TRACKNUMBER"));
    return fields;
}

} // namespace card
