/*
 * Gives FFmpeg's muxer a seekable output over a writer that takes the song's bytes in order. Until
 * headWritten(), bytes gather in memory only; from then on, what is appended goes straight to the
 * song. Later writes inside the head change just the copy in memory, which finish() hands over
 * last.
 */
#include "mp3output.h"

#include "convertedsong.h"
#include "seektarget.h"

#include <algorithm>
#include <span>

namespace card {

namespace {

// The size of the pieces in which the bytes go to the writer.
constexpr int writeBufferSize = 64 * 1024;

} // namespace

Mp3Output::Mp3Output(ConvertedSong &song) : m_song(song)
{
    auto *buffer = static_cast<std::uint8_t *>(av_malloc(writeBufferSize));
    if (!buffer)
        return;
    m_io.reset(avio_alloc_context(buffer, writeBufferSize, 1, this, nullptr, write, seek));
    if (!m_io) {
        av_free(buffer);
        return;
    }
    m_io->seekable = AVIO_SEEKABLE_NORMAL;
}

bool Mp3Output::headWritten()
{
    // Bytes still in the context's buffer belong to the head: left there, they would later go out
    // as song data and could not be rewritten.
    avio_flush(m_io.get());
    if (m_io->error < 0)
        return false;
    m_headDone = true;
    return m_song.put(m_head);
}

bool Mp3Output::finish()
{
    avio_flush(m_io.get());
    if (m_io->error < 0)
        return false;
    m_song.finish(std::move(m_head));
    return true;
}

int Mp3Output::write(void *opaque, std::uint8_t *bytes, int size)
{
    auto &output = *static_cast<Mp3Output *>(opaque);
    const std::span<const std::uint8_t> written(bytes, static_cast<std::size_t>(size));
    if (output.m_position == output.m_end) {
        if (!output.m_headDone)
            output.m_head.insert(output.m_head.end(), written.begin(), written.end());
        else if (!output.m_song.put(written))
            return AVERROR_EXIT;
        output.m_position += size;
        output.m_end = output.m_position;
        return size;
    }
    // Only the head is ever written again; the rest has gone to the card.
    const auto head = static_cast<std::int64_t>(output.m_head.size());
    // With a head of 1000 bytes, 100 bytes written at 900 fit; at 901 they are refused.
    if (output.m_position + size > head)
        return AVERROR(EINVAL);
    std::copy(written.begin(), written.end(), output.m_head.begin() + output.m_position);
    output.m_position += size;
    return size;
}

std::int64_t Mp3Output::seek(void *opaque, std::int64_t offset, int whence)
{
    auto &output = *static_cast<Mp3Output *>(opaque);
    const std::int64_t target = seekTarget(offset, whence, output.m_position, output.m_end, output.m_end);
    // Asking for the length must not move the position, or the next write would land elsewhere.
    if (target >= 0 && !asksForLength(whence))
        output.m_position = target;
    return target;
}

} // namespace card
