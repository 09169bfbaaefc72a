#pragma once
// Register calculations of the QX9345 on the shared three-wire synthesizer: RFMAIN, the frequency
// words, the modem, power, front end, FSHAPE and FSDELAY, the test registers and SIGBER, with the
// component values and the current estimate; the Update Device write list and the register source
// file. Pure code: the view hands in its settings and the entries a failing step keeps.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "oldstudio/calc/threewire.h"

namespace vnt::old {

// The QX9345's synthesizer: k up to 23, dividers up to 24, a word equal to the lower limit counts,
// five divider bits in PLL.
inline constexpr ThreeWireSynthConstants kQX9345Synth{23, 24, true, 0x1F};

// Modes: 0 RX, 1 TX, 2 PD, 3 XOSC core only, 4 XOSC core & bias, 5 XOSC core, bias & synth.
// Data format: 0 NRZ, 1 Manchester, 2 Transparent, 3 UART. IF/RSSI: 0 RSSI Enabled,
// 1 External 10.7MHz IF, 2 Disabled. Modulation shape: 0 Disabled, 1 Raised cosine, 2 Dithering,
// 3 Raised cosine & dithering.
struct QX9345Settings : ThreeWireSettings {
    int berEnable = 0, berWindow = 0, sigType = 0;
};
QX9345Settings QX9345SettingsOf(const CConfig& c);
void StoreQX9345Settings(const QX9345Settings& s, CConfig& c);

// Register image entries 0..36 (array A).
inline constexpr std::size_t kQX9345Regs = 37;
using QX9345Regs = std::array<std::uint32_t, kQX9345Regs>;
enum : int {
    kQX9345Cal = 15,
    kQX9345Test4 = 33,
    kQX9345Test6 = 35,
    kQX9345SigBer = 36,
};

// The adapter program's pseudo registers.
inline constexpr std::uint8_t kSfrRfMain = 0xC8;
inline constexpr std::uint8_t kSfrCal = 0xE5;
inline constexpr std::uint8_t kSfrSigBer = 0xB4;
inline constexpr std::uint8_t kSfrErrCntH = 0xB5;
inline constexpr std::uint8_t kSfrErrCntL = 0xB6;
inline constexpr std::uint8_t kSfrMainShadow = 0xB7;

std::uint32_t QX9345Main(int mode, int rfSelect);
std::uint32_t QX9345Current(int mode, double activeRfMHz);
std::uint32_t QX9345Pll(int mode, double refDivRx, double refDivTx);
std::uint32_t QX9345SigBer(int enable, int window, int sigType);
// TEST4 and TEST6 into the image.
void QX9345Tests(int mode, QX9345Regs& regs);
// The IF-stage uncertainty and BER-rate checks; the messages they show.
std::vector<std::string> QX9345Checks(const QX9345Settings& s);

// Runs every step in order on `regs`; `currentMa` is the estimate a power out of range keeps.
ThreeWireOutcome CalcQX9345(const QX9345Settings& s, QX9345Regs& regs, double currentMa);

// Update Device's writes (SFR, value): 32, or 31 in PD where RFMAIN keeps 0x30.
std::vector<std::pair<std::uint8_t, std::uint8_t>> QX9345Writes(int mode, const QX9345Regs& regs);

// "Print registers to file": the C source of the settings.
std::string QX9345RegisterText(const QX9345Settings& s, const QX9345Regs& regs, double refDivRx, double refDivTx);

// "enable"'s 500 ms readout: (BER field, error-bits field).
std::pair<std::string, std::string> QX9345BerTexts(unsigned count, int window);

inline constexpr const char* kMsgQX9345BerRate =
    "This datarate is to high for the BER estimator.\nThe maximum datarate is 4.8 kbaud.";
inline constexpr const char* kMsgQX9345MaxPower = "Max output power is 4 dBm for this frequency choice";
inline constexpr const char* kMsgQX9345ShapeSeparation =
    "The frequency separation is to large. The register FSEP must\nbe less than 64 (dec), in order to use this "
    "shaping feature.";
inline constexpr const char* kMsgQX9345XtalRange =
    "Xtal most be between:\n\n \t3-4 MHz\n \t6-8 MHz\n\t9-12 MHz\n\t12-16 MHz\n\t16-20 MHz\n\t20-24 MHz";

} // namespace vnt::old
