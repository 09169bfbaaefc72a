#pragma once
// Register words of the eight-register chips QX847 and QX691: the receiver chain (IF filter
// clock, demodulator and slicer, bandwidth check), the synthesizer dividers, the power amplifier,
// lock and VCO fields on a scratch CTmpReg, and the loop filter, match and current estimate. Pure
// code; the chip is named by the caller (the view's own chip, not the document's code).
#include <string>
#include <vector>

#include "oldstudio/core/registerimage.h"

namespace vnt::old {

// The settings in calculation units.
struct WordChipInput {
    bool qx691 = false;
    double crystalHz = 12e6;
    double accuracy = 0; // fraction (ppm x 1e-6)
    double rfHz = 433.92e6;
    int ifStage = 1; // 0 "60", 1 "200", 2 "Internal 455", 3 "External 455"
    double separationHz = 10000;
    double rateBps = 1200;
    int paClass = 2; // 0 A, 1 AB, 2 B, 3 C
    double outputDbm = 0;
    int mode = 0;         // 0 RX, 1 TX, 2 PD (osc. on), 3 PD (osc. off), 4 RX precharging
    int receiverMode = 0; // 0 Optimum sensitivity, 1 Optimum linearity
    int lock = 0;         // 0 Continuous, 1 One-shot, 2 Disabled
    int vcoCurrent = 0;
};

struct WordChipResult {
    bool ok = false; // false: a check failed, its message is the last one
    CTmpReg reg;     // the eight words, chip select included
    std::vector<std::string> messages;
    int ifFrequencyHz = 0;
    double passbandLowHz = 0, passbandHighHz = 0;
    double comparisonFrequencyHz = 0;
    // Texts of the statics, in the view's formats.
    std::string r121, r122, r123, c121, c122, c123, c51, l51, l61, c61;
    double currentMa = 0;
};

// Runs the whole calculation; `currentMa` is the estimate a failing calculation leaves.
WordChipResult CalcWordChip(const WordChipInput& in);

// The candidate periods of the IF filter clock for the 60 and 200 kHz stages (T1..T3, seconds).
std::array<double, 3> FilterClockPeriods(const WordChipInput& in);

// The registers printout: the words of the five modes, "\n" line ends. Stops after the modes
// already written when a mode fails; `messages` receives what the calculations showed.
std::string WordChipRegisterText(WordChipInput in, std::vector<std::string>& messages);

inline constexpr const char* kMsgIfUncertainty =
    "This combination of frequency separation, RF frequency and XTAL\noscillator frequency or accuracy gives a "
    "too large frequency uncertainty or\ndeviation for this IF stage! You must use other parameters to get a "
    "legal\ncombination.\n\nTry to use a 12 MHz crystal with higher accuracy (lower ppm) or lower\nfrequency "
    "separation.\n\nIf this does not work you have to use an IF stage with wider bandwidth;\nchoose 200 kHz or "
    "455 kHz internal filter. ";
inline constexpr const char* kMsgIfBandwidth =
    "You have selected a too low crystal accuracy or too high deviation for this IF stage. Choose a better "
    "crystal, or reduce the frequency separation.";
inline constexpr const char* kMsgIllegalPower =
    "An illegal value has been entered. Please select a different amplifier\nclass or change the output power "
    "level. See the info buttons for further\ndetails. ";
inline constexpr const char* kMsgNoSynthSetting =
    "Unable to calculate valid register setting for this combination of \nfrequency separation and carrier "
    "frequency.";

} // namespace vnt::old
