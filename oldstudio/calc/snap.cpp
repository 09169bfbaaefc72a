/*
 * Snaps a computed component value to the nearest entry of an ascending table, and builds the E12
 * tables used for that at program start. The arrays stay private, and the public spans are views
 * into them. Both live in one file so that the arrays are initialized before the spans; static
 * initializers elsewhere cannot count on that order.
 */
#include "oldstudio/calc/snap.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace vnt::old {

double SnapToSeries(const double* table, int count, double value)
{
    if (count < 1)
        return table[0];
    int i = 0;
    // The negated test lets NaN run to the end, so it yields the last entry.
    while (i < count && !(value <= table[i]))
        ++i;
    if (i == 0)
        return table[0];
    if (i == count)
        return table[count - 1];
    const double lo = table[i - 1], hi = table[i];
    return value - lo <= hi - value ? lo : hi;
}

namespace {

constexpr std::array<const char*, 12> kE12{"1.0", "1.2", "1.5", "1.8", "2.2", "2.7",
                                           "3.3", "3.9", "4.7", "5.6", "6.8", "8.2"};

// Every E12 value from `first` to `last` (both E12 values, same unit), ascending. Each value is
// read from its decimal text, so it equals the literal a reader would write.
template <std::size_t N>
std::array<double, N> E12Range(double first, double last)
{
    std::array<double, N> out{};
    std::size_t n = 0;
    for (int exponent = -15; exponent <= 9; ++exponent)
        for (const char* mantissa : kE12) {
            char text[32];
            std::snprintf(text, sizeof text, "%se%d", mantissa, exponent);
            const double x = std::strtod(text, nullptr);
            // N must equal the number of E12 values in the range. A larger N would leave zeros at
            // the end and break the ascending order SnapToSeries needs: 3.3e3 to 68e3 holds 6 + 11
            // = 17 values.
            if (x >= first && x <= last && n < N)
                out[n++] = x;
        }
    return out;
}

const auto r121 = E12Range<17>(3.3e3, 68e3);
const auto c121 = E12Range<25>(470e-12, 47e-9);
const auto r122 = E12Range<16>(18e3, 330e3);
const auto c122 = E12Range<25>(22e-12, 2.2e-9);
const auto c123 = E12Range<25>(4.7e-12, 470e-12);
const auto l51 = E12Range<7>(27e-9, 82e-9);
const auto c61 = E12Range<6>(12e-12, 33e-12);

} // namespace

const std::span<const double> kSeriesR121{r121};
const std::span<const double> kSeriesC121{c121};
const std::span<const double> kSeriesR122{r122};
const std::span<const double> kSeriesC122{c122};
const std::span<const double> kSeriesC123{c123};
const std::span<const double> kSeriesL51{l51};
const std::span<const double> kSeriesC61{c61};

} // namespace vnt::old
