#pragma once
// Register calculations of the three-wire chips: the synthesizer (reference divider, the optimal
// receive frequency, the frequency and separation words), the modem's rate rule, and the QX9372 and
// QX9327 register sets with their power, current and component tables. Pure code: the views hand in
// their settings and the register values a failing step keeps, and show what comes back.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vnt::old {

class CConfig;

// --- Synthesizer ------------------------------------------------------------------------------

// Limits of the three-wire synthesizer (Hz, and 24-bit word counts).
inline constexpr double kThreeWireCompareLimitHz = 2457600;
inline constexpr double kThreeWireWordLow = 4194304;
inline constexpr double kThreeWireWordHighB = 16751615;
inline constexpr double kThreeWireWordHighOptimal = 16777215;
inline constexpr double kOptimalCompareLowHz = 1053000;
inline constexpr double kOptimalCompareHighHz = 2460000;
inline constexpr double kOptimalUnusableError = 3000000;
inline constexpr std::uint32_t kThreeWireSeparationMax = 2047;

// What differs between the chips that share the synthesizer search.
struct ThreeWireSynthConstants {
    int optimalLastK;             // the first pass of the optimal search tries k = 1 .. optimalLastK
    int optimalLastDivider;       // the second pass R = 2 .. optimalLastDivider
    bool wordLowInclusive;        // a word equal to the lower limit counts as inside
    std::uint32_t pllDividerMask; // the PLL register holds (divider & mask) x 8
};
inline constexpr ThreeWireSynthConstants kQX9327Synth{15, 16, false, 15};
inline constexpr ThreeWireSynthConstants kQX9372Synth{15, 16, false, 15};

struct PlainDivider {
    int divider = 0;
    double word = 0; // unrounded frequency word with this divider
};
// The first divider from 2 up whose comparison frequency is at most 2457600 Hz and whose word for
// `targetHz` lies above the lower limit.
PlainDivider FindPlainDivider(double crystalHz, double targetHz, const ThreeWireSynthConstants& c);

// Frequency word for a synthesizer target on a comparison frequency (unrounded).
double ThreeWireWord(double targetHz, double compareHz);
// trunc(word + 0.5) as the 24-bit register value.
std::uint32_t RoundWord(double word);

struct OptimalFrequency {
    bool usable = false;    // some divider makes a candidate inside the windows
    int divider = 0;        // the divider chosen
    double compareHz = 0;   // crystal / divider
    double frequencyHz = 0; // the receive frequency the synthesizer makes exactly
    double word = 0;        // unrounded frequency word of `targetHz` on this divider
    double error = 0;       // |entered - 250 Hz - frequency|, whole hertz
};
// Searches the divider whose comparison frequency makes the receive local oscillator a whole or
// half multiple of it, nearest the entered receive frequency `rfHz`. `offsetHz` is +IF for a
// high-side LO and -IF for a low-side one; `targetHz` is what the synthesizer must make (its word
// is scaled from the optimal LO). Without a usable candidate `usable` is false and the caller keeps
// the entered frequency and the plain divider.
OptimalFrequency FindOptimalFrequency(double crystalHz, double rfHz, double offsetHz, double targetHz,
                                      const ThreeWireSynthConstants& c);

// The register value of PLL for a divider.
std::uint32_t PllValue(double divider, const ThreeWireSynthConstants& c);

// The messages the synthesizer steps show.
inline constexpr const char* kMsgOptimalUnable =
    "Vantrel Studio are unable to generate\nthis optimal frequency using this Crystal";
inline constexpr const char* kMsgFreqBOutOfLimit =
    "Synthesiser setting is out of limit\nusing same reference frequency";
inline constexpr const char* kMsgSeparationTooLarge =
    "The frequency separation is to large for this combination\nof crystal frequency and RF "
    "frequency.";
inline constexpr const char* kMsgXtalRange = "Xtal most be between 3-4, 6-8, 9-12 or 12-16 MHz";
inline constexpr const char* kMsgUncertainty =
    "This combination gives a too large frequency\nuncertainty for the IF stage. Please \nimprove "
    "the crystal accuracy (lower ppm).";

// The frequency words of a chip with two RF frequencies A and B, each a receive or a transmit
// frequency (the QX9372 marks both transmit).
struct ThreeWireFreqInput {
    double crystalHz = 0;
    double rfAHz = 0, rfBHz = 0;
    double separationHz = 0;
    bool aTx = false, bTx = false;
    double receiveIfHz = 150000; // LO offset of a receive frequency (10.7 MHz with an external IF)
    bool lowLo = false;          // receive LO below the RF frequency
    bool optimal = false;        // search the optimal receive frequency for A
    double optimalIfHz = 150000; // the IF the optimal search works with
};
struct ThreeWireFreqResult {
    double referenceDivider = 0;        // receive side (the optimal search's divider when it ran)
    double txReferenceDivider = 0;      // the plain divider: transmit words and FSEP
    std::optional<std::uint32_t> freqA; // empty: the register keeps its value
    std::optional<std::uint32_t> freqB;
    std::uint32_t fsep = 0;
    bool moved = false; // the optimal search moved RF A and B to `rfHz`
    double rfHz = 0;
    std::vector<std::string> messages; // in the order shown
};
ThreeWireFreqResult CalcThreeWireFrequencies(const ThreeWireFreqInput& in, const ThreeWireSynthConstants& c);

