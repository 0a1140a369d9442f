#pragma once

#include <cstdint>
#include <string>

namespace core {

// Which way an amount is rounded to the digit it is shown with.
enum class Rounding {
    Nearest,
    // A need is never shown smaller than it is.
    Up,
    // Free room or a limit is never shown larger than it is.
    Down,
};

// An amount of bytes as the user reads it everywhere in the program, in decimal units as desktops
// show them and with the German decimal comma: "69 Bytes", "3,1 MB", "4,2 GB"; from a kilobyte on
// with one decimal.
std::string amountText(std::uint64_t bytes, Rounding rounding = Rounding::Nearest);

} // namespace core
