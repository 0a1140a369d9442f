#include "songtags.h"

#include "albumfields.h"
#include "card/convert/convertiblenames.h"
#include "card/convert/songprobe.h"
#include "id3v2fields.h"
#include "songfile.h"
#include "tagtext.h"
#include "trailingtags.h"

#include <array>
#include <charconv>

namespace card {

namespace {

// A block of a card's file system at the song's start, where an ordinary ID3v2 tag fits; at its
// end, an ID3v1 tag and the footer of an APE tag before it.
constexpr std::size_t blockSize = 4096;
constexpr std::size_t trailingSize = 128 + 32;

// The text of the field from the first tag that gives one; blanks around it do not count.
std::string_view firstText(const std::array<const AlbumFields *, 3> &tags, AlbumFields::Field field)
{
    for (const AlbumFields *tag : tags) {
        if (const std::optional<std::string> &text = tag->texts[field]) {
            if (const std::string_view stripped = withoutBlanks(*text); !stripped.empty())
                return stripped;
        }
    }
    return {};
}

// A disc or track number as taggers write it: "3", "03", or "3/12", the number and the count.
int leadingNumber(std::string_view text)
{
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && number > 0 ? number : 0;
}

bool givesAll(const AlbumFields &tag)
{
    for (std::size_t field = 0; field < AlbumFields::Count; ++field) {
        if (!tag.texts[field] || withoutBlanks(*tag.texts[field]).empty())
            return false;
    }
    return true;
}

} // namespace

SongTags albumTagsOf(const SourceTags &tags)
{
    return {tags.albumArtist, tags.artist, tags.album, leadingNumber(tags.disc), leadingNumber(tags.track)};
}

SongTags readSongTags(const std::string &path)
{
    // A song of another format: its tags as FFmpeg's demuxer reads them, within the probe's
    // bounds. A file whose content is no song counts as one without tags.
    if (isConvertibleName(path)) {
        const std::optional<ProbedSong> song = probeSong(path);
        return song ? albumTagsOf(song->tags) : SongTags();
    }
    SongFile song(path);
    return readSongTags(song);
}

SongTags readSongTags(SongBytes &song)
{
    // A file that short is read at once.
    const long long length = song.length();
    std::array<char, blockSize + trailingSize> bytes;
    const bool whole = length <= static_cast<long long>(bytes.size());
    const std::string_view start(
        bytes.data(), song.read(0, std::span(bytes.data(), whole ? static_cast<std::size_t>(length) : blockSize)));
    const AlbumFields id3v2 = id3v2Fields(song, start);

    // The end only where the start leaves a field open.
    TrailingTags trailing;
    if (!givesAll(id3v2)) {
        if (whole) {
            trailing = readTrailingTags(song, start, 0);
        } else {
            const long long tailAt = length - static_cast<long long>(trailingSize);
            const std::span tail(bytes.data() + blockSize, trailingSize);
            if (song.read(tailAt, tail) == tail.size())
                trailing = readTrailingTags(song, std::string_view(tail.data(), tail.size()), tailAt);
        }
    }

    const std::array<const AlbumFields *, 3> tags = {&id3v2, &trailing.ape, &trailing.id3v1};
    SongTags fields;
    fields.albumArtist = firstText(tags, AlbumFields::AlbumArtist);
    fields.artist = firstText(tags, AlbumFields::Artist);
    fields.album = firstText(tags, AlbumFields::Album);
    fields.disc = leadingNumber(firstText(tags, AlbumFields::Disc));
    fields.track = leadingNumber(firstText(tags, AlbumFields::Track));
    return fields;
}

} // namespace card
