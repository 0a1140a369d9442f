#include "id3v2fields.h"

#include "card/files/byteorder.h"
#include "id3v2text.h"
#include "tagwindow.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace card {

namespace {

constexpr std::size_t tagHeaderSize = 10;
// The search for a tag after leading bytes goes no further.
constexpr std::size_t searchedBytes = std::size_t{64} * 1024;

// Bounds well above what the album fields of a tag need. A frame beyond one ends the walk, and the
// fields found before it stand: a tagger writes the album fields first, and a podcast's chapters
// or a cover after them. A cover picture may make a tag large; only a tag unsynchronised as a
// whole is read whole, and of that no more than this. The frames that are parsed, and what a
// compressed one inflates to, are bounded by what album fields need. A tagger writes a few dozen
// frames; stepping over each costs a hundred instructions, so that the frames walked are bounded
// by what an ordinary song costs.
constexpr std::size_t largestWholeTag = std::size_t{16} * 1024 * 1024;
constexpr std::size_t largestFieldFrame = std::size_t{64} * 1024;
constexpr int mostFramesVisited = 128;
constexpr int mostFramesParsed = 64;

unsigned char byteAt(std::string_view bytes, std::size_t at)
{
    return static_cast<unsigned char>(bytes[at]);
}

// Seven bits a byte, as the format stores sizes; as TagLib reads them, a size with a byte's high
// bit set was written as a plain number by a writer that got this wrong.
std::uint32_t syncsafe(std::string_view bytes, std::size_t at)
{
    const std::uint32_t plain = bigEndian(bytes, at);
    if (plain & 0x80808080)
        return plain;
    return (plain & 0x7F000000) >> 3 | (plain & 0x7F0000) >> 2 | (plain & 0x7F00) >> 1 | (plain & 0x7F);
}

// The start of an MPEG audio frame: the sync bits, and no reserved version, layer, bitrate or
// sample rate. A file that begins with one has no tag before its audio.
bool isAudioFrame(std::string_view bytes)
{
    if (bytes.size() < 4)
        return false;
    const unsigned char second = byteAt(bytes, 1);
    const unsigned char third = byteAt(bytes, 2);
    return byteAt(bytes, 0) == 0xFF && (second & 0xE0) == 0xE0 && (second & 0x18) != 0x08 && (second & 0x06) != 0
        && (third & 0xF0) != 0xF0 && (third & 0x0C) != 0x0C;
}

// The letters of frame names: capitals and digits. A table, as the walk asks for every frame.
constexpr std::array<bool, 256> frameNameLetters = [] {
    std::array<bool, 256> letters = {};
    for (unsigned char c = 'A'; c <= 'Z'; ++c)
        letters[c] = true;
    for (unsigned char c = '0'; c <= '9'; ++c)
        letters[c] = true;
    return letters;
}();

// A frame's name, its letters as one number, the first in the highest byte.
struct FrameName
{
    std::uint32_t letters = 0;
    std::size_t length = 4;

    bool isValid() const
    {
        const auto letter = [this](int k) { return frameNameLetters[(letters >> (8 * k)) & 0xFF]; };
        return letter(0) & letter(1) & letter(2) & (length == 3 || letter(3));
    }
};

constexpr std::uint32_t nameLetters(std::string_view name)
{
    std::uint32_t letters = 0;
    for (const char c : name)
        letters = letters << 8 | static_cast<unsigned char>(c);
    return letters;
}

// What the frame of the name gives: one of the fields, or (for a user text frame, whose description
// tells the field) nullopt; nothing for the frames that give no album field. Version 2.2, and
// iTunes' 2.3 tags that use its names, name frames with three letters.
std::optional<std::optional<AlbumFields::Field>> frameGives(FrameName name)
{
    switch (name.letters) {
    case nameLetters("TPE2"):
    case nameLetters("TP2"):
        return AlbumFields::AlbumArtist;
    case nameLetters("TPE1"):
    case nameLetters("TP1"):
        return AlbumFields::Artist;
    case nameLetters("TALB"):
    case nameLetters("TAL"):
        return AlbumFields::Album;
    case nameLetters("TPOS"):
    case nameLetters("TPA"):
        return AlbumFields::Disc;
    case nameLetters("TRCK"):
    case nameLetters("TRK"):
        return AlbumFields::Track;
    case nameLetters("TXXX"):
    case nameLetters("TXX"):
        return std::optional<AlbumFields::Field>();
    default:
        return std::nullopt;
    }
}

struct TagHeader
{
    unsigned int version = 0;
    bool unsynchronised = false;
    bool extendedHeader = false;
    std::size_t size = 0;
};

// The header of a tag, as TagLib reads it: a size that is no syncsafe number makes no tag.
std::optional<TagHeader> tagHeader(std::string_view bytes)
{
    if (bytes.size() < tagHeaderSize || bytes.substr(0, 3) != "ID3")
        return std::nullopt;
    TagHeader header;
    for (std::size_t k = 6; k < tagHeaderSize; ++k) {
        if (byteAt(bytes, k) & 0x80)
            return std::nullopt;
        header.size = header.size << 7 | byteAt(bytes, k);
    }
    header.version = byteAt(bytes, 3);
    const unsigned char flags = byteAt(bytes, 5);
    header.unsynchronised = flags & 0x80;
    header.extendedHeader = flags & 0x40;
    return header;
}

// A frame's header, as TagLib reads it; its flags are told apart only for the frames that are
// parsed.
struct FrameHeader
{
    FrameName name;
    std::size_t size = 0;
    unsigned char flags = 0;
    unsigned int version = 4;

