#pragma once

#include <atomic>
#include <string>

namespace card {

class ConvertedSong;

// A song of another format to convert: its path, and the identity its MP3 carries (see
// sourceIdentity).
struct ConversionJob
{
    std::string path;
    std::string identity;
};

enum class ConversionOutcome {
    Converted,
    // Not audio, cut short, corrupt, or longer than it said it was: nothing of it goes onto the card.
    Unreadable,
    // Stopped from outside, or no longer wanted by the writer.
    Stopped,
};

// Converts the song into the MP3 that old hardware players play (see mp3format.h), with an ID3v2.3
// tag of its title, artist, album artist, album, disc, track, year and genre and of its identity
// at its start, the frame that tells its length first after it, and an ID3v1.1 tag at its end.
// Decodes a packet at a time and looks at `stop` between packets; the bytes go into `into` as they
// are made, and its head once more at the end. Any decoding failure ends the song: a song with a
// hole in it is no song; and so does a song far shorter or longer than its container says.
ConversionOutcome convertSong(const ConversionJob &job, ConvertedSong &into, const std::atomic_bool &stop);

} // namespace card
