#include "trailingtags.h"

#include <taglib/apefooter.h>
#include <taglib/apetag.h>
#include <taglib/id3v1tag.h>

#include <algorithm>

namespace card {

namespace {

using TagLib::ByteVector;

constexpr unsigned int id3v1Size = 128;
constexpr unsigned int apeFooterSize = 32;
// An APE tag on an MP3 file holds a few texts (and ReplayGain's values); these bounds keep one of
// absurd size or count from costing more than an ordinary song.
constexpr unsigned int largestApeTag = 64 * 1024;
constexpr unsigned int mostApeItems = 64;

// TagLib's tags read from bytes in hand, not from a file.
class Id3v1Bytes final : public TagLib::ID3v1::Tag
{
public:
    explicit Id3v1Bytes(const ByteVector &tag) { parse(tag); }
};

class ApeBytes final : public TagLib::APE::Tag
{
public:
    ApeBytes(const ByteVector &footerBytes, const ByteVector &items)
    {
        footer()->setData(footerBytes);
        parse(items);
    }
};

} // namespace

TrailingTags readTrailingTags(SongBytes &song)
{
    const long long length = song.length();
    const auto tailSize = static_cast<unsigned int>(std::min<long long>(length, id3v1Size + apeFooterSize));
    const long long tailAt = length - tailSize;
    const ByteVector tail = song.read(tailAt, tailSize);
    if (tail.size() != tailSize)
        return {};

    TrailingTags tags;
    long long apeFooterAt = length - apeFooterSize;
    if (length >= id3v1Size && tail.mid(tailSize - id3v1Size, 3) == TagLib::ID3v1::Tag::fileIdentifier()) {
        tags.id3v1 = Id3v1Bytes(tail.mid(tailSize - id3v1Size)).properties();
        apeFooterAt -= id3v1Size;
    }
    if (apeFooterAt < 0)
        return tags;
    const ByteVector footer = tail.mid(static_cast<unsigned int>(apeFooterAt - tailAt), apeFooterSize);
    if (!footer.startsWith(TagLib::APE::Tag::fileIdentifier()))
        return tags;
    const TagLib::APE::Footer apeFooter(footer);
    const unsigned int size = apeFooter.tagSize();
    if (size <= apeFooterSize || size > largestApeTag || apeFooter.itemCount() > mostApeItems
        || size > apeFooterAt + apeFooterSize)
        return tags;
    const ByteVector items = song.read(apeFooterAt + apeFooterSize - size, size - apeFooterSize);
    tags.ape = ApeBytes(footer, items).properties();
    return tags;
}

} // namespace card
