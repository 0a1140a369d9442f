#include "id3v2text.h"

#include "tagtext.h"

#include "core/asciicase.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace card {

namespace {

enum Encoding : unsigned char { Latin1, Utf16, Utf16BigEndian, Utf8 };

// The texts of a frame, each ended by a zero of the encoding's width, which stands at a multiple
// of that width.
class Texts
{
public:
    Texts(std::string_view texts, std::size_t width) : m_rest(texts), m_width(width) {}

    bool atEnd() const { return m_ended; }

    std::string_view next()
    {
        std::size_t end = 0;
        while (end + m_width <= m_rest.size() && !isZero(end))
            end += m_width;
        const std::string_view text = m_rest.substr(0, std::min(end, m_rest.size()));
        if (end + m_width <= m_rest.size()) {
            m_rest.remove_prefix(end + m_width);
            // Nothing after the last zero is no further text.
            m_ended = m_rest.empty();
        } else {
            m_rest = {};
            m_ended = true;
        }
        return text;
    }

private:
    bool isZero(std::size_t at) const { return m_rest[at] == '\0' && (m_width == 1 || m_rest[at + 1] == '\0'); }

    std::string_view m_rest;
    std::size_t m_width;
    bool m_ended = false;
};

// The text's first two bytes as a byte order mark stands there; 0 for a shorter text.
std::uint16_t leadingMark(std::string_view text)
{
    if (text.size() < 2)
        return 0;
    return static_cast<std::uint16_t>(static_cast<unsigned char>(text[0]) << 8 | static_cast<unsigned char>(text[1]));
}

// A text of the frame in its encoding; a UTF-16 text without a byte order mark takes the one of
// the frame's first text, as writers that mark only the first one mean.
std::string utf8Text(std::string_view text, Encoding encoding, std::uint16_t firstMark)
{
    switch (encoding) {
    case Latin1:
        return utf8FromLatin1(text);
    case Utf16BigEndian:
        return utf8FromUtf16(text, true);
    case Utf8:
        return utf8FromUtf8(text);
    case Utf16:
        break;
    }
    std::uint16_t mark = leadingMark(text);
    if (mark == 0xFEFF || mark == 0xFFFE)
        text.remove_prefix(2);
    else
        mark = firstMark;
    // Without any mark the byte order is unknown, and the text is none.
    if (mark != 0xFEFF && mark != 0xFFFE)
        return {};
    return utf8FromUtf16(text, mark == 0xFEFF);
}

// The field that a user text frame's description names, as TagLib's properties name them.
std::optional<AlbumFields::Field> describedField(std::string_view description)
{
    static constexpr std::array<std::string_view, AlbumFields::Count> keys = {"ALBUMARTIST", "ARTIST", "ALBUM",
                                                                              "DISCNUMBER", "TRACKNUMBER"};
    for (std::size_t field = 0; field < keys.size(); ++field) {
        if (core::equalIgnoringCase(description, keys[field]))
            return static_cast<AlbumFields::Field>(field);
    }
    return std::nullopt;
}

} // namespace

void offerTextFrame(std::string_view content, std::optional<AlbumFields::Field> field, AlbumFields &fields)
{
    if (content.size() < 2 || static_cast<unsigned char>(content[0]) > Utf8)
        return;
    const auto encoding = static_cast<Encoding>(content[0]);
    const std::size_t width = encoding == Utf16 || encoding == Utf16BigEndian ? 2 : 1;
    // Zeros at the end end the last text, and are no texts of their own.
    std::size_t length = content.size() - 1;
    while (length > 0 && content[length] == '\0')
        --length;
    length += length % width;
    Texts texts(content.substr(1, length), width);

    const std::string_view first = texts.next();
    const std::uint16_t firstMark = encoding == Utf16 ? leadingMark(first) : 0;
    const bool userText = !field;
    if (userText)
        field = describedField(utf8Text(first, encoding, firstMark));
    if (!field || fields.texts[*field])
        return;
    // A user text frame's value follows its description.
    std::string_view text = userText ? std::string_view() : first;
    while (text.empty() && !texts.atEnd())
        text = texts.next();
    if (!text.empty())
        fields.offer(*field, utf8Text(text, encoding, firstMark));
    else if (userText)
        // Without a value it still gives its field, an empty one.
        fields.offer(*field, {});
}

} // namespace card
