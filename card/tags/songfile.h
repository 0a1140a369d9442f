#pragma once

#include "card/files/filedescriptor.h"
#include "songbytes.h"

#include <string>

namespace card {

// A song's file on disk, opened for reading only.
class SongFile final : public SongBytes
{
public:
    // Opens the file; a file that is not a regular one (a folder, a pipe) is opened as empty. Raises
    // a Failure when the file cannot be opened.
    explicit SongFile(const std::string &path);

    long long length() const override { return m_length; }
    std::size_t read(long long offset, std::span<char> into) override;

private:
    std::string m_path;
    FileDescriptor m_file;
    long long m_length = 0;
};

} // namespace card
