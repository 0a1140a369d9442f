#pragma once

#include "albumfields.h"

#include <optional>
#include <string_view>

namespace card {

// Offers the fields that an ID3v2 text frame gives, read from its content (what follows its header,
// with unsynchronisation undone and compression inflated) as TagLib reads a text frame: the first
// of its texts that is not empty gives the frame's field; a user text frame (a field of nullopt)
// gives the field that its description names, case aside, with the first such text after the
// description, or an empty one where it has none. A frame in an encoding that no version of the
// format knows gives nothing: its bytes would be read as arbitrary characters.
void offerTextFrame(std::string_view content, std::optional<AlbumFields::Field> field, AlbumFields &fields);

} // namespace card
