#include "tagtext.h"

#include "card/text/textends.h"

namespace card {

namespace {

constexpr char32_t replacement = 0xFFFD;

std::size_t utf8Length(char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

char *writeUtf8(char *out, char32_t c)
{
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The characters of the text as code points, each handed to `take`: once to count the bytes of
// the UTF-8 text, once to write them, so that a short text needs no memory of its own.
template<typename Characters>
std::string utf8From(const Characters &characters)
{
    std::size_t length = 0;
    characters([&length](char32_t c) { length += utf8Length(c); });
    std::string utf8(length, '\0');
    char *out = utf8.data();
    characters([&out](char32_t c) { out = writeUtf8(out, c); });
    return utf8;
}

// The length of the valid UTF-8 character at the start of the bytes; 0 where none begins there.
std::size_t utf8CharacterLength(std::string_view bytes)
{
    const auto byte = [&bytes](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // No overlong forms, and no surrogates.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // No overlong forms, and nothing beyond U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (bytes.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

} // namespace

std::string utf8FromLatin1(std::string_view text)
{
    return utf8From([text](auto take) {
        for (const char c : text)
            take(static_cast<unsigned char>(c));
    });
}

std::string utf8FromUtf16(std::string_view text, bool bigEndian)
{
    const auto unit = [text, bigEndian](std::size_t k) {
        const auto first = static_cast<unsigned char>(text[2 * k]);
        const auto second = static_cast<unsigned char>(text[2 * k + 1]);
        return static_cast<char32_t>(bigEndian ? first << 8 | second : second << 8 | first);
    };
    const std::size_t units = text.size() / 2;
    return utf8From([&unit, units](auto take) {
        for (std::size_t k = 0; k < units; ++k) {
            const char32_t c = unit(k);
            if (c < 0xD800 || c > 0xDFFF) {
                take(c);
            } else if (c <= 0xDBFF && k + 1 < units && unit(k + 1) >= 0xDC00 && unit(k + 1) <= 0xDFFF) {
                take(0x10000 + ((c - 0xD800) << 10) + (unit(k + 1) - 0xDC00));
                ++k;
            } else {
                take(replacement);
            }
        }
    });
}

std::string utf8FromUtf8(std::string_view text)
{
    std::size_t valid = 0;
    while (valid < text.size()) {
        const std::size_t length = utf8CharacterLength(text.substr(valid));
        if (length == 0)
            break;
        valid += length;
    }
    if (valid == text.size())
        return std::string(text);
    return utf8From([text](auto take) {
        for (std::string_view rest = text; !rest.empty();) {
            const std::size_t length = utf8CharacterLength(rest);
            if (length == 0) {
                take(replacement);
                rest.remove_prefix(1);
                continue;
            }
            char32_t c = static_cast<unsigned char>(rest[0]) & (length == 1 ? 0x7F : 0x7F >> length);
            for (std::size_t k = 1; k < length; ++k)
                c = c << 6 | (static_cast<unsigned char>(rest[k]) & 0x3F);
            take(c);
            rest.remove_prefix(length);
        }
    });
}

std::string_view withoutBlanks(std::string_view text)
{
    return withoutEnds(text, " \t\n\f\r");
}

} // namespace card
