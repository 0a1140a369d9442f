/*
 * Works on names as plain strings: a path's last part is made storable byte by byte, then numbered
 * when taken.
 */
#include "songnames.h"

namespace card {

namespace {

bool isRefused(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f || std::string_view(R"(\:*?"<>|)").find(c) != std::string_view::npos;
}

} // namespace

std::string fileNameOfPath(std::string path)
{
    while (path.size() > 1 && path.ends_with('/'))
        path.pop_back();
    // Without a "/", npos + 1 wraps to 0 and the whole name stays.
    return path.substr(path.rfind('/') + 1);
}

std::string fatSafeName(std::string_view name)
{
    std::string safe(name);
    for (char &c : safe) {
        if (isRefused(c))
            c = '_';
    }
    for (auto c = safe.rbegin(); c != safe.rend() && (*c == '.' || *c == ' '); ++c)
        *c = '_';
    return safe;
}

std::string numberedName(const std::string &name, int n)
{
    const std::size_t dot = name.rfind('.');
    // A leading dot starts no extension: ".mp3" becomes ".mp3 (2)", while "a.b.mp3" becomes "a.b
    // (2).mp3".
    const std::size_t stemEnd = dot == std::string::npos || dot == 0 ? name.size() : dot;
    return name.substr(0, stemEnd) + " (" + std::to_string(n) + ")" + name.substr(stemEnd);
}

} // namespace card
