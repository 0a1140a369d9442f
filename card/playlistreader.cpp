#include "playlistreader.h"

#include "filedescriptor.h"

#include "core/failure.h"
#include "core/playlistformat.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace card {

std::vector<std::string> readPlaylist(const std::string &fileName)
{
    const auto cannotRead = [&fileName] { return core::Failure("Datei " + fileName + " kann nicht gelesen werden"); };
    const auto noPlaylist = [&fileName] { return core::Failure("Datei " + fileName + " ist keine Playliste"); };

    // Without waiting: a pipe under the playlist's name would wait for a program to write to it.
    const FileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen()) {
        if (errno == ENOENT)
            throw core::Failure("Datei " + fileName + " nicht gefunden");
        throw cannotRead();
    }
    struct stat status = {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        throw cannotRead();
    if (static_cast<std::size_t>(status.st_size) > core::playlistMaxSize)
        throw noPlaylist();

    // Read to its end, but never further than a playlist can reach: the file may grow meanwhile.
    std::string bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw cannotRead();
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (bytes.size() > core::playlistMaxSize)
            throw noPlaylist();
    }

    std::optional<std::vector<std::string>> names = core::playlistNames(bytes);
    if (!names)
        throw noPlaylist();
    return std::move(*names);
}

} // namespace card
