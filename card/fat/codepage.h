#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace card {

// How a volume's file names travel: the kernel hands them over in one character set, the card
// stores them in another. A volume without a code page of its own stores what the system hands over.
class CodePage
{
public:
    // Names are stored as they are handed over (UTF-8 on this system).
    CodePage() = default;
    // Charset names as iconv knows them, for example "CP850" and "UTF-8"; nothing for a charset
    // that iconv lacks. Through such a charset only plain ASCII names pass, since the sets that
    // iconv lacks (the kernel's rarer Mac sets) hold ASCII as it is; any other name has no card
    // form rather than a wrong one.
    CodePage(const std::optional<std::string> &cardCharset, const std::optional<std::string> &systemCharset);

    // The card's bytes of a name the system handed over; nothing when the card cannot store it.
    std::optional<std::string> toCard(std::string_view systemName) const;
    // A name in the card's bytes, as UTF-8 text for the screen.
    std::string toUtf8(std::string_view cardName) const;
    // A name as the system hands it over (a long name), as UTF-8 text for the screen; the bytes as
    // they are where they cannot be converted.
    std::string systemToUtf8(std::string_view systemName) const;

    // The capital of a letter outside ASCII in the card's bytes, where the code page holds one
    // there too; any other byte as it is.
    char capital(char cardByte) const;

private:
    // The capital of every byte from 0x80 up.
    using Capitals = std::array<char, 128>;
    static std::shared_ptr<const Capitals> capitalsOf(const std::optional<std::string> &cardCharset);

    class Converter;
    static std::shared_ptr<Converter> converterFor(const std::optional<std::string> &from,
                                                   const std::optional<std::string> &to);

    // Opened once for all the names of a folder; copies of the code page share them.
    std::shared_ptr<Converter> m_toCard;
    std::shared_ptr<Converter> m_toUtf8;
    std::shared_ptr<Converter> m_systemToUtf8;
    std::shared_ptr<const Capitals> m_capitals;
};

} // namespace card
