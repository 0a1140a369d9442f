#pragma once

#include <cerrno>
#include <system_error>

namespace card {

// The reason the last system call gave, as every step that touches the card reports it.
inline std::error_code lastError()
{
    return {errno, std::system_category()};
}

// The result of a system call that answers 0 for success and sets errno otherwise.
inline std::error_code checked(int result)
{
    return result == 0 ? std::error_code() : lastError();
}

// Whether the card had no room for what was asked: no free cluster, no free entry in a FAT16 root
// folder (which the driver reports as a full device too), or a quota used up.
inline bool isLackOfSpace(std::error_code error)
{
    return error == std::errc::no_space_on_device || error == std::error_condition(EDQUOT, std::generic_category());
}

} // namespace card