    bool compressed() const { return flags & (version == 3 ? 0x80 : 0x08); }
    bool encrypted() const { return flags & (version == 3 ? 0x40 : 0x04); }
    bool grouped() const { return flags & (version == 3 ? 0x20 : 0x40); }
    bool unsynchronised() const { return version == 4 && (flags & 0x02); }
    bool dataLength() const { return version == 4 && (flags & 0x01); }
};

FrameHeader frameHeader(std::string_view bytes, unsigned int version)
{
    if (version == 2)
        return {{bigEndian(bytes, 0) >> 8, 3}, bigEndian(bytes, 2) & 0xFFFFFF, 0, version};
    FrameHeader header = {{bigEndian(bytes, 0)}, 0, byteAt(bytes, 9), version};
    // iTunes wrote 2.2 names into 2.3 tags, ended by a zero.
    if (version == 3 && (header.name.letters & 0xFF) == 0)
        header.name = {header.name.letters >> 8, 3};
    header.size = version == 3 ? bigEndian(bytes, 4) : syncsafe(bytes, 4);
    return header;
}

bool isFrameNameAt(TagWindow &tag, std::size_t position)
{
    const std::string_view name = tag.at(position, 4);
    return name.size() == 4 && FrameName{bigEndian(name, 0)}.isValid();
}

// iTunes wrote the frame sizes of 2.4 tags as plain numbers: where the syncsafe size leads to no
// frame and the plain one does, TagLib takes the plain one, and so does this walk.
std::size_t itunesFrameSize(TagWindow &tag, std::size_t position, std::size_t size)
{
    if (size <= 127 || isFrameNameAt(tag, position + tagHeaderSize + size))
        return size;
    const std::string_view sizeBytes = tag.at(position + 4, 4);
    if (sizeBytes.size() < 4)
        return size;
    const std::size_t plain = bigEndian(sizeBytes, 0);
    return isFrameNameAt(tag, position + tagHeaderSize + plain) ? plain : size;
}

// A frame's content, after what its flags add before it, and its size once inflated.
struct FrameContent
{
    std::string_view bytes;
    std::size_t size = 0;
};

// The content of the frame's body (its unsynchronisation undone), or nothing for an encrypted
// frame. What the flags add stands before it in the order of the flags: in version 2.3 the size
// once inflated, then the group; in 2.4 the group, then that size, syncsafe.
std::optional<FrameContent> frameContent(const FrameHeader &frame, std::string_view body)
{
    if (frame.encrypted())
        return std::nullopt;
    const std::size_t added = (frame.compressed() || frame.dataLength() ? 4 : 0) + (frame.grouped() ? 1 : 0);
    if (body.size() < added)
        return FrameContent{};
    FrameContent content{body.substr(added), body.size() - added};
    if (frame.dataLength())
        content.size = syncsafe(body, frame.grouped() ? 1 : 0);
    return content;
}

// Inflates the content of a compressed frame as TagLib does, into `inflated`; false where it would
// inflate beyond what a field frame may hold: TagLib inflates it whole, so a small frame could
// otherwise take gigabytes. A stream that zlib cannot read inflates to nothing.
bool inflateWithinBound(std::string_view content, std::string &inflated)
{
    z_stream stream = {};
    if (inflateInit(&stream) != Z_OK)
        return false;
    inflated.resize(largestFieldFrame + 1);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(content.data()));
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = reinterpret_cast<Bytef *>(inflated.data());
    stream.avail_out = static_cast<uInt>(inflated.size());
    int result = Z_OK;
    while (result == Z_OK && stream.avail_out > 0)
        result = inflate(&stream, Z_NO_FLUSH);
    const std::size_t size = inflated.size() - stream.avail_out;
    inflateEnd(&stream);
    if (size > largestFieldFrame)
        return false;
    inflated.resize(result == Z_STREAM_END || result == Z_OK || result == Z_BUF_ERROR ? size : 0);
    return true;
}

// The bytes with unsynchronisation undone: the zero that a writer put after every 0xFF is
// dropped, by TagLib's own rule.
std::string synchronised(std::string_view bytes)
{
    std::string decoded;
    decoded.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t mark = std::min(bytes.find('\xFF', at), bytes.size() - 1);
        decoded.append(bytes.substr(at, mark + 1 - at));
        at = mark + 1;
        if (at < bytes.size() && bytes[at] == '\0')
            ++at;
    }
    return decoded;
}

