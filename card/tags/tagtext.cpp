#include "tagtext.h"

#include "card/text/textends.h"

#include <QString>
#include <QStringDecoder>

namespace card {

namespace {

// A byte order mark at a text's start is a character of the text here: the frame's reader has
// taken the one that tells the byte order.
constexpr QStringDecoder::Flags decoding = QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;

std::string utf8Of(const QString &text)
{
    return text.toUtf8().toStdString();
}

QString decoded(QStringDecoder::Encoding encoding, std::string_view text)
{
    QStringDecoder decoder(encoding, decoding);
    return decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

} // namespace

std::string utf8FromLatin1(std::string_view text)
{
    return utf8Of(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

std::string utf8FromUtf16(std::string_view text, bool bigEndian)
{
    QString units = decoded(bigEndian ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE,
                            text.substr(0, text.size() - text.size() % 2));
    // Qt's decoder keeps a half of a pair that stands alone, which its UTF-8 would write as "?",
    // a character that a title may hold.
    for (qsizetype k = 0; k < units.size(); ++k) {
        if (units[k].isHighSurrogate() && k + 1 < units.size() && units[k + 1].isLowSurrogate())
            ++k;
        else if (units[k].isSurrogate())
            units[k] = QChar::ReplacementCharacter;
    }
    return utf8Of(units);
}

std::string utf8FromUtf8(std::string_view text)
{
    return utf8Of(decoded(QStringDecoder::Utf8, text));
}

std::string_view withoutBlanks(std::string_view text)
{
    return withoutEnds(text, " \t\n\f\r");
}

} // namespace card
