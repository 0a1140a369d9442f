#include "temporaryfile.h"

#include "card/files/filereading.h"
#include "card/files/systemerror.h"
#include "fatattributes.h"
#include "foldernames.h"

#include "core/asciicase.h"
#include "core/playlistformat.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace card {

namespace {

constexpr std::string_view nameExtension = ".TMP";
constexpr int nameDigits = 4;

std::string_view namePrefix(TemporaryUse use)
{
    return use == TemporaryUse::Playlist ? "VTPL" : "VTSG";
}

// Whether the name in the folder still stands for the open file: another program may have
// removed or replaced it since it was opened.
bool nameStandsFor(int folder, const std::string &name, int fd)
{
    struct stat named = {};
    struct stat opened = {};
    return ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &opened) == 0
        && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

// What a file of this program holds at any moment of a save: nothing yet, or the playlist's
// header and records. A user's own file that happens to bear such a name holds something else.
bool holdsWhatASaveWrites(int fd)
{
    const std::string_view header(core::playlistHeader.data(), core::playlistHeader.size());
    char start[core::playlistHeaderSize];
    const std::optional<std::size_t> got = readAt(fd, start, 0);
    return got && std::string_view(start, *got) == header.substr(0, *got);
}

// Whether the open file, a temporary file's name given, is the program's own for the use.
bool isOwnFile(int fd, TemporaryUse use)
{
    return use == TemporaryUse::Playlist ? holdsWhatASaveWrites(fd) : isFatHidden(fd);
}

// Removes the file under the name if it is provably a leftover of this program: a plain file, not
// locked by a save or copy still under way, that proves itself the program's own.
void removeIfLeftover(int folder, const std::string &name, TemporaryUse use)
{
    const FileDescriptor file = openForReadingIn(folder, name);
    struct stat status = {};
    if (!file.isOpen() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return;
    // The lock is held until the file is gone, so that no save can start to use it meanwhile.
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
        return;
    if (isOwnFile(file.get(), use) && nameStandsFor(folder, name, file.get()))
        ::unlinkat(folder, name.c_str(), 0);
}

// Whether the name is one a temporary file of this program for the use bears, in any case.
bool isTemporaryName(std::string_view name, TemporaryUse use)
{
    const std::string_view prefix = namePrefix(use);
    const std::size_t digitsEnd = prefix.size() + nameDigits;
    if (name.size() != digitsEnd + nameExtension.size())
        return false;
    for (std::size_t i = prefix.size(); i < digitsEnd; ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    // Case aside: a mount may show short names in lower case.
    return core::equalIgnoringCase(name.substr(0, prefix.size()), prefix)
        && core::equalIgnoringCase(name.substr(digitsEnd), nameExtension);
}

} // namespace

TemporaryFile::~TemporaryFile()
{
    if (m_file.isOpen())
        m_file.close();
    unlinkName();
}

std::error_code TemporaryFile::create()
{
    std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string digits = std::to_string(random() % 10000);
        digits.insert(0, nameDigits - digits.size(), '0');
        std::string name = std::string(namePrefix(m_use)) + digits + std::string(nameExtension);
        FileDescriptor file(::openat(m_folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!file.isOpen()) {
            if (const std::error_code error = lastError(); error != std::errc::file_exists)
                return error;
            continue;
        }
        // The lock tells another copy of the program, sweeping the folder for leftovers, that
        // this file is in use. Until it is held, such a sweep may take the new, empty file for a
        // leftover: when one has removed it, another name is tried. When one holds it, the sweep
        // may or may not remove it (a song's file does not prove itself a leftover yet), so it is
        // removed here unless the sweep was first, and another name is tried. Where the file
        // system has no locks, the save goes on without one.
        const bool locked = ::flock(file.get(), LOCK_EX | LOCK_NB) == 0;
        if (!locked && errno == EWOULDBLOCK) {
            if (nameStandsFor(m_folder, name, file.get()))
                ::unlinkat(m_folder, name.c_str(), 0);
            continue;
        }
        if (locked && !nameStandsFor(m_folder, name, file.get()))
            continue;
        // A song's file proves itself a leftover by its hidden attribute alone, so the entry is
        // written hidden while it still names no cluster. Elsewhere than on FAT it has none, and
        // where the driver refuses it the file goes without: it cannot prove itself then, and
        // stays after a cut, as elsewhere.
        m_hidden = m_use == TemporaryUse::Song && !setFatHidden(file.get(), true);
        if (m_hidden) {
            if (const std::error_code error = checked(::fsync(file.get()))) {
                ::unlinkat(m_folder, name.c_str(), 0);
                return error;
            }
        }
        m_file = std::move(file);
        m_name = std::move(name);
        return {};
    }
    return std::make_error_code(std::errc::file_exists);
}

std::error_code TemporaryFile::unhide()
{
    if (!m_hidden)
        return {};
    if (const std::error_code error = setFatHidden(m_file.get(), false))
        return error;
    m_hidden = false;
    return {};
}

void TemporaryFile::unlinkName()
{
    if (!m_name.empty())
        ::unlinkat(m_folder, m_name.c_str(), 0);
    m_name.clear();
}

void removeLeftoverTemporaryFiles(int folder, TemporaryUse use)
{
    // Removed once the listing is done: removing while reading may skip entries.
    for (const std::string &name : folderNames(folder)) {
        if (isTemporaryName(name, use))
            removeIfLeftover(folder, name, use);
    }
}

} // namespace card
