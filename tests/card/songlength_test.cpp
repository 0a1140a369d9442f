// How long songs play, as the program reads it from a few bytes of each, against what ffprobe
// counts of the same files, which an encoder that has nothing to do with the program wrote.

#include "card/length/songlength.h"
#include "card/tags/songfile.h"
#include "command.h"
#include "scratchfolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

std::string fileBytes(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void writeBytes(const fs::path &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A song of noise, which keeps a VBR encoder's bit rate about even, as ffmpeg's LAME encoder
// writes it; the arguments choose the rate, the channels and the headers.
fs::path encoded(const fs::path &folder, const std::string &name, std::vector<std::string> arguments)
{
    fs::path song = folder / name;
    std::vector<std::string> command = {
        "ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "anoisesrc=d=20:a=0.3", "-c:a", "libmp3lame"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    command.push_back(song.string());
    commandOutput(command);
    return song;
}

// The length by the frames that ffprobe finds when it reads the whole file.
milliseconds countedLength(const fs::path &song)
{
    std::istringstream fields(commandOutput({"ffprobe", "-v", "error", "-count_packets", "-select_streams", "a",
                                             "-show_entries", "stream=nb_read_packets,sample_rate", "-of",
                                             "default=noprint_wrappers=1:nokey=1", song.string()}));
    long long sampleRate = 0;
    long long frames = 0;
    fields >> sampleRate >> frames;
    // Layer III frames hold 1152 samples in MPEG-1, 576 at the lower rates of MPEG-2 and 2.5.
    const long long samples = sampleRate >= 32000 ? 1152 : 576;
    return milliseconds(frames * samples * 1000 / sampleRate);
}

// The song's file, counting the bytes the reader asks for.
class CountedSong final : public card::SongBytes
{
public:
    explicit CountedSong(const fs::path &path) : m_song(path.string()) {}
    long long length() const override { return m_song.length(); }
    std::size_t read(long long offset, std::span<char> into) override
    {
        bytesAsked += into.size();
        return m_song.read(offset, into);
    }
    std::size_t bytesAsked = 0;

private:
    card::SongFile m_song;
};

class SongLength : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_folder = new ScratchFolder; }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    static fs::path folder() { return s_folder->path(); }

    static ScratchFolder *s_folder;
};

ScratchFolder *SongLength::s_folder = nullptr;

TEST_F(SongLength, IsReadFromAFewBytesAndAgreesWithTheFramesOfTheWholeFile)
{
    const std::string comment(100000, 'k');
    const struct
    {
        const char *name;
        std::vector<std::string> arguments;
        // What may part the length from the frames counted: a frame, where the file says its
        // count or a constant rate; where a VBR file says nothing, the rate of its start.
        double tolerance;
    } cases[] = {
        {"cbr-info.mp3", {"-ar", "44100", "-b:a", "128k"}, 0.002},
        {"cbr-plain.mp3", {"-ar", "44100", "-b:a", "128k", "-write_xing", "0"}, 0.002},
        {"vbr-xing.mp3", {"-ar", "44100", "-q:a", "2"}, 0.002},
        {"vbr-plain.mp3", {"-ar", "48000", "-q:a", "2", "-write_xing", "0"}, 0.05},
        {"mpeg2-mono.mp3", {"-ar", "22050", "-ac", "1", "-b:a", "48k"}, 0.002},
        {"mpeg2-vbr.mp3", {"-ar", "24000", "-q:a", "5"}, 0.002},
        {"mpeg25-plain.mp3", {"-ar", "8000", "-ac", "1", "-b:a", "16k", "-write_xing", "0"}, 0.002},
        // A tag of 100 KB in front and an ID3v1 tag behind, neither of them audio.
        {"tagged.mp3",
         {"-ar", "44100", "-b:a", "128k", "-write_xing", "0", "-id3v2_version", "3", "-metadata", "comment=" + comment,
          "-write_id3v1", "1"},
         0.002},
    };
    for (const auto &song : cases) {
        SCOPED_TRACE(song.name);
        const fs::path path = encoded(folder(), song.name, song.arguments);
        const milliseconds counted = countedLength(path);
        CountedSong counting(path);
        const std::optional<milliseconds> length = card::songLength(counting);
        ASSERT_TRUE(length);
        EXPECT_NEAR(static_cast<double>(length->count()), static_cast<double>(counted.count()),
                    song.tolerance * static_cast<double>(counted.count()) + 30);
        // The audio's first 64 KiB and the two ends, never the whole song (at 128 kbit/s, 320 KB).
        EXPECT_LE(counting.bytesAsked, 70000u);
    }
}

// The bit-rate index of the frame header at the offset set to 0, "free format".
void freeFormatAt(std::string &song, std::size_t offset)
{
    song[offset + 2] = static_cast<char>(static_cast<unsigned char>(song[offset + 2]) & 0x0fU);
}

TEST_F(SongLength, HeadersThatLieGiveTheLengthOfTheAudioOrNone)
{
    const fs::path info = encoded(folder(), "hostile-source.mp3", {"-ar", "44100", "-b:a", "128k"});
    const milliseconds counted = countedLength(info);
    const std::string song = fileBytes(info);
    const std::size_t xing = song.find("Info");
    ASSERT_NE(xing, std::string::npos);
    // A 128 kbit/s frame at 44.1 kHz, without padding, is 417 bytes.
    const std::size_t firstFrame = song.find("\xff\xfb");
    ASSERT_NE(firstFrame, std::string::npos);

    const auto lengthOf = [&](const std::string &name, const std::string &bytes) {
        writeBytes(folder() / name, bytes);
        return card::songLength((folder() / name).string());
    };
    const auto near = [&](const std::optional<milliseconds> &length) {
        return length && std::abs(length->count() - counted.count()) <= 60;
    };

    // A frame count of 2^32 - 1 would be three years of music in half a megabyte.
    std::string endless = song;
    endless.replace(xing + 8, 4, "\xff\xff\xff\xff");
    EXPECT_TRUE(near(lengthOf("endless.mp3", endless)));
    // A count of one frame for all of it.
    std::string oneFrame = song;
    oneFrame.replace(xing + 8, 4, std::string("\0\0\0\1", 4));
    EXPECT_TRUE(near(lengthOf("oneframe.mp3", oneFrame)));
    // A first frame that claims a bit rate of 0: the frames after it still tell.
    std::string freeFormat = song;
    freeFormatAt(freeFormat, firstFrame);
    EXPECT_TRUE(near(lengthOf("freeformat.mp3", freeFormat)));
    // Every header with a bit rate of 0: no length, not a length of 0.
    std::string allFree;
    for (int frame = 0; frame < 200; ++frame)
        allFree += std::string("\xff\xfb\x04\x00", 4) + std::string(413, '\0');
    EXPECT_EQ(lengthOf("allfree.mp3", allFree), std::nullopt);
    // An ID3v2 tag that claims more bytes than the file has.
    EXPECT_EQ(lengthOf("bigtag.mp3", std::string("ID3\x03\x00\x00\x7f\x7f\x7f\x7f", 10) + song), std::nullopt);
    // What is no song at all.
    EXPECT_EQ(lengthOf("empty.mp3", ""), std::nullopt);
    EXPECT_EQ(lengthOf("text.mp3", std::string(5000, 'a')), std::nullopt);
    EXPECT_EQ(card::songLength((folder() / "missing.mp3").string()), std::nullopt);
}

} // namespace