// --- Modem rate rule ----------------------------------------------------------------------------

// Baud code from the data rate in kBaud (0.9, 1.8, 3.6, ... steps), at most `maxCode`.
int BaudCode(double rateKBaud, int maxCode);
// Crystal code 0 (3-4 MHz), 1 (6-8), 2 (9-12), 3 (above 12, up to 16); empty for any other crystal.
std::optional<int> CrystalCode(double crystalMHz);
// The data rate the modem makes for a baud code and crystal code, limited to 0.6..76.8 kBaud.
double ModemRate(int baudCode, double crystalMHz, int crystalCode);

// --- Chip register sets -------------------------------------------------------------------------

// The settings of a three-wire chip's normal view (display units: MHz, ppm, kHz, kBaud, dBm).
struct ThreeWireSettings {
    double crystalMHz = 14.7456, ppm = 0, rfAMHz = 868.3, rfBMHz = 868.3, sepKHz = 64, rateKBaud = 2.4;
    int dataFormat = 1; // 0 NRZ, 1 Manchester, 2 UART
    double outputPowerDbm = 0;
    int modulationShape = 0, lock = 0, ifRssi = 0, mode = 0;
    int xtalExternal = 0, rfSelect = 0, aTx = 0, bTx = 0, accurate = 0, optimal = 0, lowLo = 0, lowCurrent = 0;

    double ActiveRfMHz() const { return rfSelect == 1 ? rfBMHz : rfAMHz; }
    bool ActiveIsTx() const { return (rfSelect == 1 ? bTx : aTx) != 0; }
};
ThreeWireSettings QX9372Settings(const CConfig& c);
ThreeWireSettings QX9327Settings(const CConfig& c);
void StoreQX9372Settings(const ThreeWireSettings& s, CConfig& c);
void StoreQX9327Settings(const ThreeWireSettings& s, CConfig& c);

// Component values as shown ("%2.1f"/"%3.1f" numbers, "TBD", "N.A").
struct ComponentText {
    const char* name;
    std::string value;
    const char* unit;
};

struct ThreeWireOutcome {
    std::vector<std::string> messages;            // in the order shown
    double rfAMHz = 0, rfBMHz = 0, rateKBaud = 0; // as the form shows them afterwards
    double referenceDivider = 0, txReferenceDivider = 0;
    double currentMa = 0;
    std::vector<ComponentText> components;
};

// QX9372 (array B): modes 0 TX, 1 PD, 2 XOSC Core Only, 3 XOSC Core & Bias, 4 XOSC Core, Bias & Synth.
inline constexpr std::size_t kQX9372Regs = 70;
using QX9372Regs = std::array<std::uint32_t, kQX9372Regs>;
std::uint32_t QX9372Main(int mode, int rfSelect);
// `regs` holds the values a failing step keeps; `currentMa` the estimate a power out of range keeps.
ThreeWireOutcome CalcQX9372(const ThreeWireSettings& s, QX9372Regs& regs, double currentMa);

// QX9327 (array A): modes 0 RX, 1 TX, 2 PD, 3 XOSC Core Only, 4 XOSC Core & Bias,
// 5 XOSC Core, Bias & Synth.
inline constexpr std::size_t kQX9327Regs = 37;
using QX9327Regs = std::array<std::uint32_t, kQX9327Regs>;
std::uint32_t QX9327Main(int mode, int rfSelect);
std::uint32_t QX9327Current(int mode, double activeRfMHz, bool lowCurrent);
std::uint32_t QX9327Pll(int mode, double referenceDivider, double txReferenceDivider);
ThreeWireOutcome CalcQX9327(const ThreeWireSettings& s, QX9327Regs& regs, double currentMa);

// The registers printouts, "\n" line ends: the MAIN value of every mode (and CURRENT and PLL of
// the QX9327 for TX and the rest), then the other registers as the image holds them. `s` holds the
// view's mode and selection; nothing is changed.
std::string QX9372RegisterText(const ThreeWireSettings& s, const QX9372Regs& regs);
std::string QX9327RegisterText(const ThreeWireSettings& s, const QX9327Regs& regs, double referenceDivider,
                               double txReferenceDivider);

// The write orders of Update Device: (register index, chip address).
struct RegWrite {
    int index;
    std::uint8_t address;
};
extern const std::array<RegWrite, 19> kQX9372WriteOrder;
extern const std::array<RegWrite, 23> kQX9327WriteOrder;

inline constexpr const char* kMsgRxNotActivated =
    "Rx frequency not activated.\nThe active frequency A or B\nmust correspond to the\nselected Mode.";
inline constexpr const char* kMsgTxNotActivated =
    "Tx frequency not activated.\nThe active frequency A or B\nmust correspond to the\nselected Mode";

} // namespace vnt::old
