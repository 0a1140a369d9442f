/*
 * Builds the German messages by setting the path, unchanged, between fixed words.
 */
#include "readfailures.h"

namespace card {

std::string fileUnreadableText(const std::string &path)
{
    return "Datei " + path + " kann nicht gelesen werden";
}

std::string cardUnreadableText(const std::string &cardRoot)
{
    return "Die Karte " + cardRoot + " kann nicht gelesen werden";
}

} // namespace card
