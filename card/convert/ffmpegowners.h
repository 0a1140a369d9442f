#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

#include <memory>

namespace card {

// Owners of FFmpeg's objects, each freed by the library's own function on every way out.
struct FreeFormatInput
{
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};
struct FreeFormatOutput
{
    void operator()(AVFormatContext *context) const { avformat_free_context(context); }
};
struct FreeCodecContext
{
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
struct FreeFrame
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct FreePacket
{
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
struct FreeResampler
{
    void operator()(SwrContext *resampler) const { swr_free(&resampler); }
};
struct FreeAudioFifo
{
    void operator()(AVAudioFifo *fifo) const { av_audio_fifo_free(fifo); }
};
// An AVIOContext of the program's own: its buffer was taken with av_malloc and may have been
// replaced by the library since, so it is freed through the context.
struct FreeIoContext
{
    void operator()(AVIOContext *io) const
    {
        if (io)
            av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

using FormatInput = std::unique_ptr<AVFormatContext, FreeFormatInput>;
using FormatOutput = std::unique_ptr<AVFormatContext, FreeFormatOutput>;
using CodecContext = std::unique_ptr<AVCodecContext, FreeCodecContext>;
using Frame = std::unique_ptr<AVFrame, FreeFrame>;
using Packet = std::unique_ptr<AVPacket, FreePacket>;
using Resampler = std::unique_ptr<SwrContext, FreeResampler>;
using AudioFifo = std::unique_ptr<AVAudioFifo, FreeAudioFifo>;
using IoContext = std::unique_ptr<AVIOContext, FreeIoContext>;

} // namespace card
