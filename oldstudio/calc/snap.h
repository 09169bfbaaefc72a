#pragma once
// Standard component values: a computed value is shown as the nearest part one can buy.
#include <span>

namespace vnt::old {

// The nearest entry of an ascending table: at or below the first entry the first, above the last
// the last, between two entries the nearer one, the lower one on a tie. count < 1 gives table[0].
double SnapToSeries(const double* table, int count, double value);
inline double SnapToSeries(std::span<const double> table, double value)
{
    return SnapToSeries(table.data(), static_cast<int>(table.size()), value);
}

// E12 tables of the word chips' loop filter and match, in the units the views show: ohms for the
// resistors, farads for the capacitors, henries for the inductor.
extern const std::span<const double> kSeriesR121; // 3.3 kOhm .. 68 kOhm
extern const std::span<const double> kSeriesC121; // 470 pF .. 47 nF
extern const std::span<const double> kSeriesR122; // 18 kOhm .. 330 kOhm
extern const std::span<const double> kSeriesC122; // 22 pF .. 2.2 nF
extern const std::span<const double> kSeriesC123; // 4.7 pF .. 470 pF
extern const std::span<const double> kSeriesL51;  // 27 nH .. 82 nH (QX847)
extern const std::span<const double> kSeriesC61;  // 12 pF .. 33 pF (QX847)

} // namespace vnt::old
