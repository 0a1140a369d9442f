#include "id3v2fields.h"

#include <taglib/id3v2extendedheader.h>
#include <taglib/id3v2frame.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2synchdata.h>
#include <taglib/textidentificationframe.h>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <string_view>

namespace card {

namespace {

using TagLib::ByteVector;
using TagLib::ID3v2::Frame;

// TagLib keeps a frame's header to its frames; a frame's size and flags are read here from it, to
// walk past the frames that are not parsed.
struct FrameHeaderAccess : Frame
{
    using Frame::Header;
};
using FrameHeader = FrameHeaderAccess::Header;

// The first read takes in a whole ordinary tag; the search for a tag after leading bytes goes no
// further than the second bound.
constexpr unsigned int firstRead = 4096;
constexpr unsigned int searchedBytes = 64 * 1024;

// Bounds well above any tag a tagger writes; a tag beyond one is no tag. A cover picture may make
// a tag large, so its size is bounded by memory alone; the frames that are parsed, and what a
// compressed one inflates to, are bounded by what album fields need.
constexpr unsigned int largestTag = 16 * 1024 * 1024;
constexpr unsigned int largestFieldFrame = 64 * 1024;
constexpr int mostFramesVisited = 1024;
constexpr int mostFramesParsed = 64;

const char *const fieldKeys[] = {"ALBUMARTIST", "ARTIST", "ALBUM", "DISCNUMBER", "TRACKNUMBER"};

// The start of an MPEG audio frame: the sync bits, and no reserved version, layer, bitrate or
// sample rate. A file that begins with one has no tag before its audio.
bool isAudioFrame(const ByteVector &bytes)
{
    if (bytes.size() < 4)
        return false;
    const auto second = static_cast<unsigned char>(bytes[1]);
    const auto third = static_cast<unsigned char>(bytes[2]);
    return static_cast<unsigned char>(bytes[0]) == 0xFF && (second & 0xE0) == 0xE0 && (second & 0x18) != 0x08
        && (second & 0x06) != 0 && (third & 0xF0) != 0xF0 && (third & 0x0C) != 0x0C;
}

// The bytes of the tag after its header, which is set from the file; none where there is no tag.
ByteVector readTag(SongBytes &song, TagLib::ID3v2::Header &header)
{
    const ByteVector identifier = TagLib::ID3v2::Header::fileIdentifier();
    ByteVector start = song.read(0, firstRead);
    int at = 0;
    if (!start.startsWith(identifier)) {
        if (isAudioFrame(start))
            return {};
        if (start.size() == firstRead)
            start.append(song.read(firstRead, searchedBytes - firstRead));
        // The C library's search, many times faster than TagLib's over the bytes of a file that
        // is no MP3 at all.
        const std::string_view searched(start.data(), start.size());
        const std::size_t found = searched.find(std::string_view(identifier.data(), identifier.size()));
        at = found == std::string_view::npos ? -1 : static_cast<int>(found);
    }
    const unsigned int headerSize = TagLib::ID3v2::Header::size();
    if (at < 0 || start.size() < static_cast<unsigned int>(at) + headerSize)
        return {};
    header.setData(start.mid(static_cast<unsigned int>(at), headerSize));
    const unsigned int size = header.tagSize();
    if (size == 0 || size > largestTag)
        return {};
    const unsigned int dataAt = static_cast<unsigned int>(at) + headerSize;
    ByteVector data = start.mid(dataAt, size);
    if (data.size() < size && start.size() == dataAt + data.size())
        data.append(song.read(start.size(), size - data.size()));
    return data;
}

bool isFrameId(const ByteVector &id)
{
    return std::all_of(id.begin(), id.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

// Whether the frame is one that may give an album field: the five frames, and user text frames,
// whose description tells the field. Versions 2.2 (and iTunes' 2.3 frames of 2.2 names) have names
// of three letters.
bool mayGiveAField(const ByteVector &id)
{
    static const char *const names[] = {"TPE2", "TPE1", "TALB", "TPOS", "TRCK", "TXXX",
                                        "TP2",  "TP1",  "TAL",  "TPA",  "TRK",  "TXX"};
    return std::any_of(std::begin(names), std::end(names), [&id](const char *name) { return id == name; });
}

// The frame's name as the tag's version gives it; iTunes wrote 2.2 names into 2.3 tags, ended by
// a zero.
ByteVector frameName(const FrameHeader &header, unsigned int version)
{
    ByteVector id = header.frameID();
    if (version == 3 && id.size() == 4 && id[3] == '\0')
        id.resize(3);
    return id;
}

// Whether a compressed frame inflates to no more than a field frame may hold. TagLib inflates it
// whole, so a small frame could otherwise take gigabytes; it is read here as TagLib reads the
// bytes it is given: after the four bytes of the length, once unsynchronisation is undone.
bool inflatesWithinBound(const ByteVector &frame, const FrameHeader &header, const TagLib::ID3v2::Header &tag)
{
    const unsigned int headerSize = FrameHeader::size(tag.majorVersion());
    ByteVector content = frame.mid(headerSize);
    if (tag.majorVersion() > 3 && (tag.unsynchronisation() || header.unsynchronisation()))
        content = TagLib::ID3v2::SynchData::decode(frame.mid(headerSize, header.frameSize()));
    if (content.size() <= 4)
        return true;
    z_stream stream = {};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef *>(content.data() + 4);
    stream.avail_in = content.size() - 4;
    std::array<Bytef, 4096> sink;
    unsigned long inflated = 0;
    int result = Z_OK;
    while (result == Z_OK && inflated <= largestFieldFrame) {
        stream.next_out = sink.data();
        stream.avail_out = sink.size();
        result = inflate(&stream, Z_NO_FLUSH);
        inflated += sink.size() - stream.avail_out;
    }
    inflateEnd(&stream);
    return inflated <= largestFieldFrame;
}

// The fields the frame gives that no earlier frame gave; nothing from a text frame in an encoding
// that the format does not know, which TagLib would turn into arbitrary characters. Returns how
// many it gave.
int takeFields(const Frame &frame, TagLib::PropertyMap &fields)
{
    const auto *text = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame *>(&frame);
    if (!text || text->textEncoding() > TagLib::String::UTF8)
        return 0;
    const auto *userText = dynamic_cast<const TagLib::ID3v2::UserTextIdentificationFrame *>(text);
    const TagLib::PropertyMap given = userText ? userText->asProperties() : text->asProperties();
    int taken = 0;
    for (const char *key : fieldKeys) {
        const auto value = given.find(key);
        if (value != given.end() && !value->second.isEmpty() && !fields.contains(key)) {
            fields.insert(key, value->second);
            ++taken;
        }
    }
    return taken;
}

} // namespace

TagLib::PropertyMap id3v2Fields(SongBytes &song, const TagLib::ID3v2::FrameFactory &frames)
{
    TagLib::ID3v2::Header tagHeader;
    ByteVector data = readTag(song, tagHeader);
    const unsigned int version = tagHeader.majorVersion();
    // A tag of a version that no tagger writes holds nothing that can be read with confidence.
    if (data.isEmpty() || version < 2 || version > 4)
        return {};

    // The frames are walked as TagLib's own reading of a whole tag walks them, and the walk stops
    // where that one stops; but only the frames of the album fields are parsed, so that no other
    // frame (a chapter holding chapters, thousands of levels deep) costs more than its header.
    if (tagHeader.unsynchronisation() && version <= 3)
        data = TagLib::ID3v2::SynchData::decode(data);
    unsigned int position = 0;
    unsigned int end = data.size();
    if (tagHeader.extendedHeader()) {
        TagLib::ID3v2::ExtendedHeader extended;
        extended.setData(data);
        if (extended.size() <= data.size())
            position = extended.size();
    }
    if (tagHeader.footerPresent() && TagLib::ID3v2::Header::size() <= end)
        end -= TagLib::ID3v2::Header::size();

    TagLib::PropertyMap fields;
    int found = 0;
    int visited = 0;
    int parsed = 0;
    const unsigned int frameHeaderSize = FrameHeader::size(version);
    while (position + frameHeaderSize < end && data.at(position) != 0 && found < std::ssize(fieldKeys)) {
        if (++visited > mostFramesVisited)
            return {};
        // The header sees what follows the frame, as in TagLib: where it finds the next frame
        // tells a size that iTunes wrote unlike the format.
        const ByteVector rest = data.mid(position);
        const FrameHeader header(rest, version);
        const ByteVector id = frameName(header, version);
        const unsigned int size = header.frameSize();
        if (size <= (header.dataLengthIndicator() ? 4U : 0U) || size > rest.size() || !isFrameId(id))
            break;
        if (mayGiveAField(id)) {
            if (size > largestFieldFrame || ++parsed > mostFramesParsed)
                return {};
            // The frame, and the name of the next one, so that the factory reads its size alike;
            // nothing beyond, which a length in the frame could otherwise reach.
            const ByteVector frame = rest.mid(0, frameHeaderSize + size + 4);
            if (header.compression() && !header.encryption() && !inflatesWithinBound(frame, header, tagHeader))
                return {};
            const std::unique_ptr<Frame> parsedFrame(frames.createFrame(frame, &tagHeader));
            if (!parsedFrame)
                break;
            found += takeFields(*parsedFrame, fields);
        }
        position += size + frameHeaderSize;
    }
    return fields;
}

} // namespace card
