#include "sourceinput.h"

#include "card/files/filereading.h"
#include "seektarget.h"

extern "C" {
#include <libavutil/mem.h>
}

#include <mutex>
#include <sys/stat.h>

namespace card {

namespace {

// The demuxers of audio formats. Playlists and streams (HLS, concat, image sequences) are left
// out: they name other files, which a dropped song must never make the program read.
constexpr const char *audioDemuxers = "flac,ogg,mov,wav,w64,aiff,wv,ape,asf,mp3,aac,ac3,matroska,caf,tta,dsf,au,"
                                      "mpc,mpc8,tak,shn";

// How much of a file the demuxer may read to find what it holds, and how long of it to decode.
constexpr std::int64_t probeBytes = std::int64_t{1} << 20;
constexpr std::int64_t probeMicroseconds = std::int64_t{5} * AV_TIME_BASE;

// The most FFmpeg allocates at once. A song's tables and pictures fit; a header that claims a
// table of gigabytes gets a failure instead of the memory.
constexpr std::size_t largestAllocation = std::size_t{32} << 20;

constexpr int readBufferSize = 64 * 1024;

int readPacket(void *opaque, std::uint8_t *buffer, int size)
{
    auto &source = *static_cast<SourceInput *>(opaque);
    const std::optional<std::size_t> got =
        readAt(source.file.get(), std::span(reinterpret_cast<char *>(buffer), static_cast<std::size_t>(size)),
               static_cast<off_t>(source.position));
    if (!got)
        return AVERROR(EIO);
    if (*got == 0)
        return AVERROR_EOF;
    source.position += static_cast<std::int64_t>(*got);
    return static_cast<int>(*got);
}

std::int64_t seekTo(void *opaque, std::int64_t offset, int whence)
{
    auto &source = *static_cast<SourceInput *>(opaque);
    // A reader may look beyond the end: it finds nothing there.
    const std::int64_t target = seekTarget(offset, whence, source.position, source.length, INT64_MAX);
    if (target >= 0 && !asksForLength(whence))
        source.position = target;
    return target;
}

// The demuxer asks to open another file or address: a reference in an MP4, a playlist's entry.
int refuseOpening(AVFormatContext *, AVIOContext **, const char *, int, AVDictionary **)
{
    return AVERROR(EPERM);
}

void boundAllocations()
{
    static std::once_flag bounded;
    std::call_once(bounded, [] {
        av_max_alloc(largestAllocation);
        av_log_set_level(AV_LOG_QUIET);
    });
}

} // namespace

SourceInput::~SourceInput()
{
    // The demuxer reads through the reader until it is closed.
    format.reset();
    io.reset();
}

std::unique_ptr<SourceInput> openSource(const std::string &path)
{
    boundAllocations();
    auto source = std::make_unique<SourceInput>();
    source->file = openForReading(path);
    struct stat status = {};
    if (!source->file.isOpen() || ::fstat(source->file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return nullptr;
    source->length = status.st_size;

    auto *buffer = static_cast<std::uint8_t *>(av_malloc(readBufferSize));
    if (!buffer)
        return nullptr;
    source->io.reset(avio_alloc_context(buffer, readBufferSize, 0, source.get(), readPacket, nullptr, seekTo));
    if (!source->io) {
        av_free(buffer);
        return nullptr;
    }
    AVFormatContext *format = avformat_alloc_context();
    if (!format)
        return nullptr;
    format->pb = source->io.get();
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->probesize = probeBytes;
    format->format_probesize = static_cast<int>(probeBytes);
    format->max_analyze_duration = probeMicroseconds;
    format->io_open = refuseOpening;
    format->format_whitelist = av_strdup(audioDemuxers);
    format->protocol_whitelist = av_strdup("none");
    // On failure the library frees the context itself.
    if (avformat_open_input(&format, nullptr, nullptr, nullptr) < 0)
        return nullptr;
    source->format.reset(format);
    if (avformat_find_stream_info(format, nullptr) < 0)
        return nullptr;
    const int audio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (audio < 0)
        return nullptr;
    for (unsigned stream = 0; stream < format->nb_streams; ++stream) {
        if (static_cast<int>(stream) != audio)
            format->streams[stream]->discard = AVDISCARD_ALL;
    }
    source->audio = format->streams[audio];
    const AVCodecParameters &codec = *source->audio->codecpar;
    if (codec.sample_rate <= 0 || codec.ch_layout.nb_channels <= 0 || !avcodec_find_decoder(codec.codec_id))
        return nullptr;
    return source;
}

double sourceSeconds(const SourceInput &source)
{
    const AVStream &stream = *source.audio;
    if (source.format->duration != AV_NOPTS_VALUE && source.format->duration > 0)
        return static_cast<double>(source.format->duration) / AV_TIME_BASE;
    if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0)
        return static_cast<double>(stream.duration) * av_q2d(stream.time_base);
    return -1;
}

bool lengthIsExact(const SourceInput &source)
{
    return source.format->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE;
}

bool claimsMoreThanItHolds(const SourceInput &source)
{
    const AVCodecParameters &codec = *source.audio->codecpar;
    const bool rawSamples = codec.codec_id >= AV_CODEC_ID_FIRST_AUDIO && codec.codec_id < AV_CODEC_ID_ADPCM_IMA_QT;
    const int bitsPerSample = av_get_bits_per_sample(codec.codec_id);
    if (!rawSamples || bitsPerSample <= 0)
        return false;
    const double bytesPerSecond =
        static_cast<double>(bitsPerSample) / 8 * codec.sample_rate * codec.ch_layout.nb_channels;
    // A second's slack for the header and what a tag takes at the end.
    return sourceSeconds(source) > static_cast<double>(source.length) / bytesPerSecond + 1;
}

} // namespace card
