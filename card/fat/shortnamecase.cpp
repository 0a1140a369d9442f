/*
 * Turns a shown name back into stored bytes by raising the part before the first dot and the part
 * after it independently.
 */
#include "shortnamecase.h"

#include <algorithm>

namespace card {

namespace {

bool isAsciiCapital(char c)
{
    return c >= 'A' && c <= 'Z';
}

void raiseLetters(std::string::iterator begin, std::string::iterator end, const CodePage &codePage)
{
    // One ASCII capital leaves the whole part as it is: in "Aé.é" only the last letter can change.
    if (std::any_of(begin, end, isAsciiCapital))
        return;
    std::transform(begin, end, begin, [&codePage](char c) { return codePage.capital(c); });
}

} // namespace

std::string storedShortName(std::string_view shown, const CodePage &codePage)
{
    std::string stored(shown);
    // The name and the extension bear marks of their own.
    const auto dot = std::find(stored.begin(), stored.end(), '.');
    raiseLetters(stored.begin(), dot, codePage);
    if (dot != stored.end())
        raiseLetters(dot + 1, stored.end(), codePage);
    return stored;
}

} // namespace card
