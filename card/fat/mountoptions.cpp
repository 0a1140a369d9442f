/*
 * Finds the last mount of a device in a mountinfo table and looks up single options in the text
 * found. deviceMount() gives the super options as one string, which optionValue() and hasFlag()
 * split at the commas on each call. Values come out as the table writes them, with its escapes
 * left in.
 */
#include "mountoptions.h"

#include <vector>

namespace card {

namespace {

std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace

std::string optionValue(std::string_view superOptions, std::string_view key)
{
    for (std::string_view option : split(superOptions, ',')) {
        // The first option with the key wins, and "key=" gives the same empty string as no such
        // option.
        if (option.size() > key.size() && option.substr(0, key.size()) == key && option[key.size()] == '=')
            return std::string(option.substr(key.size() + 1));
    }
    return {};
}

bool hasFlag(std::string_view superOptions, std::string_view flag)
{
    for (std::string_view option : split(superOptions, ',')) {
        if (option == flag)
            return true;
    }
    return false;
}

std::optional<MountOptions> deviceMount(std::istream &mountInfo, unsigned major, unsigned minor)
{
    const std::string device = std::to_string(major) + ':' + std::to_string(minor);
    std::optional<MountOptions> found;
    std::string line;
    while (std::getline(mountInfo, line)) {
        const std::vector<std::string_view> fields = split(line, ' ');
        if (fields.size() < 3 || fields[2] != device)
            continue;
        std::size_t separator = 6;
        while (separator < fields.size() && fields[separator] != "-")
            ++separator;
        // With no optional fields the "-" is at index 6, and the line needs ten fields to reach
        // the super options at index 9.
        if (separator + 3 >= fields.size())
            continue;
        // Copies the fields, since they are views into the line that the next getline()
        // overwrites.
        found = MountOptions{std::string(fields[separator + 1]), std::string(fields[separator + 3])};
    }
    return found;
}

} // namespace card
