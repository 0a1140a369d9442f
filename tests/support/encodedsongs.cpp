/*
 * Makes a tagged test song by running command-line tools one after another. Sox first writes a
 * 16-bit tone, for AIFF straight to the song's path and otherwise to a file beside it, which an
 * encoder then turns into the song or which is renamed to it for WAV. The encoders take the tags
 * as options in that same run, while WAV and AIFF get theirs from a Python script in a last step.
 */
#include "encodedsongs.h"

#include "command.h"

#include <vector>

namespace fs = std::filesystem;

namespace {

// How each tool names a field.
std::string vorbisKey(const std::string &field)
{
    static const std::map<std::string, std::string> keys = {
        {"title", "TITLE"}, {"artist", "ARTIST"},   {"albumartist", "ALBUMARTIST"},
        {"album", "ALBUM"}, {"disc", "DISCNUMBER"}, {"track", "TRACKNUMBER"},
        {"date", "DATE"},   {"genre", "GENRE"}};
    // A field outside the table raises std::out_of_range here, so a misspelt tag stops the song
    // instead of being written.
    return keys.at(field);
}

std::string ffmpegKey(const std::string &field)
{
    // Only this one field is spelt differently; an unknown name passes through unchecked, unlike
    // in vorbisKey.
    return field == "albumartist" ? "album_artist" : field;
}

} // namespace

std::string extensionOf(Encoder encoder)
{
    switch (encoder) {
    case Encoder::Flac:
        return ".flac";
    case Encoder::Vorbis:
        return ".ogg";
    case Encoder::Opus:
        return ".opus";
    case Encoder::Aac:
        return ".m4a";
    case Encoder::Wav:
        return ".wav";
    case Encoder::Aiff:
        return ".aiff";
    }
    return {};
}

void writeEncodedSong(const fs::path &path, const EncodedSong &song)
{
    const fs::path tone = path.string() + ".tone.wav";
    // Sox picks the file format from the extension, so an AIFF song needs a path that ends
    // accordingly.
    const fs::path made = song.encoder == Encoder::Aiff ? path : tone;
    // A chord of two tones, so that the channels differ and the encoder has something to code.
    commandOutput({"sox", "-q", "-n", "-r", std::to_string(song.sampleRate), "-c", std::to_string(song.channels), "-b",
                   "16", made.string(), "synth", std::to_string(song.seconds), "sine", "440", "sine", "660", "vol",
                   "0.5"});
    std::vector<std::string> command;
    switch (song.encoder) {
    case Encoder::Flac:
        command = {"flac", "-s", "-f", "-o", path.string()};
        for (const auto &[field, text] : song.tags)
            command.push_back("--tag=" + vorbisKey(field) + "=" + text);
        command.push_back(tone.string());
        break;
    case Encoder::Vorbis:
        command = {"oggenc", "-Q", "-o", path.string()};
        for (const auto &[field, text] : song.tags)
            command.insert(command.end(), {"-c", vorbisKey(field) + "=" + text});
        command.push_back(tone.string());
        break;
    case Encoder::Opus:
        command = {"opusenc", "--quiet"};
        for (const auto &[field, text] : song.tags)
            command.insert(command.end(), {"--comment", vorbisKey(field) + "=" + text});
        command.insert(command.end(), {tone.string(), path.string()});
        break;
    case Encoder::Aac:
        command = {"ffmpeg", "-v", "error", "-y", "-i", tone.string(), "-c:a", "aac", "-b:a", "128k"};
        for (const auto &[field, text] : song.tags)
            command.insert(command.end(), {"-metadata", ffmpegKey(field) + "=" + text});
        command.push_back(path.string());
        break;
    case Encoder::Wav:
        // The tone already is the finished song, so command stays empty and no encoder runs.
        fs::rename(tone, path);
        break;
    case Encoder::Aiff:
        break;
    }
    if (!command.empty())
        commandOutput(command);
    // After the rename, and for AIFF, there is no tone file; remove then returns false and does
    // not throw.
    fs::remove(tone);
    if ((song.encoder == Encoder::Wav || song.encoder == Encoder::Aiff) && !song.tags.empty()) {
        std::vector<std::string> tagging = {"/usr/bin/python3", TAGCHUNK_SCRIPT, path.string()};
        for (const auto &[field, text] : song.tags) {
            tagging.push_back(field);
            tagging.back().append("=").append(text);
        }
        commandOutput(tagging);
    }
}
