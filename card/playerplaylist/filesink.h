#pragma once

#include "bytesink.h"

namespace card {

// Writes to an open file at its current position.
class FileSink final : public ByteSink
{
public:
    explicit FileSink(int fd) : m_fd(fd) {}

    std::error_code write(std::string_view bytes) override;

private:
    int m_fd;
};

} // namespace card
