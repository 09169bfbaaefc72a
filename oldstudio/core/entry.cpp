/*
 * Parses and rounds typed numbers and checks them against the limits of the selected chip.
 * ParseDouble measures the number itself with NumberLength before converting it, so the accepted
 * syntax is set here and not by the library. The range checks are separate from parsing: each
 * takes a value already in the unit its message names and returns null or a string literal, which
 * the caller must not free. Nothing is stored between calls.
 */
#include "oldstudio/core/entry.h"

#include <charconv>
#include <cmath>
#include <string>

namespace vnt::old {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The length of the longest decimal number at the start of s: [sign] digits [. digits] [exponent],
// with at least one digit before the exponent.
std::size_t NumberLength(std::string_view s)
{
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < s.size() && IsDigit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // An exponent counts only with a digit behind it: in "5e+" the number ends after the 5,
        // and ParseDouble then refuses the text for what is left over.
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < s.size() && IsDigit(s[j])) {
            while (j < s.size() && IsDigit(s[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

bool Within(double v, double low, double high)
{
    // Both limits are included. A NaN fails both comparisons, so it counts as outside.
    return v >= low && v <= high;
}

} // namespace

int ParseDouble(std::string_view text, double* out)
{
    *out = 0.0;
    if (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1); // one blank only
    const char first = text.empty() ? '\0' : text.front();
    const std::size_t n = NumberLength(text);
    double value = 0.0;
    if (n > 0) {
        std::string_view number = text.substr(0, n);
        // std::from_chars accepts a leading minus but no plus.
        if (number.front() == '+')
            number.remove_prefix(1);
        const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
        // A number too large for a double, such as "1e999", leaves here with `out` still 0.
        if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
            return 0;
    }
    *out = value;
    // Texts without any number also arrive here with 0, so this one test refuses "", "abc" and
    // "-0", while "0.0" goes on.
    if (value == 0.0 && first != '0')
        return 0;
    std::size_t i = n;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    // `out` is already set at this point: "12abc" returns 0 but leaves 12 in it, so callers must
    // go by the result.
    return i == text.size() ? 1 : 0;
}

double RoundToDecimals(double value, int n)
{
    const double p = std::pow(10.0, n);
    double i = 0;
    // modf cuts toward zero and gives the fraction the sign of the value, hence the two mirrored
    // branches below. With n = 1, 1.25 becomes 12 and 0.5 and rounds to 1.3; -1.25 becomes -12 and
    // -0.5 and rounds to -1.3.
    const double f = std::modf(value * p, &i);
    // A value with nothing to round is returned untouched instead of going through the division.
    if (f == 0.0)
        return value;
    if (value >= 0)
        return f >= 0.5 ? (i + 1) / p : i / p;
    return f <= -0.5 ? (i - 1) / p : i / p;
}

const char* CrystalFrequencyProblem(double v, double kind)
{
    if (kind == 12.0)
        return nullptr;
    if (kind == 4.0 || kind == 9.0)
        return Within(v, 4, 13)
                   ? nullptr
                   : "An illegal value has been entered.\nThe value must be between 4.000000 and 13.000000 MHz.";
    // These bands have gaps: 5 or 8.5 MHz is refused here though kinds 4.0 and 9.0 accept it. Kind
    // 11.0 extends the top band without a break to 24, so 18 MHz passes only there among the kinds
    // that reach this line.
    const bool classic = Within(v, 3, 4) || Within(v, 6, 8) || Within(v, 9, 16);
    if (kind == 11.0)
        return classic || Within(v, 16, 20) || Within(v, 20, 24) ? nullptr
                                                                 : "An illegal value has been entered.\nThe value must "
                                                                   "be between:\n\n\t3 - 4  MHz\n\t6 - 8  MHz\n\t9 - "
                                                                   "16 MHz\n\t16 - 20 MHz\n\t20 - 24 MHz";
    return classic
               ? nullptr
               : "An illegal value has been entered.\nThe value must be between:\n\n\t3 - 4  MHz\n\t6 - 8  MHz\n\t9 - "
                 "16 MHz";
}

const char* CrystalAccuracyProblem(double v)
{
    return Within(v, 0, 500) ? nullptr : "An illegal value has been entered.\nThe value must be between 0 and 500 ppm.";
}

const char* RFFrequencyProblem(double v, double kind)
{
    if (kind == 4.0)
        return Within(v, 300, 500) ? nullptr
                                   : "An illegal value has been entered.\nThe value must be between 300.000 and "
                                     "500.000 MHz \nfor the QX847.";
    if (kind == 9.0)
        return Within(v, 800, 1000)
                   ? nullptr
                   : "An illegal value has been entered.\nThe value must be between 800.000 and 1000.000 MHz \nfor the "
                     "QX691.";
    if (kind == 1.0)
        return Within(v, 299.1, 1000.9)
                   ? nullptr
                   : "An illegal value has been entered.\nThe value must be between 300.000 and 1000.000 MHz.";
    // Any other kind has no limits here and accepts every value, as in DataRateProblem.
    return nullptr;
}

const char* FrequencySeparationProblem(double v)
{
    return Within(v, 0, 200) ? nullptr : "An illegal value has been entered.\nThe value must be between 0 and 200 kHz.";
}

const char* DataRateProblem(double v, double kind)
{
    if (kind == 4.0 || kind == 9.0)
        return Within(v, 0.3, 9.6) ? nullptr
                                   : "An illegal value has been entered.\nThe value must be between 0.3 and 9.6 kbps.";
    if (kind == 1.0)
        return Within(v, 0.6, 76.8)
                   ? nullptr
                   : "An illegal value has been entered.\nThe value must be between 0.6 and 76.8 kbaud.";
    return nullptr;
}

const char* RFFrequencyBandsProblem(double v)
{
    return Within(v, 402, 470) || Within(v, 804, 960)
               ? nullptr
               : "An illegal value has been entered. The value must\nbe between 402 - 470 MHz or 804 - 960 MHz.";
}

} // namespace vnt::old
