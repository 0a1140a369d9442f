#include "tagtext.h"

#include "card/text/textends.h"
#include "card/text/utf8.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QVarLengthArray>

namespace card {

namespace {

// A byte order mark at a text's start is a character of the text here: the frame's reader has
// taken the one that tells the byte order.
constexpr QStringDecoder::Flags decoding = QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;

// The text in UTF-8, through Qt's decoder and encoder. The characters stand on the stack where a
// tag's text is short, as most are, so that a text costs no more memory than its UTF-8.
std::string utf8Of(QStringDecoder::Encoding encoding, std::string_view text)
{
    QStringDecoder decoder(encoding, decoding);
    const QByteArrayView bytes(text.data(), static_cast<qsizetype>(text.size()));
    QVarLengthArray<QChar, 256> characters(decoder.requiredSpace(bytes.size()));
    characters.resize(decoder.appendToBuffer(characters.data(), bytes) - characters.data());
    // Qt's decoder keeps a half of a UTF-16 pair that stands alone, which its encoder would write
    // as "?", a character that a title may hold.
    for (qsizetype k = 0; k < characters.size(); ++k) {
        if (characters[k].isHighSurrogate() && k + 1 < characters.size() && characters[k + 1].isLowSurrogate())
            ++k;
        else if (characters[k].isSurrogate())
            characters[k] = QChar::ReplacementCharacter;
    }
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const QStringView decoded(characters.data(), characters.size());
    std::string utf8(static_cast<std::size_t>(encoder.requiredSpace(decoded.size())), '\0');
    utf8.resize(static_cast<std::size_t>(encoder.appendToBuffer(utf8.data(), decoded) - utf8.data()));
    return utf8;
}

} // namespace

std::string utf8FromLatin1(std::string_view text)
{
    return utf8Of(QStringDecoder::Latin1, text);
}

std::string utf8FromUtf16(std::string_view text, bool bigEndian)
{
    return utf8Of(bigEndian ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE,
                  text.substr(0, text.size() & ~std::size_t{1}));
}

std::string utf8FromUtf8(std::string_view text)
{
    // Valid UTF-8, as taggers write it, is the text itself.
    if (isUtf8(text))
        return std::string(text);
    return utf8Of(QStringDecoder::Utf8, text);
}

std::string_view withoutBlanks(std::string_view text)
{
    return withoutEnds(text, " \t\n\f\r");
}

} // namespace card
