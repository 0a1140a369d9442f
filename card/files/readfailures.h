#pragma once

#include <string>

namespace card {

// The user's texts for what cannot be read, the same wherever the card layer meets it: the error
// box shows them as they are, and a text the user has seen once should mean the same thing again.

// "Datei <path> kann nicht gelesen werden"
std::string fileUnreadableText(const std::string &path);

// "Die Karte <cardRoot> kann nicht gelesen werden"
std::string cardUnreadableText(const std::string &cardRoot);

} // namespace card
