#include "songtags.h"

#include "readonlyfilestream.h"

#include "core/failure.h"

#include <taglib/apetag.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tpropertymap.h>

#include <array>
#include <charconv>
#include <vector>

namespace card {

namespace {

// The first value of the field in the first tag that has one; blanks around it do not count.
TagLib::String firstValue(const std::array<TagLib::PropertyMap, 3> &tags, const char *field)
{
    for (const TagLib::PropertyMap &tag : tags) {
        const auto found = tag.find(field);
        if (found == tag.end() || found->second.isEmpty())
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

// The fields of an ID3v2 tag. A tag of a version that no tagger writes, or a text frame in an
// encoding that the format does not know, holds nothing that can be read with confidence: TagLib
// would turn such a frame into a text of arbitrary characters.
TagLib::PropertyMap id3v2Fields(TagLib::ID3v2::Tag &tag)
{
    const unsigned int version = tag.header()->majorVersion();
    if (version < 2 || version > 4)
        return {};
    // Gathered first: a copy of the tag's list would share, and in the end delete, its frames.
    std::vector<TagLib::ID3v2::Frame *> unreadable;
    for (TagLib::ID3v2::Frame *frame : tag.frameList()) {
        const auto *text = dynamic_cast<TagLib::ID3v2::TextIdentificationFrame *>(frame);
        if (text && text->textEncoding() > TagLib::String::UTF8)
            unreadable.push_back(frame);
    }
    for (TagLib::ID3v2::Frame *frame : unreadable)
        tag.removeFrame(frame);
    return tag.properties();
}

} // namespace

SongTags readSongTags(const std::string &path)
{
    ReadOnlyFileStream stream(path);
    std::array<TagLib::PropertyMap, 3> tags;
    {
        TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
        if (file.hasID3v2Tag())
            tags[0] = id3v2Fields(*file.ID3v2Tag());
        if (file.hasAPETag())
            tags[1] = file.APETag()->properties();
        if (file.hasID3v1Tag())
            tags[2] = file.ID3v1Tag()->properties();
    }
    if (stream.readError() != 0)
        throw core::Failure("Datei " + path + " kann nicht gelesen werden");

    SongTags song;
    song.albumArtist = firstValue(tags, "ALBUMARTIST").to8Bit(true);
    song.artist = firstValue(tags, "ARTIST").to8Bit(true);
    song.album = firstValue(tags, "ALBUM").to8Bit(true);
    song.disc = leadingNumber(firstValue(tags, "DISCNUMBER"));
    song.track = leadingNumber(firstValue(tags, "TRACKNUMBER"));
    return song;
}

} // namespace card
