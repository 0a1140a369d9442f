/*
 * Carries file names between the system's charset, the card's code page and UTF-8, and finds the
 * capital of a single byte of that code page. The constructor sets up a converter for each
 * direction and a table of capitals, which the later calls share. Towards the card a name converts
 * whole or not at all.
 */
#include "codepage.h"

#include <QString>

#include <algorithm>
#include <iconv.h>

namespace card {

namespace {

bool isAscii(std::string_view text)
{
    // Where char is signed, a byte such as 0xE9 would be negative and pass for ASCII without the
    // cast.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

// One direction of conversion. Without one (the same charset on both sides) names pass unchanged.
class CodePage::Converter
{
public:
    // A converter for a charset that iconv lacks passes plain ASCII alone.
    Converter() = default;
    Converter(const std::string &from, const std::string &to) : m_iconv(iconv_open(to.c_str(), from.c_str())) {}
    ~Converter()
    {
        if (isOpen())
            iconv_close(m_iconv);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // Converts the whole text or nothing: a name with one unconvertible character is no name.
    std::optional<std::string> convert(std::string_view text) const
    {
        if (!isOpen())
            return isAscii(text) ? std::optional<std::string>(text) : std::nullopt;
        // The descriptor keeps state between calls, and a conversion that failed midway may leave
        // some behind, so each call starts from a reset. For the same reason two threads must not
        // use one converter at once.
        iconv(m_iconv, nullptr, nullptr, nullptr, nullptr);
        std::string input(text);
        // Four bytes for each input byte and four to spare: a name of 3 bytes gets 16. If 5 are
        // written, outLeft is 11 and the text is cut to 5.
        std::string output(input.size() * 4 + 4, '\0');
        char *in = input.data();
        std::size_t inLeft = input.size();
        char *out = output.data();
        std::size_t outLeft = output.size();
        if (iconv(m_iconv, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
            return std::nullopt;
        output.resize(output.size() - outLeft);
        return output;
    }

private:
    bool isOpen() const { return m_iconv != reinterpret_cast<iconv_t>(-1); }

    iconv_t m_iconv = reinterpret_cast<iconv_t>(-1);
};

std::shared_ptr<CodePage::Converter> CodePage::converterFor(const std::optional<std::string> &from,
                                                            const std::optional<std::string> &to)
{
    // Two unknown charsets do not count as the same one: they give the ASCII-only converter, not
    // the null that lets every name through.
    if (!from || !to)
        return std::make_shared<Converter>();
    if (*from == *to)
        return nullptr;
    return std::make_shared<Converter>(*from, *to);
}

CodePage::CodePage(const std::optional<std::string> &cardCharset, const std::optional<std::string> &systemCharset)
    : m_toCard(converterFor(systemCharset, cardCharset))
    , m_toUtf8(converterFor(cardCharset, "UTF-8"))
    , m_systemToUtf8(converterFor(systemCharset, "UTF-8"))
    , m_capitals(capitalsOf(cardCharset))
{
}

std::shared_ptr<const CodePage::Capitals> CodePage::capitalsOf(const std::optional<std::string> &cardCharset)
{
    if (!cardCharset)
        return nullptr;
    const Converter toUtf8(*cardCharset, "UTF-8");
    const Converter fromUtf8("UTF-8", *cardCharset);
    auto capitals = std::make_shared<Capitals>();
    for (std::size_t i = 0; i < capitals->size(); ++i) {
        const char byte = static_cast<char>(0x80 + i);
        (*capitals)[i] = byte;
        // A byte that is no character alone (the first of two, in the Far East's code pages) has
        // no capital either.
        const std::optional<std::string> letter = toUtf8.convert(std::string_view(&byte, 1));
        if (!letter)
            continue;
        const QString text = QString::fromUtf8(letter->data(), static_cast<qsizetype>(letter->size()));
        const QString upper = text.toUpper();
        if (upper == text)
            continue;
        const QByteArray upperUtf8 = upper.toUtf8();
        const std::optional<std::string> back =
            fromUtf8.convert(std::string_view(upperUtf8.data(), static_cast<std::size_t>(upperUtf8.size())));
        // The capital must be a single byte from 0x80 up, or the byte stays as it is: in code page
        // 850, 0x81 (ü) becomes 0x9A (Ü), but ß gives the two letters SS and ı gives the ASCII I,
        // so both keep their byte.
        if (back && back->size() == 1 && static_cast<unsigned char>(back->front()) >= 0x80)
            (*capitals)[i] = back->front();
    }
    return capitals;
}

// Bytes below 0x80 come back unchanged, 'a' included, so capitals of ASCII letters are left to the
// caller.
char CodePage::capital(char cardByte) const
{
    const auto byte = static_cast<unsigned char>(cardByte);
    if (!m_capitals || byte < 0x80)
        return cardByte;
    return (*m_capitals)[byte - 0x80u];
}

std::optional<std::string> CodePage::toCard(std::string_view systemName) const
{
    return m_toCard ? m_toCard->convert(systemName) : std::string(systemName);
}

namespace {

// A name that cannot be converted comes back with its own bytes, so the result need not be valid
// UTF-8.
std::string converted(const auto &converter, std::string_view name)
{
    if (converter) {
        if (auto text = converter->convert(name))
            return *text;
    }
    return std::string(name);
}

} // namespace

std::string CodePage::toUtf8(std::string_view cardName) const
{
    return converted(m_toUtf8, cardName);
}

std::string CodePage::systemToUtf8(std::string_view systemName) const
{
    return converted(m_systemToUtf8, systemName);
}

} // namespace card
