#pragma once

#include <string_view>
#include <system_error>

namespace card {

// Where the playlist's bytes go. A test puts one in front of the card that fails part-way.
class ByteSink
{
public:
    virtual ~ByteSink() = default;

    // Stores all the bytes, or says why it could not.
    virtual std::error_code write(std::string_view bytes) = 0;
};

} // namespace card