// Where the tag starts in the file: at its start, or after bytes that a writer left before it.
// `start` holds the file's first bytes, and is extended by the bytes searched, which `searched`
// then holds.
std::optional<long long> tagStart(SongBytes &song, std::string_view &start, std::unique_ptr<char[]> &searched)
{
    if (start.starts_with("ID3"))
        return 0;
    if (isAudioFrame(start))
        return std::nullopt;
    const auto searchedSize = static_cast<std::size_t>(std::min(song.length(), static_cast<long long>(searchedBytes)));
    if (start.size() < searchedSize) {
        searched = std::make_unique_for_overwrite<char[]>(searchedSize);
        std::copy(start.begin(), start.end(), searched.get());
        const std::span<char> rest(searched.get() + start.size(), searchedSize - start.size());
        start = std::string_view(searched.get(), start.size() + song.read(static_cast<long long>(start.size()), rest));
    }
    // The C library's search, many times faster than a loop over the bytes of a file that is no
    // MP3 at all.
    const std::size_t found = start.find("ID3");
    if (found == std::string_view::npos)
        return std::nullopt;
    return static_cast<long long>(found);
}

} // namespace

AlbumFields id3v2Fields(SongBytes &song, std::string_view start)
{
    std::unique_ptr<char[]> searched;
    const std::optional<long long> at = tagStart(song, start, searched);
    if (!at)
        return {};
    const std::optional<TagHeader> header = tagHeader(start.substr(static_cast<std::size_t>(*at)));
    // A tag of a version that no tagger writes holds nothing that can be read with confidence.
    if (!header || header->size == 0 || header->version < 2 || header->version > 4)
        return {};
    const unsigned int version = header->version;
    TagWindow tag(song, *at + static_cast<long long>(tagHeaderSize), header->size, start, 0);

    // Version 2.3 unsynchronises the tag as a whole, so that no frame can be found without
    // undoing it on all that comes before.
    std::string decoded;
    std::optional<TagWindow> decodedTag;
    if (header->unsynchronised && version <= 3) {
        decoded = synchronised(tag.at(0, std::min(header->size, largestWholeTag)));
        decodedTag.emplace(song, 0, decoded.size(), decoded, 0);
    }
    TagWindow &frames = decodedTag ? *decodedTag : tag;

    // The frames are walked as TagLib's own reading of a whole tag walks them, and the walk stops
    // where that one stops; but only the frames of the album fields are parsed, so that no other
    // frame (a chapter holding chapters, thousands of levels deep) costs more than its header.
    std::size_t position = 0;
    if (header->extendedHeader) {
        const std::string_view sizeBytes = frames.at(0, 4);
        if (sizeBytes.size() == 4) {
            // Version 2.4 counts the size's own bytes in it, 2.3 does not.
            const std::size_t size = version == 4 ? syncsafe(sizeBytes, 0) : 4 + std::size_t{bigEndian(sizeBytes, 0)};
            if (size <= frames.size())
                position = size;
        }
    }
    AlbumFields fields;
    int visited = 0;
    int parsed = 0;
    const std::size_t frameHeaderSize = version == 2 ? 6 : 10;
    std::string content;
    bool complete = false;
    while (position + frameHeaderSize < frames.size() && !complete) {
        const std::string_view headerBytes = frames.at(position, frameHeaderSize);
        if (headerBytes.size() < frameHeaderSize || headerBytes[0] == '\0')
            break;
        if (++visited > mostFramesVisited)
            break;
        FrameHeader frame = frameHeader(headerBytes, version);
        if (version == 4)
            frame.size = itunesFrameSize(frames, position, frame.size);
        if (frame.size <= (frame.dataLength() ? 4U : 0U) || frame.size > frames.size() - position
            || !frame.name.isValid())
            break;
        if (const auto gives = frameGives(frame.name)) {
            if (frame.size > largestFieldFrame || ++parsed > mostFramesParsed)
                break;
            std::string_view body = frames.at(position + frameHeaderSize, frame.size);
            // The file ends within the frame.
            if (body.size() < frame.size)
                break;
            std::string decodedBody;
            if (version == 4 && (header->unsynchronised || frame.unsynchronised())) {
                decodedBody = synchronised(body);
                body = decodedBody;
            }
            const std::optional<FrameContent> framed = frameContent(frame, body);
            if (framed && frame.compressed()) {
                if (!inflateWithinBound(framed->bytes, content))
                    break;
                offerTextFrame(content, *gives, fields);
            } else if (framed) {
                offerTextFrame(framed->bytes.substr(0, framed->size), *gives, fields);
            }
            complete = fields.complete();
        }
        position += frame.size + frameHeaderSize;
    }
    return fields;
}

} // namespace card
