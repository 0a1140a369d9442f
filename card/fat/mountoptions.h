#pragma once

#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace card {

// One mount of a volume as /proc/self/mountinfo lists it: its file system type and the options
// its driver shows, for example "vfat" and "rw,fmask=0022,codepage=437,shortname=mixed,utf8".
struct MountOptions
{
    std::string fileSystem;
    std::string superOptions;
};

// The mount of the device major:minor, read from a mount table in the format of
// /proc/self/mountinfo; nothing when the table does not list it. Later lines are mounted over
// earlier ones, so the last mount of the device wins.
std::optional<MountOptions> deviceMount(std::istream &mountInfo, unsigned major, unsigned minor);

// The value of the option `key=value` among the super options; empty where there is none.
std::string optionValue(std::string_view superOptions, std::string_view key);

// Whether the option stands among the super options alone, as "utf8" does.
bool hasFlag(std::string_view superOptions, std::string_view flag);

} // namespace card
