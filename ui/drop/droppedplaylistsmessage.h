#pragma once

#include "card/musicplaylists/droppedplaylist.h"

#include <vector>

class QWidget;

// Tells in one message what the dropped playlists could not give: a file that cannot be read or is
// no playlist of its format, a playlist that names no song to copy, and the entries that were not
// copied. Shows nothing when they gave all they named.
void tellDroppedPlaylists(const std::vector<card::DroppedPlaylist> &playlists, QWidget *window);
