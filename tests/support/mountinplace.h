#pragma once

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

// A mount that a test makes at a folder of its choosing, for as long as it is in scope: another
// card mounted in a card's place, an overlay, a bind mount. Taken away lazily at the end, as a
// pulled card is. Mounting needs root; it raises when the system refuses.
class MountInPlace
{
public:
    MountInPlace(const std::string &source, std::filesystem::path folder, const char *type, unsigned long flags,
                 const std::string &options = {})
        : m_folder(std::move(folder))
    {
        if (::mount(source.c_str(), m_folder.c_str(), type, flags, options.empty() ? nullptr : options.c_str()) != 0)
            throw std::runtime_error("mounting " + source + " at " + m_folder.string() + ": " + std::strerror(errno));
    }
    ~MountInPlace() { ::umount2(m_folder.c_str(), MNT_DETACH); }
    MountInPlace(const MountInPlace &) = delete;
    MountInPlace &operator=(const MountInPlace &) = delete;

private:
    std::filesystem::path m_folder;
};

// An empty folder, a card's mount folder left behind, replaced by a symbolic link to another
// place for as long as it is in scope, and a folder again at the end: whatever would unmount or
// remove at the folder's path afterwards must not reach what the link names.
class LinkInPlace
{
public:
    LinkInPlace(std::filesystem::path folder, const std::filesystem::path &linkTarget) : m_folder(std::move(folder))
    {
        std::filesystem::remove(m_folder);
        std::filesystem::create_directory_symlink(linkTarget, m_folder);
    }
    ~LinkInPlace()
    {
        std::error_code ignored;
        if (std::filesystem::is_symlink(m_folder, ignored))
            std::filesystem::remove(m_folder, ignored);
        std::filesystem::create_directory(m_folder, ignored);
    }
    LinkInPlace(const LinkInPlace &) = delete;
    LinkInPlace &operator=(const LinkInPlace &) = delete;

private:
    std::filesystem::path m_folder;
};
