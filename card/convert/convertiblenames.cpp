/*
 * Judges and forms names by their text alone, without opening a file.
 */
#include "convertiblenames.h"

#include "core/asciicase.h"

#include <array>

namespace card {

namespace {

// The extensions of the formats that FFmpeg's libraries decode and music libraries hold.
constexpr std::array convertibleExtensions = {".flac", ".ogg",  ".oga", ".opus", ".spx", ".m4a",  ".m4b",  ".mp4",
                                              ".aac",  ".alac", ".wav", ".wave", ".aif", ".aiff", ".aifc", ".wv",
                                              ".ape",  ".wma",  ".asf", ".mp2",  ".mka", ".webm", ".caf",  ".tta",
                                              ".w64",  ".au",   ".snd", ".dsf",  ".mpc", ".tak",  ".shn",  ".ac3"};

} // namespace

bool isConvertibleName(std::string_view path)
{
    for (const char *extension : convertibleExtensions) {
        // The case of ASCII letters does not count, so "A.FLAC" matches ".flac".
        if (core::endsWithIgnoringCase(path, extension))
            return true;
    }
    return false;
}

std::string convertedName(std::string_view name)
{
    // Only the last extension goes: "a.b.flac" gives "a.b.mp3". A name without a dot, or with its
    // only dot in front, is kept whole, so ".flac" gives ".flac.mp3". The name must come without
    // its folder, whose dots would count too.
    const std::size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot)) + ".mp3";
}

} // namespace card
