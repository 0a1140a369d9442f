// Amounts of bytes as the user reads them: decimal units, a German decimal comma, and rounded the
// way the text needs, so that a need never reads smaller, nor free room larger, than it is.

#include "core/amounttext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

namespace {

struct AmountCase
{
    std::uint64_t bytes;
    core::Rounding rounding;
    std::string text;
};

void PrintTo(const AmountCase &amount, std::ostream *out)
{
    *out << amount.bytes << " bytes, " << amount.text;
}

class AmountText : public testing::TestWithParam<AmountCase>
{
};

TEST_P(AmountText, ReadsAsTheUserExpects)
{
    EXPECT_EQ(core::amountText(GetParam().bytes, GetParam().rounding), GetParam().text);
}

using enum core::Rounding;

INSTANTIATE_TEST_SUITE_P(
    Cases, AmountText,
    testing::Values(AmountCase{0, Nearest, "0 Bytes"}, AmountCase{1, Nearest, "1 Byte"},
                    AmountCase{999, Up, "999 Bytes"}, AmountCase{1000, Nearest, "1,0 kB"},
                    // 3 MiB, which a binary unit would call "3,0 MB".
                    AmountCase{3ULL * 1024 * 1024, Nearest, "3,1 MB"}, AmountCase{314'572'800, Nearest, "314,6 MB"},
                    AmountCase{45'000'001, Up, "45,1 MB"}, AmountCase{45'099'999, Down, "45,0 MB"},
                    AmountCase{45'049'999, Nearest, "45,0 MB"}, AmountCase{45'050'000, Nearest, "45,1 MB"},
                    // The largest file FAT can hold, as a limit.
                    AmountCase{0xffffffffULL, Down, "4,2 GB"}, AmountCase{0xffffffffULL, Up, "4,3 GB"},
                    // Rounded into the next unit, the amount is said in it.
                    AmountCase{999'950'000, Nearest, "1,0 GB"}, AmountCase{999'900'001, Up, "1,0 GB"},
                    AmountCase{999'999'999, Down, "999,9 MB"}, AmountCase{999'999, Nearest, "1,0 MB"},
                    AmountCase{2'000'000'000'000'000ULL, Nearest, "2000,0 TB"},
                    AmountCase{std::numeric_limits<std::uint64_t>::max(), Up, "18446744,1 TB"}));

} // namespace
