/*
 * Creates a uniquely named folder on construction and deletes it with its contents on destruction.
 */
#include "scratchfolder.h"

#include <stdexcept>
#include <stdlib.h>

ScratchFolder::ScratchFolder() : ScratchFolder(std::filesystem::temp_directory_path()) {}

ScratchFolder::ScratchFolder(const std::filesystem::path &parentFolder)
{
    // mkdtemp replaces the X's in place, so the name must sit in a writable string, which
    // afterwards holds the real path.
    std::string pattern = (parentFolder / "vt-playlist-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch folder in " + parentFolder.string());
    m_path = pattern;
}

ScratchFolder::~ScratchFolder()
{
    // A test may have taken the write permission away to see a write fail.
    std::error_code ignored;
    // Entries can only be deleted from a folder that is writable. The error code keeps both calls
    // from throwing out of the destructor.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(m_path, ignored);
}
