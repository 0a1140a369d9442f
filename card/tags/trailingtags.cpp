#include "trailingtags.h"

#include "card/files/byteorder.h"
#include "tagtext.h"

#include "core/asciicase.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace card {

namespace {

constexpr std::size_t id3v1Size = 128;
constexpr std::size_t apeFooterSize = 32;
// An APE tag on an MP3 file holds a few texts (and ReplayGain's values); these bounds keep one of
// absurd size or count from costing more than an ordinary song.
constexpr std::size_t largestApeTag = std::size_t{64} * 1024;
constexpr std::uint32_t mostApeItems = 64;

// A text field of the ID3v1 tag: Latin-1, ended by a zero where it is shorter than its place.
void offerId3v1Text(std::string_view tag, std::size_t at, AlbumFields::Field field, AlbumFields &fields)
{
    std::string_view text = tag.substr(at, 30);
    text = withoutBlanks(text.substr(0, text.find('\0')));
    if (!text.empty())
        fields.offer(field, utf8FromLatin1(text));
}

AlbumFields id3v1Fields(std::string_view tag)
{
    AlbumFields fields;
    offerId3v1Text(tag, 33, AlbumFields::Artist, fields);
    offerId3v1Text(tag, 63, AlbumFields::Album, fields);
    // Version 1.1 keeps the track number in the comment's last byte, after a zero.
    if (tag[125] == '\0' && tag[126] != '\0')
        fields.offer(AlbumFields::Track, std::to_string(static_cast<unsigned char>(tag[126])));
    return fields;
}

// The items' keys that TagLib's properties name as album fields, in the order of its map of
// items, each with its field.
struct ApeKey
{
    std::string_view key;
    AlbumFields::Field field;
};
constexpr std::array<ApeKey, 8> apeKeys = {{{"ALBUM ARTIST", AlbumFields::AlbumArtist},
                                            {"ALBUMARTIST", AlbumFields::AlbumArtist},
                                            {"ARTIST", AlbumFields::Artist},
                                            {"ALBUM", AlbumFields::Album},
                                            {"DISC", AlbumFields::Disc},
                                            {"DISCNUMBER", AlbumFields::Disc},
                                            {"TRACK", AlbumFields::Track},
                                            {"TRACKNUMBER", AlbumFields::Track}}};

// The items as TagLib parses them: each led by the size of its value and its flags, then its key
// ended by a zero, then the value; an item of a key met before (case aside) takes its place.
AlbumFields apeFields(std::string_view items, std::uint32_t itemCount)
{
    struct Item
    {
        bool text = false;
        std::string_view value;
    };
    std::array<Item, apeKeys.size()> found;
    std::size_t position = 0;
    for (std::uint32_t item = 0; item < itemCount && items.size() >= 11 && position <= items.size() - 11; ++item) {
        const std::size_t keyEnd = items.find('\0', position + 8);
        if (keyEnd == std::string_view::npos)
            break;
        const std::string_view key = items.substr(position + 8, keyEnd - position - 8);
        const std::uint32_t valueSize = littleEndian(items, position);
        const std::uint32_t flags = littleEndian(items, position + 4);
        const auto known = std::find_if(apeKeys.begin(), apeKeys.end(),
                                        [&key](const ApeKey &k) { return core::equalIgnoringCase(key, k.key); });
        // Binary items and links are no text.
        if (known != apeKeys.end())
            found[static_cast<std::size_t>(known - apeKeys.begin())] = {
                ((flags >> 1) & 3) == 0, items.substr(std::min(keyEnd + 1, items.size()), valueSize)};
        position = keyEnd + 1 + valueSize;
    }

    AlbumFields fields;
    for (std::size_t slot = 0; slot < found.size(); ++slot) {
        // A text item holds values ended by zeros; one without any holds none.
        if (found[slot].text && !found[slot].value.empty())
            fields.offer(apeKeys[slot].field, utf8FromUtf8(found[slot].value.substr(0, found[slot].value.find('\0'))));
    }
    return fields;
}

} // namespace

TrailingTags readTrailingTags(SongBytes &song, std::string_view tail, long long tailAt)
{
    const long long length = tailAt + static_cast<long long>(tail.size());
    TrailingTags tags;
    long long apeFooterAt = length - static_cast<long long>(apeFooterSize);
    if (tail.size() >= id3v1Size && tail.substr(tail.size() - id3v1Size, 3) == "TAG") {
        tags.id3v1 = id3v1Fields(tail.substr(tail.size() - id3v1Size));
        apeFooterAt -= static_cast<long long>(id3v1Size);
    }
    if (apeFooterAt < tailAt)
        return tags;
    const std::string_view footer = tail.substr(static_cast<std::size_t>(apeFooterAt - tailAt), apeFooterSize);
    if (!footer.starts_with("APETAGEX"))
        return tags;
    const std::size_t size = littleEndian(footer, 12);
    const std::uint32_t itemCount = littleEndian(footer, 16);
    if (size <= apeFooterSize || size > largestApeTag || itemCount > mostApeItems
        || static_cast<long long>(size) > apeFooterAt + static_cast<long long>(apeFooterSize))
        return tags;
    const long long itemsAt = apeFooterAt + static_cast<long long>(apeFooterSize) - static_cast<long long>(size);
    const std::size_t itemsSize = size - apeFooterSize;
    if (itemsAt >= tailAt) {
        tags.ape = apeFields(tail.substr(static_cast<std::size_t>(itemsAt - tailAt), itemsSize), itemCount);
        return tags;
    }
    const auto items = std::make_unique_for_overwrite<char[]>(itemsSize);
    const std::size_t got = song.read(itemsAt, std::span(items.get(), itemsSize));
    tags.ape = apeFields(std::string_view(items.get(), got), itemCount);
    return tags;
}

} // namespace card
