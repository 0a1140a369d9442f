#pragma once

#include <string>

class CheckListRows;
class SlowCardWork;

// Orders the rows by their songs' tags, read from the files in the card's root folder: album by
// album, each in its disc and track order; rows without an album follow, by name. Check marks and
// the selection travel with their rows. The tags are read as the window's card work, whose dialog
// lets the user cancel; then, as when a file cannot be read, the rows stay as they were.
void sortRowsByAlbum(CheckListRows &rows, const std::string &cardRoot, SlowCardWork &work);
