#pragma once

#include <string>
#include <string_view>

namespace card {

// Tags' texts turned into UTF-8. What no valid text holds (a lone surrogate, a byte that begins
// no character) becomes U+FFFD, so that a damaged tag still sorts its songs together.

// ISO 8859-1, the text of ID3v1 and of ID3v2 frames in encoding 0.
std::string utf8FromLatin1(std::string_view text);

// UTF-16 without a byte order mark, in the byte order given; an odd last byte is no character.
std::string utf8FromUtf16(std::string_view text, bool bigEndian);

// UTF-8 as a tag holds it, checked.
std::string utf8FromUtf8(std::string_view text);

// The text without the blanks at its ends, as TagLib strips them: spaces, tabs, line and form feeds.
std::string_view withoutBlanks(std::string_view text);

} // namespace card
