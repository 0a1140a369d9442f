#pragma once

#include <cstddef>
#include <string_view>

namespace card {

// The length in bytes of the valid UTF-8 character at the start of the bytes; 0 where none begins
// there: a byte that begins no character, a character cut short, an overlong form, a half of a
// UTF-16 pair, or a code point beyond Unicode.
std::size_t utf8CharacterLength(std::string_view bytes);

// Whether the bytes are valid UTF-8 throughout.
bool isUtf8(std::string_view bytes);

} // namespace card
