#include "sourceidentity.h"

#include "card/files/filereading.h"
#include "mp3format.h"

#include <QCryptographicHash>

#include <algorithm>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace card {

namespace {

// Each end of the source that the identity reads.
constexpr std::size_t endBytes = std::size_t{64} * 1024;

// The part of an MP3's tag in which the program's own frame is looked for: ours come first, and
// are far shorter.
constexpr std::size_t tagBytes = std::size_t{64} * 1024;

} // namespace

std::string sourceIdentity(int source)
{
    struct stat status = {};
    if (::fstat(source, &status) != 0)
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArray::number(static_cast<qint64>(status.st_size)));
    std::vector<char> bytes(endBytes);
    const auto length = static_cast<std::uint64_t>(status.st_size);
    for (const std::uint64_t offset : {std::uint64_t{0}, length > endBytes ? length - endBytes : 0}) {
        const std::optional<std::size_t> got = readAt(source, bytes, static_cast<off_t>(offset));
        if (!got)
            return {};
        hash.addData(QByteArrayView(bytes.data(), static_cast<qsizetype>(*got)));
    }
    return hash.result().toHex().toStdString();
}

bool carriesIdentity(int mp3, const std::string &identity)
{
    std::vector<char> bytes(tagBytes);
    const std::optional<std::size_t> got = readAt(mp3, bytes, 0);
    if (!got || *got < 10 || std::string_view(bytes.data(), 3) != "ID3")
        return false;
    // The frame as FFmpeg writes a text of ASCII into ID3v2.3: TXXX, its size, its flags, the
    // encoding ISO-8859-1, the description and the value, each ended by a zero byte.
    std::string frame = std::string(identityDescription) + '\0' + identity;
    const std::string_view tag(bytes.data(), *got);
    for (std::size_t at = tag.find(frame); at != std::string_view::npos; at = tag.find(frame, at + 1)) {
        if (at >= 11 && tag.substr(at - 11, 4) == "TXXX" && tag[at - 1] == '\0')
            return true;
    }
    return false;
}

} // namespace card
