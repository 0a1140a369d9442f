#pragma once

#include "codepage.h"

#include <string>
#include <string_view>

namespace card {

// A short name's bytes as the card stores them, from the name as the kernel's FAT driver shows it,
// already in the card's code page. FAT stores a short name in capitals and marks a name or an
// extension to be shown in small letters; the driver then lowers every letter of that part through
// the code page's whole table, so a stored "É" shows as "é", a byte the card does not hold. Such
// letters go back to their capitals. ASCII letters keep the case shown: the player takes them
// either way, and a part that shows an ASCII capital was not lowered at all.
std::string storedShortName(std::string_view shown, const CodePage &codePage);

} // namespace card
