#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace card {

// The iconv name of a character set as the kernel's FAT driver names it in a mount's options:
// "cp437" for codepage=437, "macroman" for iocharset=macroman. Nothing for a set that iconv lacks
// or that the kernel does not offer; names in such a set cannot be converted.
std::optional<std::string> iconvCharset(std::string_view kernelCharset);

} // namespace card
