#include "songgroup.h"

#include "card/fat/cardflush.h"
#include "card/files/systemerror.h"

#include <fcntl.h>
#include <unistd.h>

namespace card {

std::error_code SongGroup::add(std::uint64_t bytes)
{
    auto file = std::make_unique<TemporaryFile>(m_folder, TemporaryUse::Song);
    if (const std::error_code error = file->create())
        return error;
    m_files.push_back({std::move(file), bytes});
    return {};
}

std::error_code SongGroup::claim()
{
    // The entries first, hidden and empty: once a file holds clusters, the system may write its
    // entry naming them, and a leftover must prove itself by the hidden mark.
    if (const std::error_code error = writeVolume(m_folder)) {
        cutAt(0);
        return error;
    }
    // Claimed before a byte is written, so that an entry the system writes on its own never names
    // clusters whose chain the card does not hold, which removing the leftover would then free
    // from under another file. Where clusters cannot be claimed ahead, the copy goes on without.
    std::error_code refused;
    for (std::size_t song = 0; song < m_files.size() && !refused; ++song) {
        const Member &member = m_files[song];
        if (member.bytes == 0)
            continue;
        refused =
            checked(::fallocate(member.file->file().get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(member.bytes)));
        if (refused == std::errc::operation_not_supported)
            refused.clear();
        else if (refused)
            cutAt(song);
    }
    // What was claimed stays claimed for the songs before one that was refused.
    if (const std::error_code error = checked(::fsync(m_folder))) {
        cutAt(0);
        return error;
    }
    return refused;
}

std::error_code SongGroup::bytesSent(std::size_t song)
{
    return startWritingBytes(file(song));
}

void SongGroup::letGo(std::size_t song)
{
    m_files[song].file.reset();
}

void SongGroup::cutAt(std::size_t first)
{
    // The last first, so that a folder's entries free from its end.
    while (m_files.size() > first)
        m_files.pop_back();
}

std::error_code SongGroup::flushBytes()
{
    for (const Member &member : m_files) {
        if (!member.file)
            continue;
        if (const std::error_code error = writeBytes(member.file->file().get()))
            return error;
    }
    return checked(::fsync(m_folder));
}

std::error_code SongGroup::name(std::size_t song, const std::string &name)
{
    TemporaryFile &file = *m_files[song].file;
    if (const std::error_code error = m_root.renameWithoutReplacing(file.name(), name))
        return error;
    file.keepAfterRename();
    // A song left hidden would be on the card and in no scan of it; its entry under the song's name
    // is written without the mark, with its clusters, by the flush of the names.
    return file.unhide();
}

std::error_code SongGroup::flushNames()
{
    // The new entries are written with their files, the temporary names' removal with the folder.
    if (const std::error_code error = flushVolumeThenCardCache(m_folder))
        return error;
    for (Member &member : m_files) {
        if (!member.file)
            continue;
        if (const std::error_code error = checked(member.file->file().close()))
            return error;
    }
    m_files.clear();
    return {};
}

} // namespace card
