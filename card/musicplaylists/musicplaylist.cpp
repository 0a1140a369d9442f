#include "musicplaylist.h"

#include "card/text/textends.h"
#include "card/text/utf8.h"

#include "core/asciicase.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

using namespace Qt::StringLiterals;

namespace card {

namespace {

constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr auto xspfNamespace = "http://xspf.org/ns/0/"_L1;

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && core::equalIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// A line without the blanks at its ends, a carriage return of a DOS line end among them.
std::string_view trimmed(std::string_view text)
{
    return withoutEnds(text, " \t\r");
}

// Text files hold no control characters but tabs and line ends.
bool isText(std::string_view bytes)
{
    return std::none_of(bytes.begin(), bytes.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7f;
    });
}

std::string utf8OfWindows1252(std::string_view bytes)
{
    // 0x80 to 0x9f; the five bytes the code page leaves free stand for the control characters of
    // their number, as Windows reads them.
    static constexpr std::array<char16_t, 32> high = {0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021,
                                                      0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008d, 0x017d, 0x008f,
                                                      0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
                                                      0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178};
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text.append(byte >= 0x80 && byte < 0xa0 ? QChar(high[byte - 0x80u]) : QChar(byte));
    }
    return text.toUtf8().toStdString();
}

// The playlist's lines as UTF-8, or nothing when its bytes are no text.
std::optional<std::string> textOf(std::string_view bytes, MusicPlaylistFormat format)
{
    if (bytes.starts_with(utf8ByteOrderMark))
        bytes.remove_prefix(utf8ByteOrderMark.size());
    if (!isText(bytes))
        return std::nullopt;
    if (format == MusicPlaylistFormat::M3u8 || isUtf8(bytes))
        return std::string(bytes);
    return utf8OfWindows1252(bytes);
}

// Each line that is not blank, without the blanks around it.
void forEachLine(std::string_view text, const std::function<void(std::string_view)> &take)
{
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (const std::string_view line = trimmed(text.substr(start, end - start)); !line.empty())
            take(line);
        start = end + 1;
    }
}

std::string percentDecoded(std::string_view text)
{
    return QByteArray::fromPercentEncoding(QByteArray(text.data(), static_cast<qsizetype>(text.size()))).toStdString();
}

// "http://", "mms://": a stream. A single letter before the colon is a Windows drive.
bool hasScheme(std::string_view entry)
{
    const std::size_t colon = entry.find("://");
    if (colon == std::string_view::npos || colon < 2)
        return false;
    const auto isSchemeCharacter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-'
            || c == '.';
    };
    const std::string_view scheme = entry.substr(0, colon);
    return std::all_of(scheme.begin(), scheme.end(), isSchemeCharacter);
}

// The local path of a file URL's rest after "file:", or nothing where it names another computer.
std::optional<std::string> pathOfFileUrl(std::string_view rest)
{
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::string_view host = rest.substr(0, rest.find('/'));
        if (!host.empty() && !core::equalIgnoringCase(host, "localhost"))
            return std::nullopt;
        rest.remove_prefix(host.size());
    }
    if (!rest.starts_with('/'))
        return std::nullopt;
    return percentDecoded(rest);
}

// An entry of a playlist; in an XSPF every location is a URI, percent-encoded.
PlaylistEntry entryOf(std::string_view written, const std::string &folder, bool isUri)
{
    PlaylistEntry entry{std::string(written), std::nullopt};
    if (startsWithIgnoringCase(written, "file:")) {
        entry.path = pathOfFileUrl(written.substr(5));
        return entry;
    }
    if (hasScheme(written))
        return entry;
    std::string path = isUri ? percentDecoded(written) : std::string(written);
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.starts_with('/')) {
        entry.path = path;
    } else {
        entry.path = folder + path;
        entry.relativePath = std::move(path);
    }
    return entry;
}

void reportM3u(std::string_view text, const std::string &folder, const PlaylistEntryReport &report)
{
    forEachLine(text, [&](std::string_view line) {
        if (!line.starts_with('#'))
            report(entryOf(line, folder, false));
    });
}

