#pragma once

#include <stdexcept>
#include <string>

namespace core {

// The one kind of failure the program raises: it carries the German text the user is shown,
// UTF-8 encoded. Only the window's error box catches it.
class Failure : public std::runtime_error
{
public:
    explicit Failure(const std::string &text) : std::runtime_error(text) {}
};

} // namespace core
