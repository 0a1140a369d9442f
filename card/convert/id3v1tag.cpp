#include "id3v1tag.h"

#include "card/text/utf8.h"

#include <algorithm>
#include <charconv>
#include <span>
#include <string_view>

namespace card {

namespace {

// The text's characters in Latin-1, as many as fit; a character beyond Latin-1, or a byte that is
// no UTF-8, as "?".
void putLatin1(std::string_view text, std::span<std::uint8_t> into)
{
    std::size_t at = 0;
    for (std::size_t k = 0; k < text.size() && at < into.size(); ++at) {
        const auto lead = static_cast<unsigned char>(text[k]);
        const std::size_t length = utf8CharacterLength(text.substr(k));
        if (length == 1) {
            into[at] = lead;
        } else if (length == 2 && lead <= 0xc3) {
            into[at] =
                static_cast<std::uint8_t>(((lead & 0x1f) << 6) | (static_cast<unsigned char>(text[k + 1]) & 0x3f));
        } else {
            into[at] = '?';
        }
        k += std::max<std::size_t>(length, 1);
    }
}

} // namespace

std::array<std::uint8_t, 128> id3v1Tag(const SourceTags &tags)
{
    std::array<std::uint8_t, 128> tag = {};
    const std::span bytes(tag);
    std::copy_n("TAG", 3, tag.begin());
    putLatin1(tags.title, bytes.subspan(3, 30));
    putLatin1(tags.artist, bytes.subspan(33, 30));
    putLatin1(tags.album, bytes.subspan(63, 30));
    putLatin1(tags.year, bytes.subspan(93, 4));
    // ID3v1.1: the comment's last two bytes are a zero and the track's number.
    int track = 0;
    std::from_chars(tags.track.data(), tags.track.data() + tags.track.size(), track);
    tag[126] = static_cast<std::uint8_t>(track > 0 && track < 256 ? track : 0);
    tag[127] = 255;
    return tag;
}

} // namespace card
