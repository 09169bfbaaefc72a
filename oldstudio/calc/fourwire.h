#pragma once
// Register calculation of the four-wire chips (QX9356 transceiver, QX9361 wideband transceiver,
// QX9383 transmitter): the 33 configuration registers, the entry checks, the external components
// and the supply current. Pure code: the views hand in their settings and the register values a
// step may keep, and show what comes back (corrected settings, messages in order, component texts).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vnt::old {

enum class FourWireChip { QX9356, QX9361, QX9383 };

// Modes in the transceiver's numbering; the transmitter's shorter list is mapped onto it.
enum FourWireMode {
    kFwRx = 0,
    kFwRxPn9 = 1,
    kFwTx = 2,
    kFwTxPn9 = 3,
    kFwPowerDown = 4,
    kFwXoscCore = 5,
    kFwXoscBias = 6,
    kFwXoscSynth = 7,
    kFwAutoPowerUp = 8,
};
// Lock indicators in the transceiver's numbering.
enum FourWireLock {
    kFwLockContinuous = 0,
    kFwLockInstant = 1,
    kFwLockCarrierSense = 2,
    kFwLockDataOutput = 3,
    kFwLockDisabledHigh = 4,
    kFwLockDisabledLow = 5,
};
enum FourWireModulation { kFwFsk = 0, kFwGfsk = 1, kFwOok = 2 };

struct FourWireSettings {
    FourWireChip chip = FourWireChip::QX9356;
    double xtalMHz = 14.7456;
    int xtalExternal = 0;
    double xtalPpm = 0;
    int rfSelect = 0; // 0 A, 1 B
    int rfATx = 1, rfBTx = 0;
    double rfAMHz = 868, rfBMHz = 868;
    double dataRateKBaud = 4.8;
    double freqSepKHz = 0;
    double carrierSenseOffsetDb = 0;
    int dataFormat = 0; // 0 NRZ, 1 Manchester, 2 UART
    int dclkSquelch = 0;
    int dithering = 1;
    int accurate = 0;
    int lockIndicator = kFwLockContinuous; // FourWireLock
    int mode = kFwRx;                      // FourWireMode
    int modulation = kFwFsk;               // FourWireModulation
    double outputPowerDbm = 0;
    int spacing = 0; // channel spacing 0..7, or the QX9361's bandwidth index 0..3
};

// The transmitter's combo indexes of mode and lock indicator in the transceiver's numbering.
int QX9383ModeToFourWire(int comboIndex);
int QX9383LockToFourWire(int comboIndex);

inline constexpr std::size_t kFourWireRegs = 33;
using FourWireRegs = std::array<std::uint32_t, kFourWireRegs>;

// Control ids the calculation enables or disables, and the component statics it fills.
inline constexpr int kIdSpacingCombo = 1200;
inline constexpr int kIdBandwidthCombo = 1448;
inline constexpr int kIdDataFormatCombo = 1199;
inline constexpr int kIdSeparationEdit = 1194;
inline constexpr int kIdDclkCheck = 1205;

struct FourWireComponent {
    int id;           // the static that shows it
    std::string text; // "%3.1f" or "DNM"
};

struct FourWireOutcome {
    std::vector<std::string> messages;        // in the order shown
    FourWireSettings settings;                // with the corrections, as the form shows them afterwards
    std::vector<std::pair<int, bool>> enable; // control id, enabled
    std::vector<FourWireComponent> components;
    double currentMa = 0;
};

inline constexpr const char* kMsgFourWireSpurious =
    "Spurious of the crystal will fall within the loop filter bandwidth.\nChange crystal "
    "frequency or change the carrier frequency.";
inline constexpr const char* kMsgFourWireUncertainty =
    "This combination gives a too large frequency uncertainty for the\nspecified channel spacing. "
    "Please improve the crystal accuracy\n(lower ppm) or reduce the channel bandwidth by changing "
    "the\nfrequency separation or datarate.";
inline constexpr const char* kMsgCarrierSense =
    "The carrier sense offset is to large\nfor this selection of channel spacing.";
inline constexpr const char* kMsgMaxPower5 = "Max output power is 5 dBm for this frequency choice";
inline constexpr const char* kMsgMaxPower8 = "Max output power is 8 dBm for this frequency choice";

// The seven crystals that give exact data rates, and the class (1..7) a crystal falls in.
extern const std::array<double, 7> kPreferredCrystals;
int CrystalClass(double xtalMHz);
// The 32 data-rate dividers and the rates 1.8..153.6 kBaud a crystal makes with them, ascending.
int DataRateDivider(int index);
double DividerRate(double xtalMHz, int index);
std::vector<double> DataRateTable(double xtalMHz);
// The achievable rate nearest the entered one for a crystal (before the actual crystal's scaling).
double SnapFourWireDataRate(double xtalMHz, double rateKBaud);

// The 23-bit frequency word of a channel; `ifMHz` is 0 for a transmit channel.
std::uint32_t FourWireFreqWord(double rfMHz, double ifMHz, double xtalMHz, int dithering);

extern const std::span<const double> kFourWireCapacitors; // pF series, 0.1 .. 8200
extern const std::span<const double> kFourWireResistors;  // E12, 0.1 .. 8200

// Runs the whole calculation. `regs` holds the values kept by steps that leave a register
// unchanged (power out of the table, registers the transmitter does not calculate); `currentMa`
// the estimate kept the same way.
FourWireOutcome CalcFourWire(const FourWireSettings& s, FourWireRegs& regs, double currentMa);

// The value of MAIN for a mode and active frequency (the registers printout lists every mode).
std::uint32_t FourWireMain(FourWireChip chip, int mode, int rfSelect);
// The value of INTERFACE for the settings (its squelch bit depends on the mode).
std::uint32_t FourWireInterface(const FourWireSettings& s);

// Diagnose: RSSI (dBm), AFC and IF offset (kHz) from five samples of RSS, AFC and GAUSS_FILTER.
struct DiagnoseReading {
    double rssiDbm, afcKHz, ifOffsetKHz;
};
DiagnoseReading FourWireDiagnose(const FourWireSettings& s, std::span<const std::uint8_t, 5> rss,
                                 std::span<const std::uint8_t, 5> afc, std::span<const std::uint8_t, 5> gauss);

} // namespace vnt::old
