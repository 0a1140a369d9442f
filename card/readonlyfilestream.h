#pragma once

#include "filedescriptor.h"

#include <taglib/tiostream.h>

#include <string>

namespace card {

// A song's file as TagLib reads it, opened for reading only. Unlike TagLib's own stream it keeps
// the first read error, so that a card pulled while it is read is told from a file whose tags make
// no sense; and it hands out no more than the file holds, whatever length a tag claims.
class ReadOnlyFileStream final : public TagLib::IOStream
{
public:
    // Opens the file; a file that is not a regular one (a folder, a pipe) is opened as empty. Raises
    // a Failure when the file cannot be opened.
    explicit ReadOnlyFileStream(const std::string &path);

    // The errno of the first read that failed, or 0.
    int readError() const { return m_readError; }

    TagLib::FileName name() const override { return m_path.c_str(); }
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector &) override {}
    void insert(const TagLib::ByteVector &, unsigned long, unsigned long) override {}
    void removeBlock(unsigned long, unsigned long) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return true; }
    void seek(long offset, Position from) override;
    long tell() const override { return m_position; }
    long length() override { return m_length; }
    void truncate(long) override {}

private:
    std::string m_path;
    FileDescriptor m_file;
    long m_length = 0;
    long m_position = 0;
    int m_readError = 0;
};

} // namespace card
