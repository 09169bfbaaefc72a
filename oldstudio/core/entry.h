#pragma once
// Number entry of the normal views: the parser and rounding their exchange helpers use, and the
// range checks with the chip-dependent limits. Pure functions; the helpers over the edit controls
// are in views/ddx.h.
#include <string_view>

namespace vnt::old {

// 1 when the whole text is a finite decimal number (one leading blank or tab, blanks or tabs after
// it allowed), else 0; `out` receives the number read (0 when none). A text whose number is 0
// counts only when it starts with the digit 0, so "-0" and ".0" do not. "nan", "inf", hexadecimal
// and out-of-range numbers are no numbers.
int ParseDouble(std::string_view text, double* out);

// value rounded to n decimals, halves away from zero.
double RoundToDecimals(double value, int n);

// The range checks: the message shown for a value outside the range, or null when it is accepted.
// `kind` is the view's range selector (a device code, 1.0, or 12.0 to switch the crystal check off).
const char* CrystalFrequencyProblem(double value, double kind);
const char* CrystalAccuracyProblem(double value);
const char* RFFrequencyProblem(double value, double kind);
const char* FrequencySeparationProblem(double value);
const char* DataRateProblem(double value, double kind);
const char* RFFrequencyBandsProblem(double value);

} // namespace vnt::old
