#pragma once

#include "scratchfolder.h"

#include <filesystem>
#include <string>

// A small tmpfs mounted on a fresh folder for the length of a test: a volume of its own, which
// runs full at the size given. Mounting needs root, as CI has; without it the volume says why.
class TmpfsVolume
{
public:
    explicit TmpfsVolume(const std::filesystem::path &parentFolder = std::filesystem::temp_directory_path(),
                         const std::string &size = "1m");
    ~TmpfsVolume();
    TmpfsVolume(const TmpfsVolume &) = delete;
    TmpfsVolume &operator=(const TmpfsVolume &) = delete;

    bool isMounted() const { return m_mounted; }
    const std::string &error() const { return m_error; }
    const std::filesystem::path &path() const { return m_folder.path(); }
    // Unmounts before the end of the test, as a user pulling a card would.
    void unmount();

private:
    ScratchFolder m_folder;
    bool m_mounted = false;
    std::string m_error;
};
