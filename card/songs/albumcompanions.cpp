/*
 * Judges a file by the end of its path alone, in either letter case: "Cover.JPG" counts, and its
 * content is never read.
 */
#include "albumcompanions.h"

#include "core/asciicase.h"

#include <array>

namespace card {

bool isAlbumCompanion(std::string_view path)
{
    static constexpr std::array extensions = {".jpg",  ".jpeg", ".png", ".gif", ".bmp",
                                              ".webp", ".cue",  ".log", ".nfo", ".txt"};
    for (const char *extension : extensions) {
        if (core::endsWithIgnoringCase(path, extension))
            return true;
    }
    return false;
}

} // namespace card
