/*
 * Turns a byte count into text by counting tenths of the largest unit that fits, in whole numbers
 * throughout, and setting the comma between the last two digits.
 */
#include "amounttext.h"

#include <array>

namespace core {

namespace {

struct Unit
{
    std::uint64_t bytes;
    const char *name;
};

// Must run from largest to smallest: the search takes the first unit that fits, and the step up
// goes to the entry before.
constexpr std::array units = {Unit{1'000'000'000'000ULL, " TB"}, Unit{1'000'000'000ULL, " GB"},
                              Unit{1'000'000ULL, " MB"}, Unit{1'000ULL, " kB"}};

std::uint64_t rounded(std::uint64_t bytes, std::uint64_t step, Rounding rounding)
{
    // Split before adding, so that no amount near the largest one overflows.
    const std::uint64_t whole = bytes / step;
    const std::uint64_t rest = bytes % step;
    switch (rounding) {
    case Rounding::Up:
        return whole + (rest > 0 ? 1 : 0);
    case Rounding::Down:
        return whole;
    case Rounding::Nearest:
        break;
    }
    // Exactly half goes up: 1,250,000 bytes in steps of 100,000 give 12 and rest 50,000, hence 13,
    // "1,3 MB".
    return whole + (rest >= step - step / 2 ? 1 : 0);
}

} // namespace

std::string amountText(std::uint64_t bytes, Rounding rounding)
{
    for (std::size_t unit = 0; unit < units.size(); ++unit) {
        if (bytes < units[unit].bytes)
            continue;
        std::size_t shown = unit;
        std::uint64_t tenths = rounded(bytes, units[unit].bytes / 10, rounding);
        // 999,96 MB rounds to 1000,0 MB: that is said as 1,0 GB.
        if (tenths >= 10'000 && unit > 0) {
            shown = unit - 1;
            // Counted afresh from the bytes, since the tenths at hand belong to the smaller unit.
            tenths = rounded(bytes, units[shown].bytes / 10, rounding);
        }
        return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + units[shown].name;
    }
    return std::to_string(bytes) + (bytes == 1 ? " Byte" : " Bytes");
}

} // namespace core
