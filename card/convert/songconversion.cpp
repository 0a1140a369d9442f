#include "songconversion.h"

#include "card/fat/largestfile.h"

#include "convertedsong.h"
#include "ffmpegowners.h"
#include "id3v1tag.h"
#include "mp3format.h"
#include "mp3output.h"
#include "sourceinput.h"
#include "sourcetags.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>
#include <array>

namespace card {

namespace {

// How much longer than its header said a song may turn out: formats without a length in their
// header (ADTS, Ogg without its last page) give an estimate only.
constexpr double lengthSlack = 1.5;
constexpr double lengthSlackSeconds = 30;
// How much shorter than its container says a song may be: a frame's rounding, a last frame lost.
constexpr double lengthShortfall = 0.01;
constexpr double lengthShortfallSeconds = 0.5;

class Conversion
{
public:
    Conversion(const ConversionJob &job, ConvertedSong &into, const std::atomic_bool &stop)
        : m_job(job)
        , m_into(into)
        , m_stop(stop)
        , m_output(into)
    {
    }

    ConversionOutcome run()
    {
        const ConversionOutcome outcome = convert();
        if (outcome != ConversionOutcome::Converted)
            m_into.fail();
        return outcome;
    }

private:
    ConversionOutcome convert()
    {
        m_source = openSource(m_job.path);
        if (!m_source || !openDecoder() || !openEncoder() || !openResampler() || !openMuxer())
            return ConversionOutcome::Unreadable;
        const double claimed = std::max(sourceSeconds(*m_source), 0.0);
        m_mostSamples = static_cast<std::int64_t>((claimed * lengthSlack + lengthSlackSeconds) * mp3SampleRate);

        const Packet packet(av_packet_alloc());
        if (!packet)
            return ConversionOutcome::Unreadable;
        for (;;) {
            if (m_stop)
                return ConversionOutcome::Stopped;
            const int read = av_read_frame(m_source->format.get(), packet.get());
            if (read == AVERROR_EOF)
                break;
            if (read < 0)
                return failed();
            if (packet->stream_index != m_source->audio->index) {
                av_packet_unref(packet.get());
                continue;
            }
            const int sent = avcodec_send_packet(m_decoder.get(), packet.get());
            av_packet_unref(packet.get());
            if (sent < 0 || !decodeFrames())
                return failed();
        }
        if (avcodec_send_packet(m_decoder.get(), nullptr) < 0 || !decodeFrames() || !resample(nullptr)
            || !encodeFrames(true) || !encode(nullptr))
            return failed();
        // A song far shorter than its container says was cut short, or lies.
        if (lengthIsExact(*m_source)
            && static_cast<double>(m_samples)
                < (claimed * (1 - lengthShortfall) - lengthShortfallSeconds) * mp3SampleRate)
            return ConversionOutcome::Unreadable;
        if (av_write_trailer(m_muxer.get()) < 0)
            return failed();
        const std::array<std::uint8_t, 128> id3v1 = id3v1Tag(m_tags);
        avio_write(m_output.io(), id3v1.data(), static_cast<int>(id3v1.size()));
        if (!m_output.finish())
            return failed();
        return ConversionOutcome::Converted;
    }

    // Whatever went wrong: the writer may have stopped wanting the song.
    ConversionOutcome failed() const { return m_stop ? ConversionOutcome::Stopped : ConversionOutcome::Unreadable; }

    bool openDecoder()
    {
        const AVCodecParameters &parameters = *m_source->audio->codecpar;
        const AVCodec *codec = avcodec_find_decoder(parameters.codec_id);
        m_decoder.reset(avcodec_alloc_context3(codec));
        if (!m_decoder || avcodec_parameters_to_context(m_decoder.get(), &parameters) < 0)
            return false;
        m_decoder->pkt_timebase = m_source->audio->time_base;
        // One thread a song: the songs themselves run side by side.
        m_decoder->thread_count = 1;
        return avcodec_open2(m_decoder.get(), codec, nullptr) >= 0;
    }

