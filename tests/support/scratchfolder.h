#pragma once

#include <filesystem>

// A fresh folder of its own for one test's files, removed with everything in it when it goes out
// of scope. Raises when the folder cannot be made.
class ScratchFolder
{
public:
    // In the system's folder for temporary files.
    ScratchFolder();
    // In the folder given, for example /media, where the desktop mounts cards.
    explicit ScratchFolder(const std::filesystem::path &parentFolder);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};
