/*
 * Takes lines of a mountinfo table apart and looks up single super options. Both searches read the
 * stream on from its present place and leave the splitting to parseMountLine(); mountNumbered()
 * stops at the first match, while deviceMount() reads to the end to keep the last. MountLine holds
 * the super options still escaped, because an escaped comma must not split a value; superOption()
 * undoes the escapes after splitting.
 */
#include "mountline.h"

#include <charconv>
#include <vector>

namespace card {

namespace {

// The parts are views into the text, which must outlive them. Empty parts are kept, so that a
// field's index stays its place in the line: "a,,b" gives three parts.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        // Without a further separator the length runs past the end and substr() cuts it there.
        // After a trailing separator start equals the size, which substr() still accepts, giving
        // an empty part.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

bool isOctalDigit(char c)
{
    return c >= '0' && c <= '7';
}

std::string unescaped(std::string_view text)
{
    std::string plain;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // "\040" becomes 0 * 64 + 4 * 8 + 0 = 32, a space. A backslash without three octal digits
        // after it stays as it is.
        if (text[at] == '\\' && at + 3 < text.size() && isOctalDigit(text[at + 1]) && isOctalDigit(text[at + 2])
            && isOctalDigit(text[at + 3])) {
            plain.push_back(
                static_cast<char>((text[at + 1] - '0') * 64 + (text[at + 2] - '0') * 8 + (text[at + 3] - '0')));
            at += 3;
        } else {
            plain.push_back(text[at]);
        }
    }
    return plain;
}

} // namespace

std::optional<MountLine> parseMountLine(std::string_view line)
{
    // id, parent, device number, root, mount point, options, optional fields, "-", type, source,
    // super options
    const std::vector<std::string_view> fields = split(line, ' ');
    // The six fields before this index are fixed, and the number of optional ones varies, so the
    // "-" is searched for from here.
    std::size_t separator = 6;
    while (separator < fields.size() && fields[separator] != "-")
        ++separator;
    // Refuses a line without the "-" or with fewer than three fields after it. What passes has at
    // least ten fields, so the fixed indexes below are within range.
    if (separator + 3 >= fields.size())
        return std::nullopt;
    MountLine mount;
    const std::string_view id = fields[0];
    if (std::from_chars(id.data(), id.data() + id.size(), mount.id).ptr != id.data() + id.size())
        return std::nullopt;
    mount.device = fields[2];
    mount.mountPoint = unescaped(fields[4]);
    mount.fileSystem = fields[separator + 1];
    mount.source = unescaped(fields[separator + 2]);
    mount.superOptions = fields[separator + 3];
    return mount;
}

std::optional<MountLine> mountNumbered(std::istream &mountInfo, unsigned id)
{
    // Asked after every song a copy puts onto the card: a line is taken apart only when its
    // number is the one sought.
    const std::string number = std::to_string(id) + ' ';
    std::string line;
    while (std::getline(mountInfo, line)) {
        // The space at the end of the number keeps mount 3 from matching the line of mount 36.
        if (!line.starts_with(number))
            continue;
        if (std::optional<MountLine> mount = parseMountLine(line); mount && mount->id == id)
            return mount;
    }
    return std::nullopt;
}

std::optional<MountLine> deviceMount(std::istream &mountInfo, unsigned major, unsigned minor)
{
    const std::string device = std::to_string(major) + ':' + std::to_string(minor);
    std::optional<MountLine> found;
    std::string line;
    while (std::getline(mountInfo, line)) {
        if (std::optional<MountLine> mount = parseMountLine(line); mount && mount->device == device)
            found = std::move(mount);
    }
    return found;
}

std::string superOption(std::string_view superOptions, std::string_view key)
{
    for (std::string_view option : split(superOptions, ',')) {
        // The "=" must follow the key directly, so a longer option that merely begins with the key
        // does not match.
        if (option.size() > key.size() && option.substr(0, key.size()) == key && option[key.size()] == '=')
            return unescaped(option.substr(key.size() + 1));
    }
    return {};
}

bool hasSuperFlag(std::string_view superOptions, std::string_view flag)
{
    for (std::string_view option : split(superOptions, ',')) {
        // The whole option must match: "utf8=1" is not the flag "utf8".
        if (option == flag)
            return true;
    }
    return false;
}

} // namespace card
