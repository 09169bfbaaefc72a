#pragma once
// Number conversions every calculation shares.
#include <cmath>
#include <cstdint>
#include <limits>

namespace vnt {

// Conversion of a double to a 32-bit integer towards zero, defined for every input: NaN gives 0,
// values beyond the range the nearest end.
inline std::int32_t TruncToInt32(double x)
{
    if (std::isnan(x))
        return 0;
    if (x >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (x <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(x);
}

} // namespace vnt
