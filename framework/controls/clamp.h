#pragma once
// Clamping of numbers read back from configuration records.

// lo when value is below lo, else the smaller of value and hi. Defined for every argument, also
// when lo is above hi (then hi wins for values from lo up), which std::clamp leaves undefined.
constexpr int ClampInt(int value, int lo, int hi)
{
    if (value < lo)
        return lo;
    return value < hi ? value : hi;
}
