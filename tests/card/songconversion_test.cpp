// Songs made by real encoders (flac, oggenc, opusenc, ffmpeg's AAC, sox), converted into MP3 and
// read back from outside: ffprobe for the stream and the length, mutagen and the frames' own
// layout (mp3facts.py) for the tags and the first frame.

#include "card/convert/convertedsong.h"
#include "card/convert/songconversion.h"
#include "card/convert/songprobe.h"
#include "command.h"
#include "encodedsongs.h"
#include "filecontent.h"
#include "scratchfolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Converts as the card's writer takes the bytes: appended as they come, the head put in place of
// the first bytes at the end.
card::ConversionOutcome convertInto(const fs::path &source, const fs::path &target, const std::string &identity = {})
{
    card::ConvertedSong song(std::size_t{1} << 20);
    const std::atomic_bool stop = false;
    card::ConversionOutcome outcome = card::ConversionOutcome::Stopped;
    std::thread conversion([&] { outcome = card::convertSong({source.string(), identity}, song, stop); });
    std::string bytes;
    for (bool more = true; more;) {
        card::ConvertedSong::Taken taken = song.take(std::chrono::milliseconds(100));
        switch (taken.kind) {
        case card::ConvertedSong::Taken::Bytes:
            bytes.append(taken.bytes.begin(), taken.bytes.end());
            break;
        case card::ConvertedSong::Taken::Finished:
            std::copy(taken.bytes.begin(), taken.bytes.end(), bytes.begin());
            more = false;
            break;
        case card::ConvertedSong::Taken::Failed:
            more = false;
            break;
        case card::ConvertedSong::Taken::Waiting:
            break;
        }
    }
    conversion.join();
    std::ofstream(target, std::ios::binary) << bytes;
    return outcome;
}

// The most memory, in KiB, that a process of its own takes to look at the song and convert it.
long peakKibToConvert(const fs::path &source)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (card::probeSong(source.string()))
            convertInto(source, "/dev/null");
        ::_exit(0);
    }
    int status = 0;
    rusage usage = {};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status))
        return -1;
    return usage.ru_maxrss;
}

QJsonObject json(const std::string &text)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

QJsonObject mp3Facts(const fs::path &mp3)
{
    return json(commandOutput({"/usr/bin/python3", MP3FACTS_SCRIPT, mp3.string()}));
}

QJsonObject probed(const fs::path &file)
{
    return json(commandOutput({"ffprobe", "-v", "error", "-show_entries",
                               "format=duration:stream=codec_name,sample_rate,channels,bit_rate", "-of", "json",
                               file.string()}));
}

double durationOf(const fs::path &file)
{
    return probed(file)["format"].toObject()["duration"].toString().toDouble();
}

std::string text(const QJsonValue &value)
{
    return value.toString().toStdString();
}

void writeBytes(const fs::path &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Sets the total of samples that a FLAC file's STREAMINFO claims: the last 36 bits of the eight
// bytes from the block's tenth on, after "fLaC" and the block's header.
void claimFlacSamples(const fs::path &path, std::uint64_t samples)
{
    std::string bytes = fileContent(path);
    std::uint64_t field = 0;
    for (int k = 0; k < 8; ++k)
        field = field << 8 | static_cast<unsigned char>(bytes[18 + k]);
    field = (field & ~((std::uint64_t{1} << 36) - 1)) | samples;
    for (int k = 7; k >= 0; --k, field >>= 8)
        bytes[18 + k] = static_cast<char>(field & 0xff);
    writeBytes(path, bytes);
}

// Sets the 32-bit big-endian number that follows the first atom of that name, past `skip` bytes
// (an atom's version and flags).
void setAfterAtom(const fs::path &path, const std::string &atom, std::size_t skip, std::uint32_t value)
{
    std::string bytes = fileContent(path);
    const std::size_t at = bytes.find(atom);
    ASSERT_NE(at, std::string::npos) << atom;
    for (int k = 0; k < 4; ++k)
        bytes[at + 4 + skip + k] = static_cast<char>(value >> (24 - 8 * k));
    writeBytes(path, bytes);
}

// Made on first use, not before main(): the tests of other files may run first.
const std::map<std::string, std::string> &albumTags()
{
    static const std::map<std::string, std::string> tags = {
        {"title", "Grüße aus Köln"}, {"artist", "Die Ärzte"}, {"albumartist", "Various"},
        {"album", "Sampler"},        {"disc", "2/3"},         {"track", "7/12"},
        {"date", "2019-05-01"},      {"genre", "Rock"}};
    return tags;
}

} // namespace

