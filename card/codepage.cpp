/*
 * Converts names with iconv from the system's charset to the card's, and from the card's to UTF-8.
 * The converter is opened and closed within each call, so no state passes from one name to the
 * next.
 */
#include "codepage.h"

#include <cerrno>
#include <iconv.h>

namespace card {

namespace {

// Converts the whole text or nothing: a name with one unconvertible character is no name.
std::optional<std::string> convert(std::string_view text, const std::string &from, const std::string &to)
{
    // With a charset left empty, or both the same, the text passes through unchecked.
    if (from.empty() || to.empty() || from == to)
        return std::string(text);

    iconv_t converter = iconv_open(to.c_str(), from.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;

    std::string input(text);
    // Four bytes for each input byte, plus four: a 12-byte name gets 52. Were that too little,
    // iconv would fail and the name count as unconvertible.
    std::string output(input.size() * 4 + 4, '\0');
    char *in = input.data();
    std::size_t inLeft = input.size();
    char *out = output.data();
    std::size_t outLeft = output.size();
    const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1) || inLeft != 0)
        return std::nullopt;
    output.resize(output.size() - outLeft);
    return output;
}

} // namespace

CodePage::CodePage(std::string cardCharset, std::string systemCharset)
    : m_cardCharset(std::move(cardCharset))
    , m_systemCharset(std::move(systemCharset))
{
}

std::optional<std::string> CodePage::toCard(std::string_view systemName) const
{
    return convert(systemName, m_systemCharset, m_cardCharset);
}

// Unlike toCard, this gives a name in any case: one that cannot be converted comes back as its raw
// bytes, which need not be valid UTF-8.
std::string CodePage::toUtf8(std::string_view cardName) const
{
    if (auto text = convert(cardName, m_cardCharset, "UTF-8"))
        return *text;
    return std::string(cardName);
}

} // namespace card
