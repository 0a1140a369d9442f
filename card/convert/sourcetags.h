#pragma once

#include <string>

struct AVFormatContext;
struct AVStream;

namespace card {

// The tags of a song of another format that its MP3 carries on: texts in UTF-8, empty where the
// song has none; disc and track as the song gives them ("3" or "3/12").
struct SourceTags
{
    std::string title;
    std::string artist;
    std::string albumArtist;
    std::string album;
    std::string disc;
    std::string track;
    std::string year;
    std::string genre;
};

// The tags as FFmpeg's demuxer read them: FLAC's and Ogg's Vorbis comments, MP4's atoms, APE tags,
// RIFF INFO and ID3 chunks. A field is taken from the container, or else from the audio stream,
// where Ogg keeps them; each is cut to a length that any real tag keeps within.
SourceTags readSourceTags(const AVFormatContext &format, const AVStream &audio);

} // namespace card