class SongConversion : public testing::Test
{
protected:
    ScratchFolder scratch;
};

// Every encoder's song becomes the MP3 that old players play: MPEG-1 Layer III at 44.1 kHz and
// 192 kbit/s in every frame, the Info frame first, right after an ID3v2.3 tag that carries the
// fields, and an ID3v1.1 tag at the end; as long as the source within a frame; mono stays mono,
// more channels become stereo.
TEST_F(SongConversion, EveryEncodersSongBecomesAConstantRateMp3WithItsTags)
{
    const struct
    {
        Encoder encoder;
        int sampleRate;
        int channels;
        int channelsAfter;
    } cases[] = {
        {Encoder::Flac, 44100, 2, 2}, {Encoder::Flac, 48000, 6, 2}, {Encoder::Vorbis, 48000, 2, 2},
        {Encoder::Opus, 48000, 1, 1}, {Encoder::Aac, 44100, 2, 2},  {Encoder::Wav, 96000, 2, 2},
        {Encoder::Aiff, 22050, 1, 1},
    };
    for (const auto &c : cases) {
        const std::string what = extensionOf(c.encoder) + " " + std::to_string(c.sampleRate) + " Hz, "
            + std::to_string(c.channels) + " channels";
        const fs::path source = scratch.path() / ("song" + extensionOf(c.encoder));
        writeEncodedSong(source, {c.encoder, 3.5, c.sampleRate, c.channels, albumTags()});
        const fs::path mp3 = scratch.path() / "song.mp3";
        const std::string identity(40, 'a');
        ASSERT_EQ(convertInto(source, mp3, identity), card::ConversionOutcome::Converted) << what;

        const QJsonObject stream = probed(mp3)["streams"].toArray().at(0).toObject();
        EXPECT_EQ(text(stream["codec_name"]), "mp3") << what;
        EXPECT_EQ(text(stream["sample_rate"]), "44100") << what;
        EXPECT_EQ(text(stream["bit_rate"]), "192000") << what;
        EXPECT_EQ(stream["channels"].toInt(), c.channelsAfter) << what;

        const QJsonObject facts = mp3Facts(mp3);
        EXPECT_EQ(text(facts["id3v2"]), "2.3.0") << what;
        EXPECT_EQ(facts["gap"].toInt(), 0) << what;
        EXPECT_EQ(facts["pictures"].toInt(), 0) << what;
        // The length a player shows: the frames the Info frame counts, less the encoder's delay and
        // padding that it names.
        EXPECT_NEAR(facts["seconds"].toDouble(), durationOf(source), 1152.0 / 44100) << what;
        const QJsonObject info = facts["info"].toObject();
        EXPECT_EQ(text(info["tag"]), "Info") << what;
        const QJsonObject audio = facts["audio_frames"].toObject();
        EXPECT_EQ(info["frames"].toInt(), audio["count"].toInt()) << what;
        EXPECT_EQ(audio["bitrates"].toArray(), QJsonArray({192})) << what;
        EXPECT_EQ(audio["rates"].toArray(), QJsonArray({44100})) << what;
        EXPECT_EQ(audio["modes"].toArray().at(0).toString() == u"mono", c.channelsAfter == 1) << what;
        EXPECT_EQ(facts["trailing"].toInt(), 0) << what;

        const QJsonObject frames = facts["frames"].toObject();
        const std::map<std::string, std::string> expected = {
            {"TIT2", "Grüße aus Köln"}, {"TPE1", "Die Ärzte"}, {"TPE2", "Various"},
            {"TALB", "Sampler"},        {"TPOS", "2/3"},       {"TRCK", "7/12"},
            {"TYER", "2019"},           {"TCON", "Rock"},      {"TXXX:vt-playlist source", identity}};
        std::map<std::string, std::string> found;
        for (auto frame = frames.begin(); frame != frames.end(); ++frame)
            found[frame.key().toStdString()] = text(frame.value());
        EXPECT_EQ(found, expected) << what;

        const QJsonObject v1 = facts["id3v1"].toObject();
        EXPECT_EQ(text(v1["title"]), "Grüße aus Köln") << what;
        EXPECT_EQ(text(v1["artist"]), "Die Ärzte") << what;
        EXPECT_EQ(text(v1["album"]), "Sampler") << what;
        EXPECT_EQ(text(v1["year"]), "2019") << what;
        EXPECT_EQ(v1["track"].toInt(), 7) << what;
    }
}

