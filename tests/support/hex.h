#pragma once

#include <string>
#include <string_view>

// The bytes as lower-case hex digits, two a byte: names in the card's code page, printable in a
// test's report whatever the bytes are.
std::string hex(std::string_view bytes);