    bool openEncoder()
    {
        const AVCodec *codec = avcodec_find_encoder_by_name("libmp3lame");
        m_encoder.reset(avcodec_alloc_context3(codec));
        if (!m_encoder)
            return false;
        m_encoder->sample_fmt = AV_SAMPLE_FMT_S16P;
        m_encoder->sample_rate = mp3SampleRate;
        // A mono song stays mono; every other becomes stereo, which LAME codes as joint stereo.
        const int channels = m_decoder->ch_layout.nb_channels == 1 ? 1 : 2;
        av_channel_layout_default(&m_encoder->ch_layout, channels);
        m_encoder->bit_rate = mp3BitRate;
        m_encoder->time_base = {1, mp3SampleRate};
        m_encoder->thread_count = 1;
        if (avcodec_open2(m_encoder.get(), codec, nullptr) < 0)
            return false;
        m_fifo.reset(av_audio_fifo_alloc(m_encoder->sample_fmt, channels, samplesPerFrame));
        m_frame.reset(av_frame_alloc());
        m_encoded.reset(av_frame_alloc());
        m_packet.reset(av_packet_alloc());
        return m_fifo && m_frame && m_encoded && m_packet;
    }

    bool openResampler()
    {
        AVChannelLayout input = {};
        if (m_decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&input, m_decoder->ch_layout.nb_channels);
        else if (av_channel_layout_copy(&input, &m_decoder->ch_layout) < 0)
            return false;
        SwrContext *resampler = nullptr;
        const int made =
            swr_alloc_set_opts2(&resampler, &m_encoder->ch_layout, m_encoder->sample_fmt, m_encoder->sample_rate,
                                &input, m_decoder->sample_fmt, m_decoder->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&input);
        m_resampler.reset(resampler);
        return made >= 0 && swr_init(m_resampler.get()) >= 0;
    }

    bool openMuxer()
    {
        AVFormatContext *muxer = nullptr;
        if (avformat_alloc_output_context2(&muxer, nullptr, "mp3", nullptr) < 0)
            return false;
        m_muxer.reset(muxer);
        if (!m_output.io())
            return false;
        muxer->pb = m_output.io();
        muxer->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_BITEXACT;
        // Nothing between the tag and the first frame.
        muxer->metadata_header_padding = 0;
        AVStream *stream = avformat_new_stream(muxer, nullptr);
        if (!stream || avcodec_parameters_from_context(stream->codecpar, m_encoder.get()) < 0)
            return false;
        stream->time_base = m_encoder->time_base;

        // Only the fields that a player shows and that place the song in its album, and its
        // source; FFmpeg would write every other key of the song as a frame of its own.
        m_tags = readSourceTags(*m_source->format, *m_source->audio);
        const std::pair<const char *, const std::string *> fields[] = {
            {"title", &m_tags.title}, {"artist", &m_tags.artist}, {"album_artist", &m_tags.albumArtist},
            {"album", &m_tags.album}, {"disc", &m_tags.disc},     {"track", &m_tags.track},
            {"date", &m_tags.year},   {"genre", &m_tags.genre},   {identityDescription, &m_job.identity}};
        for (const auto &[key, text] : fields) {
            if (!text->empty() && av_dict_set(&muxer->metadata, key, text->c_str(), 0) < 0)
                return false;
        }
        AVDictionary *options = nullptr;
        av_dict_set(&options, "id3v2_version", "3", 0);
        // The ID3v1 tag is the program's own (see id3v1Tag): FFmpeg's holds UTF-8, which no
        // reader of ID3v1 expects.
        av_dict_set(&options, "write_id3v1", "0", 0);
        av_dict_set(&options, "write_xing", "1", 0);
        const int written = avformat_write_header(muxer, &options);
        av_dict_free(&options);
        return written >= 0 && m_output.headWritten();
    }