// What the room check counts for a song before it is converted is what it becomes, within a
// frame and the tags' estimate.
TEST_F(SongConversion, TheProbedSizeIsTheConvertedSize)
{
    const fs::path source = scratch.path() / "lang.flac";
    writeEncodedSong(source, {Encoder::Flac, 20, 48000, 2, albumTags()});
    const std::optional<card::ProbedSong> song = card::probeSong(source.string());
    ASSERT_TRUE(song);
    EXPECT_NEAR(song->seconds, 20, 0.01);
    EXPECT_EQ(song->tags.album, "Sampler");
    EXPECT_EQ(song->tags.track, "7/12");
    const fs::path mp3 = scratch.path() / "lang.mp3";
    ASSERT_EQ(convertInto(source, mp3, std::string(40, 'b')), card::ConversionOutcome::Converted);
    const auto size = static_cast<std::int64_t>(fs::file_size(mp3));
    const auto estimate = static_cast<std::int64_t>(card::convertedSize(song->seconds, song->tags));
    EXPECT_GE(estimate, size);
    EXPECT_LE(estimate - size, 2 * 627 + 200);
}

// Files cut short, corrupt or made to mislead: each is found out, by the look before the conversion
// or by the conversion itself, and nothing of it counts as converted.
TEST_F(SongConversion, CutCorruptAndCraftedFilesAreNoSongs)
{
    const fs::path flac = scratch.path() / "gut.flac";
    writeEncodedSong(flac, {Encoder::Flac, 10, 44100, 2, albumTags()});
    const std::string flacBytes = fileContent(flac);
    const fs::path m4a = scratch.path() / "gut.m4a";
    writeEncodedSong(m4a, {Encoder::Aac, 3, 44100, 2, {}});

    // A file of raw samples whose header claims more than it holds is taken for what it holds:
    // FFmpeg counts its samples by the file's length.
    enum Found { ByTheLook, ByTheConversion, NotAtAllButCutToWhatItHolds };
    const struct
    {
        const char *name;
        std::function<void(const fs::path &)> make;
        Found found;
    } cases[] = {
        {"Nullen.flac", [](const fs::path &path) { writeBytes(path, std::string(10000, '\0')); }, ByTheLook},
        {"Text.m4a", [](const fs::path &path) { writeBytes(path, "Das ist kein Lied.\n"); }, ByTheLook},
        {"halb.flac", [&](const fs::path &path) { writeBytes(path, flacBytes.substr(0, flacBytes.size() / 2)); },
         ByTheConversion},
        // STREAMINFO says a hundred times as long as the song is.
        {"lang.flac",
         [&](const fs::path &path) {
             fs::copy_file(flac, path);
             claimFlacSamples(path, std::uint64_t{441000} * 100);
         },
         ByTheConversion},
        // ... or days, more than a FAT card holds as MP3.
        {"Tage.flac",
         [&](const fs::path &path) {
             fs::copy_file(flac, path);
             claimFlacSamples(path, (std::uint64_t{1} << 36) - 1);
         },
         ByTheLook},
        // Frames of noise after the first: the decoder fails at each, as long as the file lasts.
        {"Rauschen.flac",
         [&](const fs::path &path) {
             std::string bytes = flacBytes;
             std::uint32_t noise = 12345;
             for (std::size_t k = 8192; k < bytes.size(); ++k, noise = noise * 1103515245 + 12345)
                 bytes[k] = static_cast<char>(noise >> 16);
             writeBytes(path, bytes);
         },
         ByTheConversion},
        // A WAV header that claims 4 GiB of samples in a file of 10 kB: 57 ms of them.
        {"riesig.wav",
         [](const fs::path &path) {
             std::string bytes =
                 "RIFF\xf0\xff\xff\xffWAVEfmt \x10\0\0\0\x01\0\x02\0\x44\xac\0\0\x10\xb1\x02\0\x04\0\x10\0"
                 "data\xf0\xff\xff\xff"s;
             bytes.resize(10000, '\x11');
             writeBytes(path, bytes);
         },
         NotAtAllButCutToWhatItHolds},
        // Ten hours of silence, a megabyte as flac codes it, that would take every core for
        // minutes and the card's room for an hour's music.
        {"Stille.flac",
         [](const fs::path &path) {
             const fs::path zeros = path.string() + ".raw";
             writeBytes(zeros, "");
             fs::resize_file(zeros, std::uintmax_t{36000} * 8000 * 2);
             commandOutput({"flac", "-s", "-f", "--force-raw-format", "--endian=little", "--sign=signed",
                            "--channels=1", "--bps=16", "--sample-rate=8000", "-o", path.string(), zeros.string()});
             fs::remove(zeros);
         },
         ByTheLook},
        // A cover of 100 MB, as mutagen puts it into an MP4's tags: no picture is read whole.
        {"Bild.m4a",
         [&](const fs::path &path) {
             fs::copy_file(m4a, path);
             commandOutput({"/usr/bin/python3", "-c",
                            "import os, sys\n"
                            "from mutagen.mp4 import MP4, MP4Cover\n"
                            "song = MP4(sys.argv[1])\n"
                            "song['covr'] = [MP4Cover(os.urandom(100 << 20), imageformat=MP4Cover.FORMAT_JPEG)]\n"
                            "song.save()\n",
                            path.string()});
         },
         ByTheLook},
        // An MP4 whose table of sample sizes claims a billion entries, gigabytes to hold.
        {"Tabelle.m4a",
         [&](const fs::path &path) {
             fs::copy_file(m4a, path);
             setAfterAtom(path, "stsz", 8, 0x3fffffff);
         },
         ByTheLook},
    };
    // What a good song of the same kind takes, beside which no crafted file takes much more.
    const long ordinaryKib = peakKibToConvert(flac);
    ASSERT_GT(ordinaryKib, 0);
    for (const auto &c : cases) {
        const fs::path source = scratch.path() / c.name;
        c.make(source);
        const long peakKib = peakKibToConvert(source);
        EXPECT_GT(peakKib, 0) << c.name;
        EXPECT_LE(peakKib, ordinaryKib + 64L * 1024) << c.name;
        const std::optional<card::ProbedSong> probed = card::probeSong(source.string());
        EXPECT_EQ(probed.has_value(), c.found != ByTheLook) << c.name;
        if (!probed)
            continue;
        const fs::path mp3 = scratch.path() / "aus.mp3";
        const bool converted = convertInto(source, mp3) == card::ConversionOutcome::Converted;
        EXPECT_EQ(converted, c.found == NotAtAllButCutToWhatItHolds) << c.name;
        if (converted) {
            EXPECT_LT(probed->seconds, 0.1) << c.name;
        }
    }
    // The good songs themselves convert.
    EXPECT_EQ(convertInto(flac, scratch.path() / "gut.mp3"), card::ConversionOutcome::Converted);
}
