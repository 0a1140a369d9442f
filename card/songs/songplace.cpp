/*
 * Chooses the name a song gets in the folder by trying its numbered names in turn. Each name is
 * opened and, if a plain file is there, handed to a test that tells whether it is this song
 * already. The test is built beforehand, either from the source's bytes or from its identity.
 */
#include "songplace.h"

#include "card/convert/sourceidentity.h"
#include "card/files/filedescriptor.h"
#include "card/files/filereading.h"
#include "songnames.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <vector>

namespace card {

namespace {

// How many numbered names a song tries before the copy gives up on it.
constexpr int mostNumberedNames = 1000;

bool holdSameBytes(int a, int b)
{
    struct stat statusA = {};
    struct stat statusB = {};
    if (::fstat(a, &statusA) != 0 || ::fstat(b, &statusB) != 0 || statusA.st_size != statusB.st_size)
        return false;
    constexpr std::size_t step = std::size_t{64} * 1024;
    std::vector<char> bytesA(step);
    std::vector<char> bytesB(step);
    for (off_t offset = 0; offset < statusA.st_size; offset += static_cast<off_t>(step)) {
        const std::optional<std::size_t> gotA = readAt(a, bytesA, offset);
        const std::optional<std::size_t> gotB = readAt(b, bytesB, offset);
        // Reading nothing before the expected end, or unequal amounts, counts as a difference; two
        // empty files never get here and are the same.
        if (!gotA || *gotA == 0 || gotA != gotB
            || !std::equal(bytesA.begin(), bytesA.begin() + static_cast<std::ptrdiff_t>(*gotA), bytesB.begin()))
            return false;
    }
    return true;
}

NameOnCard nameOnCard(int folder, const std::string &name, const SameSongTest &isSameSong)
{
    const FileDescriptor onCard = openForReadingIn(folder, name);
    // Only a missing entry makes the name free; after any other error something may be there, so
    // the next number is tried.
    if (!onCard.isOpen())
        return errno == ENOENT ? NameOnCard::Free : NameOnCard::Taken;
    struct stat status = {};
    if (::fstat(onCard.get(), &status) == 0 && S_ISREG(status.st_mode) && isSameSong(onCard.get()))
        return NameOnCard::SameSong;
    return NameOnCard::Taken;
}

} // namespace

SameSongTest sameSongAs(const SongSource &song, int source)
{
    // The test for a copied song keeps only the descriptor's number, so `source` must stay open
    // while the test is used. A converted song's identity is read here, once.
    if (!song.converted)
        return [source](int onCard) { return holdSameBytes(source, onCard); };
    return convertedFrom(sourceIdentity(source));
}

SameSongTest convertedFrom(std::string identity)
{
    return
        [identity = std::move(identity)](int onCard) { return !identity.empty() && carriesIdentity(onCard, identity); };
}

std::optional<SongPlace> placeOnCard(int folder, const std::string &ownName, const SameSongTest &isSameSong,
                                     int firstNumber)
{
    // The first name that is not taken ends the search: with "Song.mp3" taken and "Song (2).mp3"
    // free, number 2 is returned and "Song (3).mp3" is not looked at.
    for (int n = firstNumber; n <= mostNumberedNames; ++n) {
        std::string name = n == 1 ? ownName : numberedName(ownName, n);
        const NameOnCard onCard = nameOnCard(folder, name, isSameSong);
        if (onCard != NameOnCard::Taken)
            return SongPlace{std::move(name), onCard, n};
    }
    return std::nullopt;
}

} // namespace card
