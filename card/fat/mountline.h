#pragma once

#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace card {

// One line of a mount table in the format of /proc/self/mountinfo, the fields that the card code
// and the window's card selector ask for: the one reader of the table's lines.
struct MountLine
{
    unsigned id = 0;        // the mount's number, as statx gives it too (STATX_MNT_ID)
    std::string device;     // "major:minor"
    std::string mountPoint; // with the table's escapes (\ooo) undone
    std::string fileSystem;
    std::string source; // for example /dev/sdb1; the escapes undone
    std::string superOptions;
};

// Nothing for a line that has not that form.
std::optional<MountLine> parseMountLine(std::string_view line);

// The line of the mount numbered `id`; nothing when the table holds no such mount any more.
std::optional<MountLine> mountNumbered(std::istream &mountInfo, unsigned id);

// The mount of the device "major:minor": its last line, since later lines are mounted over earlier
// ones; nothing when the table does not list it.
std::optional<MountLine> deviceMount(std::istream &mountInfo, unsigned major, unsigned minor);

// The value of the option `key=value` among the super options, with the table's escapes (\ooo, for
// a space or a comma in a path) undone; empty without it.
std::string superOption(std::string_view superOptions, std::string_view key);

// Whether the super options hold the option without a value, such as "utf8".
bool hasSuperFlag(std::string_view superOptions, std::string_view flag);

} // namespace card