    bool decodeFrames()
    {
        for (;;) {
            const int received = avcodec_receive_frame(m_decoder.get(), m_frame.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return true;
            if (received < 0 || m_frame->decode_error_flags != 0)
                return false;
            const bool resampled = resample(m_frame.get());
            av_frame_unref(m_frame.get());
            if (!resampled || !encodeFrames(false))
                return false;
        }
    }

    // Puts the decoded samples, resampled, into the queue of samples for the encoder; without a
    // frame, what the resampler still holds.
    bool resample(const AVFrame *frame)
    {
        const int inputSamples = frame ? frame->nb_samples : 0;
        const int room = swr_get_out_samples(m_resampler.get(), inputSamples);
        if (room < 0)
            return false;
        if (room == 0)
            return true;
        if (av_audio_fifo_realloc(m_fifo.get(), av_audio_fifo_size(m_fifo.get()) + room) < 0)
            return false;
        std::uint8_t *planes[2] = {};
        if (av_samples_alloc(planes, nullptr, m_encoder->ch_layout.nb_channels, room, m_encoder->sample_fmt, 0) < 0)
            return false;
        const int made =
            swr_convert(m_resampler.get(), planes, room,
                        frame ? const_cast<const std::uint8_t **>(frame->extended_data) : nullptr, inputSamples);
        const bool queued =
            made >= 0 && av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void **>(planes), made) == made;
        av_freep(&planes[0]);
        return queued;
    }

    // Encodes the queued samples a frame's worth at a time; at the end also the shorter rest.
    bool encodeFrames(bool last)
    {
        while (av_audio_fifo_size(m_fifo.get()) >= samplesPerFrame || (last && av_audio_fifo_size(m_fifo.get()) > 0)) {
            const int samples = std::min(av_audio_fifo_size(m_fifo.get()), samplesPerFrame);
            m_encoded->nb_samples = samples;
            m_encoded->format = m_encoder->sample_fmt;
            m_encoded->sample_rate = m_encoder->sample_rate;
            if (av_channel_layout_copy(&m_encoded->ch_layout, &m_encoder->ch_layout) < 0
                || av_frame_get_buffer(m_encoded.get(), 0) < 0
                || av_audio_fifo_read(m_fifo.get(), reinterpret_cast<void **>(m_encoded->data), samples) != samples)
                return false;
            m_encoded->pts = m_samples;
            m_samples += samples;
            // A song that goes on far beyond the length it claimed lies about it, and might go on
            // for ever, while the card has room only for what it claimed.
            const bool encoded = m_samples <= m_mostSamples && encode(m_encoded.get());
            av_frame_unref(m_encoded.get());
            if (!encoded)
                return false;
        }
        return true;
    }

    // Sends the frame to the encoder and writes the packets it gives; without a frame, the rest.
    bool encode(const AVFrame *frame)
    {
        if (avcodec_send_frame(m_encoder.get(), frame) < 0)
            return false;
        for (;;) {
            const int received = avcodec_receive_packet(m_encoder.get(), m_packet.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return true;
            if (received < 0)
                return false;
            m_packet->stream_index = 0;
            av_packet_rescale_ts(m_packet.get(), m_encoder->time_base, m_muxer->streams[0]->time_base);
            const int written = av_write_frame(m_muxer.get(), m_packet.get());
            av_packet_unref(m_packet.get());
            if (written < 0 || static_cast<std::uint64_t>(m_output.size()) > largestFatFile)
                return false;
        }
    }

    const ConversionJob &m_job;
    ConvertedSong &m_into;
    const std::atomic_bool &m_stop;
    Mp3Output m_output;
    std::unique_ptr<SourceInput> m_source;
    SourceTags m_tags;
    CodecContext m_decoder;
    CodecContext m_encoder;
    Resampler m_resampler;
    AudioFifo m_fifo;
    FormatOutput m_muxer;
    Frame m_frame;
    Frame m_encoded;
    Packet m_packet;
    std::int64_t m_samples = 0;
    std::int64_t m_mostSamples = 0;
};

} // namespace

ConversionOutcome convertSong(const ConversionJob &job, ConvertedSong &into, const std::atomic_bool &stop)
{
    return Conversion(job, into, stop).run();
}

} // namespace card
