#pragma once

#include <optional>
#include <string>

namespace card {

// The music folder of the Music Player Daemon, with its trailing "/", as its configuration names
// it (`music_directory`); the daemon saves its playlists with their songs' paths relative to it.
// The configuration is the first of the files the daemon reads that is there:
// $XDG_CONFIG_HOME/mpd/mpd.conf (~/.config by default), ~/.mpdconf, ~/.mpd/mpd.conf,
// /etc/mpd.conf. Nothing where none names a music folder.
std::optional<std::string> mpdMusicFolder();

} // namespace card
