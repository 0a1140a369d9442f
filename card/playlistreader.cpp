#include "playlistreader.h"

#include "filedescriptor.h"

#include "core/failure.h"
#include "core/playlistformat.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace card {

std::vector<std::string> readPlaylist(const std::string &fileName)
{
    const FileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.isOpen()) {
        if (errno == ENOENT)
            throw core::Failure("Datei " + fileName + " nicht gefunden");
        throw core::Failure("Datei " + fileName + " kann nicht gelesen werden");
    }

    std::string bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw core::Failure("Datei " + fileName + " kann nicht gelesen werden");
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }

    std::optional<std::vector<std::string>> names = core::playlistNames(bytes);
    if (!names)
        throw core::Failure("Datei " + fileName + " ist keine Playliste");
    return std::move(*names);
}

} // namespace card
