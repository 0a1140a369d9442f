#pragma once

#include <filesystem>
#include <map>
#include <string>

// Songs made by encoders that have nothing to do with the program, for the conversion's tests: a
// tone made by sox, encoded by flac, oggenc, opusenc or ffmpeg's AAC encoder and tagged by each
// tool's own options, or left by sox as WAV or AIFF and tagged by mutagen (an ID3 chunk).
enum class Encoder { Flac, Vorbis, Opus, Aac, Wav, Aiff };

struct EncodedSong
{
    Encoder encoder = Encoder::Flac;
    double seconds = 3;
    int sampleRate = 44100;
    int channels = 2;
    // title, artist, albumartist, album, disc, track, date, genre
    std::map<std::string, std::string> tags;
};

// The file's extension for the encoder: ".flac", ".ogg", ".opus", ".m4a", ".wav", ".aiff".
std::string extensionOf(Encoder encoder);

// Writes the song to the path. Raises when a tool fails or is missing.
void writeEncodedSong(const std::filesystem::path &path, const EncodedSong &song);