bool reportPls(std::string_view text, const std::string &folder, const PlaylistEntryReport &report)
{
    bool head = false;
    bool isPls = true;
    // Only the numbers and where the entries stand, until they are in order.
    std::vector<std::pair<unsigned long long, std::string_view>> numbered;
    forEachLine(text, [&](std::string_view line) {
        if (!head) {
            head = true;
            isPls = core::equalIgnoringCase(line, "[playlist]");
        }
        const std::size_t equals = line.find('=');
        if (!isPls || equals == std::string_view::npos)
            return;
        const std::string_view key = trimmed(line.substr(0, equals));
        if (key.size() <= 4 || !startsWithIgnoringCase(key, "file"))
            return;
        unsigned long long number = 0;
        const std::string_view digits = key.substr(4);
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        const std::string_view written = trimmed(line.substr(equals + 1));
        if (error == std::errc() && end == digits.data() + digits.size() && !written.empty())
            numbered.emplace_back(number, written);
    });
    if (!head || !isPls)
        return false;
    std::stable_sort(numbered.begin(), numbered.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[number, written] : numbered)
        report(entryOf(written, folder, false));
    return true;
}

bool reportXspf(std::string_view bytes, const std::string &folder, const PlaylistEntryReport &report)
{
    QXmlStreamReader xml(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!xml.readNextStartElement() || xml.name() != "playlist"_L1
        || !(xml.namespaceUri().isEmpty() || xml.namespaceUri() == xspfNamespace))
        return false;
    const QString ownNamespace = xml.namespaceUri().toString();
    // Kept until the whole document has proved well-formed; one location of a track takes fewer
    // bytes here than the track in the file.
    std::vector<std::string> locations;
    // A track may name several places of one song; a player plays the first.
    bool inTrack = false;
    bool located = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if ((token != QXmlStreamReader::StartElement && token != QXmlStreamReader::EndElement)
            || xml.namespaceUri() != ownNamespace)
            continue;
        if (xml.name() == "track"_L1) {
            inTrack = token == QXmlStreamReader::StartElement;
            located = false;
        } else if (xml.name() == "location"_L1 && token == QXmlStreamReader::StartElement && inTrack && !located) {
            // An empty one names no place, and the next one counts.
            const QString location = xml.readElementText().trimmed();
            located = !location.isEmpty();
            if (located)
                locations.push_back(location.toStdString());
        }
    }
    if (xml.hasError())
        return false;
    for (const std::string &location : locations)
        report(entryOf(location, folder, true));
    return true;
}

} // namespace

std::optional<MusicPlaylistFormat> musicPlaylistFormatOf(std::string_view path)
{
    static constexpr std::pair<std::string_view, MusicPlaylistFormat> extensions[] = {
        {".m3u", MusicPlaylistFormat::M3u},
        {".m3u8", MusicPlaylistFormat::M3u8},
        {".pls", MusicPlaylistFormat::Pls},
        {".xspf", MusicPlaylistFormat::Xspf},
    };
    for (const auto &[extension, format] : extensions) {
        if (core::endsWithIgnoringCase(path, extension))
            return format;
    }
    return std::nullopt;
}

std::string_view formatName(MusicPlaylistFormat format)
{
    switch (format) {
    case MusicPlaylistFormat::M3u:
        return "M3U";
    case MusicPlaylistFormat::M3u8:
        return "M3U8";
    case MusicPlaylistFormat::Pls:
        return "PLS";
    case MusicPlaylistFormat::Xspf:
        return "XSPF";
    }
    return {};
}

bool readMusicPlaylist(std::string_view bytes, MusicPlaylistFormat format, const std::string &folder,
                       const PlaylistEntryReport &report)
{
    if (format == MusicPlaylistFormat::Xspf)
        return reportXspf(bytes, folder, report);
    const std::optional<std::string> text = textOf(bytes, format);
    if (!text)
        return false;
    if (format == MusicPlaylistFormat::Pls)
        return reportPls(*text, folder, report);
    reportM3u(*text, folder, report);
    return true;
}

} // namespace card
