#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace card {

// The fields of one tag that place a song in an album, UTF-8, each as the first of the tag's
// frames or items that has it gives it, blanks and all; a field that none has is unset. A field
// set to an empty or blank text counts as set: it is the tag's answer, even where it says nothing.
struct AlbumFields
{
    enum Field { AlbumArtist, Artist, Album, Disc, Track, Count };

    std::array<std::optional<std::string>, Count> texts;

    // Sets the field unless an earlier frame or item has set it.
    void offer(Field field, std::string &&text)
    {
        if (!texts[field])
            texts[field] = std::move(text);
    }

    bool complete() const
    {
        for (const std::optional<std::string> &text : texts) {
            if (!text)
                return false;
        }
        return true;
    }
};

} // namespace card
