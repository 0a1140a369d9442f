/*
 * Derives storable names from a song's name by its bytes alone, without asking the card. Cleaning
 * for FAT, fallback spellings and numbering are separate steps that leave the name passed in
 * unchanged.
 */
#include "songnames.h"

#include "card/text/utf8.h"

#include <algorithm>

namespace card {

namespace {

// The longest file name, in bytes, that the system takes.
constexpr std::size_t longestName = 255;

bool isRefused(char c)
{
    // Where char is signed, a byte from 0x80 up would be negative and pass for a control
    // character.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f || std::string_view(R"(\:*?"<>|)").find(c) != std::string_view::npos;
}

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

std::string withoutStrayBytes(std::string_view name)
{
    std::string kept;
    while (!name.empty()) {
        const std::size_t length = utf8CharacterLength(name);
        kept.append(length == 0 ? std::string_view("_") : name.substr(0, length));
        // A stray byte has length 0 but must still be dropped, or the loop would never end.
        name.remove_prefix(std::max<std::size_t>(length, 1));
    }
    return kept;
}

std::string asciiOnly(std::string name)
{
    std::replace_if(
        name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }, '_');
    return name;
}

// Where the part before the extension ends: at the last dot, unless the name has no other part.
std::size_t stemEnd(const std::string &name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name.size() : dot;
}

} // namespace

std::string fatSafeName(std::string_view name)
{
    std::string safe(name);
    for (char &c : safe) {
        if (isRefused(c))
            c = '_';
    }
    for (auto c = safe.rbegin(); c != safe.rend() && (*c == '.' || *c == ' '); ++c)
        *c = '_';
    // Dots at the end are underscores by now, so "..." is already "___" and stays so, while ".mp3"
    // becomes "_.mp3".
    const std::size_t dot = safe.rfind('.');
    if (dot != std::string::npos && safe.find_first_not_of(". ") >= dot)
        safe.insert(0, "_");
    return safe;
}

std::vector<std::string> storableNames(const std::string &name)
{
    std::vector<std::string> names = {name};
    for (std::string other : {withoutStrayBytes(name), asciiOnly(name)}) {
        if (other != names.back())
            names.push_back(std::move(other));
    }
    return names;
}

bool isRefusedName(std::error_code error)
{
    return error == std::errc::invalid_argument || error == std::errc::illegal_byte_sequence
        || error == std::errc::filename_too_long;
}

std::string numberedName(const std::string &name, int n)
{
    const std::string number = " (" + std::to_string(n) + ")";
    const std::size_t end = stemEnd(name);
    const std::size_t extension = name.size() - end;
    // With 251 letters, ".mp3" and n = 2, the stem keeps 255 - 8 = 247 bytes. The inner minimum
    // stops the unsigned subtraction from wrapping where the extension is very long.
    std::size_t stem = std::min(end, longestName - std::min(longestName, number.size() + extension));
    // A continuation byte just after the cut means a split character, so the cut moves back to
    // that character's first byte.
    while (stem > 0 && stem < end && isContinuationByte(name[stem]))
        --stem;
    return name.substr(0, stem) + number + name.substr(end);
}

} // namespace card
