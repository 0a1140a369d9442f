#pragma once

#include <string_view>

namespace card {

// How the vfat driver decides whether a new file's name needs a long name beside its short one
// (the mount's shortname= option; mixed unless the mount says otherwise). Only winnt stores a
// name in small letters as a short name alone, with the marks for small letters.
enum class ShortNameRule {
    CapitalsOnly,
    OneCasePerPart,
};

// The rule of a vfat mount, from its super options as the mount table lists them.
ShortNameRule shortNameRule(std::string_view superOptions);

// The entries that a new file of that name (UTF-8) takes in a FAT folder: one for its short name,
// and where the driver stores a long name beside it, one more for each 13 UTF-16 characters of it.
int entriesOfNewName(std::string_view name, ShortNameRule rule);

// The entries that a file of that long name (UTF-8) takes in a FAT folder beside its short
// name's: one for each 13 UTF-16 characters.
int longNameEntries(std::string_view longName);

} // namespace card
