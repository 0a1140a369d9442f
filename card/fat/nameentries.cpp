#include "nameentries.h"

#include "mountline.h"

namespace card {

namespace {

constexpr int charactersPerLongNameEntry = 13;
constexpr std::size_t shortBaseLength = 8;
constexpr std::size_t shortExtensionLength = 3;

// What the driver learns of one part of a name (the part before the last dot, or its extension)
// while it makes the short name.
struct PartCase
{
    bool storable = true;
    bool hasCapitals = false;
    bool hasSmallLetters = false;
};

PartCase partCase(std::string_view part, std::size_t longest)
{
    PartCase found;
    found.storable = !part.empty() && part.size() <= longest;
    for (const char c : part) {
        const auto byte = static_cast<unsigned char>(c);
        // Dots and spaces are left out of a short name, and "+,;=[]" replaced, so the short name
        // no longer says the name; a character beyond ASCII has no case the short name can mark.
        if (byte >= 0x80 || std::string_view(". +,;=[]").find(c) != std::string_view::npos)
            found.storable = false;
        else if (c >= 'A' && c <= 'Z')
            found.hasCapitals = true;
        else if (c >= 'a' && c <= 'z')
            found.hasSmallLetters = true;
    }
    return found;
}

int utf16Length(std::string_view utf8)
{
    int units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // Each character starts with a byte that is no continuation byte; one of four bytes lies
        // beyond 16 bits and takes two UTF-16 units.
        if ((byte & 0xc0U) != 0x80U)
            units += byte >= 0xf0U ? 2 : 1;
    }
    return units;
}

} // namespace

ShortNameRule shortNameRule(std::string_view superOptions)
{
    return superOption(superOptions, "shortname") == "winnt" ? ShortNameRule::OneCasePerPart
                                                             : ShortNameRule::CapitalsOnly;
}

int longNameEntries(std::string_view longName)
{
    return (utf16Length(longName) + charactersPerLongNameEntry - 1) / charactersPerLongNameEntry;
}

int entriesOfNewName(std::string_view name, ShortNameRule rule)
{
    const std::size_t dot = name.rfind('.');
    const std::string_view base = name.substr(0, dot);
    const PartCase baseCase = partCase(base, shortBaseLength);
    PartCase extensionCase;
    if (dot != std::string_view::npos)
        extensionCase = partCase(name.substr(dot + 1), shortExtensionLength);
    const bool oneCase = [&] {
        if (rule == ShortNameRule::CapitalsOnly)
            return !baseCase.hasSmallLetters && !extensionCase.hasSmallLetters;
        return !(baseCase.hasCapitals && baseCase.hasSmallLetters)
            && !(extensionCase.hasCapitals && extensionCase.hasSmallLetters);
    }();
    if (baseCase.storable && extensionCase.storable && oneCase)
        return 1;
    return 1 + longNameEntries(name);
}

} // namespace card
