#include "mpdmusicfolder.h"

#include "card/files/smallfile.h"
#include "card/text/textends.h"

#include <cstdlib>
#include <string_view>
#include <vector>

namespace card {

namespace {

// Far more than any configuration of the daemon takes.
constexpr std::size_t largestConfiguration = std::size_t{1} << 20;

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// A setting's value, quoted as the daemon writes it, with a backslash before a quote or a
// backslash within it; nothing where it is not quoted.
std::optional<std::string> quotedValue(std::string_view text)
{
    if (!text.starts_with('"'))
        return std::nullopt;
    std::string value;
    for (std::size_t k = 1; k < text.size(); ++k) {
        if (text[k] == '"')
            return value;
        if (text[k] == '\\' && k + 1 < text.size())
            ++k;
        value += text[k];
    }
    return std::nullopt;
}

// A path as the daemon expands it: "~" and "$HOME" at its start stand for the home folder.
std::string expandedPath(std::string path)
{
    const std::string home = environment("HOME");
    if (path == "~" || path.starts_with("~/"))
        path.replace(0, 1, home);
    else if (path == "$HOME" || path.starts_with("$HOME/"))
        path.replace(0, 5, home);
    return path;
}

// The music folder that the configuration's bytes name, outside its blocks of settings (an
// output's, a plugin's).
std::optional<std::string> musicFolderIn(std::string_view configuration)
{
    int depth = 0;
    for (std::size_t start = 0; start < configuration.size();) {
        const std::size_t end = std::min(configuration.find('\n', start), configuration.size());
        const std::string_view line = withoutEnds(configuration.substr(start, end - start), " \t\r");
        start = end + 1;
        if (line.empty() || line.starts_with('#'))
            continue;
        if (line.ends_with('{'))
            ++depth;
        else if (line == "}")
            --depth;
        constexpr std::string_view key = "music_directory";
        if (depth != 0 || !line.starts_with(key) || line.size() == key.size()
            || (line[key.size()] != ' ' && line[key.size()] != '\t'))
            continue;
        const std::optional<std::string> value = quotedValue(withoutEnds(line.substr(key.size()), " \t"));
        if (!value || value->empty())
            return std::nullopt;
        std::string folder = expandedPath(*value);
        if (!folder.ends_with('/'))
            folder += '/';
        return folder;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> mpdMusicFolder()
{
    const std::string home = environment("HOME");
    std::string configHome = environment("XDG_CONFIG_HOME");
    if (configHome.empty() && !home.empty())
        configHome = home + "/.config";
    std::vector<std::string> configurations;
    if (!configHome.empty())
        configurations.push_back(configHome + "/mpd/mpd.conf");
    if (!home.empty())
        configurations.insert(configurations.end(), {home + "/.mpdconf", home + "/.mpd/mpd.conf"});
    configurations.emplace_back("/etc/mpd.conf");
    for (const std::string &path : configurations) {
        const SmallFile file = readSmallFile(path, largestConfiguration);
        // The daemon takes the first that is there, and so the music folder is that one's.
        if (file.reading != FileReading::Missing)
            return file.reading == FileReading::Read ? musicFolderIn(file.bytes) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace card
