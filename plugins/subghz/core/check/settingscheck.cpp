/*
 * Checks a settings record against the limits of the reference chips and builds the text to show
 * for it. CheckReferenceSettings goes through RF frequency, data rate, crystal accuracy, crystal
 * frequency, filter bandwidth and channel; a failed check adds its message, colours its field and
 * the panel, and withdraws the register list. If the list was not withdrawn,
 * ListReferenceRegisters appends the calculated registers. Messages add up in the order of the
 * checks, so one result can report several errors.
 */
#include "plugins/subghz/core/check/settingscheck.h"

#include "platform/fileio.h"
#include "plugins/subghz/core/presets/presets.h"

using vnt::io::CFormat;

namespace vnt::rf {
namespace {

constexpr const char* kThreeRanges =
    "The selected RF frequency is not supported.\r\nThe frequency should be within the following ranges\r\n"
    "%.1f - %.1f MHz\r\n%.1f - %.1f MHz\r\n%.1f - %.1f MHz\r\n\r\n";

// Prints what in.state holds, so the calculation must have run before. The chip id decides the
// MDMCFG2 wording and whether FIFOTHR appears.
std::string ListReferenceRegisters(const SettingsCheckInput& in)
{
    const std::uint8_t* v = in.state.block.value;
    const std::uint8_t* pa = in.state.paTable;
    const std::uint32_t chip = in.chipId;
    const char* optimization = IsSensitivityPreset(in.closest, in.profile) ? "Sensitivity" : "Current";
    std::string s;
    // The low three bits of FREND0 select the PATABLE byte to show. For on-off keying without
    // ramping they are 1, so the power in entry 1 is shown and not the zero in entry 0.
    s += CFormat("PA value = 0x%02X\r\n   RF output power -> PATABLE\r\n", pa[v[reg::FREND0] & 0x07]);
    s += CFormat("FREQ2 = 0x%02X\r\n   RF Frequency -> FREQ[23:16]\r\n", v[reg::FREQ2]);
    s += CFormat("FREQ1 = 0x%02X\r\n   RF Frequency -> FREQ[15:8]\r\n", v[reg::FREQ1]);
    s += CFormat("FREQ0 = 0x%02X\r\n   RF Frequency -> FREQ[7:0]\r\n", v[reg::FREQ0]);
    s += CFormat("FSCTRL1 = 0x%02X\r\n   IF Frequency -> FREQ_IF[4:0] => %.2f kHz\r\n", v[reg::FSCTRL1],
                 in.state.actual.ifFrequency);
    s += CFormat("FSCTRL0 = 0x%02X\r\n   RF Frequency offset -> FREQOFF[7:0]\r\n", v[reg::FSCTRL0]);
    s += CFormat("MDMCFG4 = 0x%02X\r\n   Data rate (exponent) -> DRATE_E\r\n   Channel bandwidth (exponent) -> "
                 "CHANBW_E\r\n   Channel bandwidth (mantissa) -> CHANBW_M\r\n",
                 v[reg::MDMCFG4]);
    s += CFormat("MDMCFG3 = 0x%02X\r\n   Data rate (mantissa) -> DRATE_M\r\n", v[reg::MDMCFG3]);
    // Chip 0x7302 gets the optimization line at any rate, the others only near 250 kBaud. The test
    // is a window because a rate derived from registers need not be exact: 250 kBaud at 26 MHz
    // comes out as 249.939.
    if (chip == 0x7302)
        s += CFormat("MDMCFG2 = 0x%02X\r\n   Modulation -> MOD_FORMAT[2:0]\r\n   Manchester enable -> "
                     "MANCHESTER_EN\r\n   Optimization -> %s\r\n",
                     v[reg::MDMCFG2], optimization);
    else if (in.closest.dataRate >= 249.0 && in.closest.dataRate <= 251.0)
        s += CFormat("MDMCFG2 = 0x%02X\r\n   Modulation -> MOD_FORMAT[2:0]\r\n   Manchester enable -> "
                     "MANCHESTER_EN\r\n   Optimization ->%s\r\n",
                     v[reg::MDMCFG2], optimization);
    else
        s += CFormat("MDMCFG2 = 0x%02X\r\n   Modulation -> MOD_FORMAT[2:0]\r\n   Manchester enable -> "
                     "MANCHESTER_EN\r\n",
                     v[reg::MDMCFG2]);
    s += CFormat("MDMCFG1 = 0x%02X\r\n   Channel spacing (exponent) -> CHANSPC_E\r\n", v[reg::MDMCFG1]);
    s += CFormat("MDMCFG0 = 0x%02X\r\n   Channel spacing (mantissa) -> CHANSPC_M\r\n", v[reg::MDMCFG0]);
    s += CFormat("CHANNR = 0x%02X\r\n   Channel number -> CHAN\r\n", v[reg::CHANNR]);
    s += CFormat("DEVIATN = 0x%02X\r\n   Frequency dev. (exponent) -> DEVIATN_E\r\n   Frequency dev. (mantissa) -> "
                 "DEVIATN_M\r\n",
                 v[reg::DEVIATN]);
    s += CFormat("FREND0 = 0x%02X\r\n   RF output power -> PA_POWER\r\n", v[reg::FREND0]);
    const std::pair<const char*, int> plain[] = {
        {"FREND1", reg::FREND1},     {"MCSM0", reg::MCSM0},       {"FOCCFG", reg::FOCCFG},     {"BSCFG", reg::BSCFG},
        {"AGCCTRL2", reg::AGCCTRL2}, {"AGCCTRL1", reg::AGCCTRL1}, {"AGCCTRL0", reg::AGCCTRL0}, {"FSCAL3", reg::FSCAL3},
        {"FSCAL2", reg::FSCAL2},     {"FSCAL1", reg::FSCAL1},     {"FSCAL0", reg::FSCAL0},     {"FSTEST", reg::FSTEST},
        {"TEST2", reg::TEST2},       {"TEST1", reg::TEST1},       {"TEST0", reg::TEST0},
    };
    for (const auto& [name, index] : plain)
        s += CFormat("%s = 0x%02X\r\n", name, v[index]);
    if (chip == 0x8214 || chip == 0x8209 || chip == 0x8217)
        s += CFormat("FIFOTHR = 0x%02X\r\n", v[reg::FIFOTHR]);
    return s;
}

} // namespace

SettingsCheck CheckReferenceSettings(const SettingsCheckInput& in)
{
    SettingsCheck c;
    const CNormalViewSettings& record = in.closest;
    // Clears registerList, which the code below reads as the sign that no check has failed so far.
    // With a null field, the caller colours the field itself.
    auto error = [&c](CheckColour* field) {
        if (field != nullptr)
            *field = CheckColour::Error;
        c.panel = CheckColour::Error;
        c.registerList = false;
        c.warningHeader = true;
    };

    const bool qx8214 = in.chipId == 0x8214;
    // Three pairs of lower and upper edges in MHz. Chip 0x8214 reaches down to 387 and 779 where
    // the others have 400 and 800; case 0x8217 puts its own edge in place of the 400.
    const double b[6] = {300.0, 348.0, qx8214 ? 387.0 : 400.0, 464.0, qx8214 ? 779.0 : 800.0, 928.0};
    const double f = record.rfFrequency;
    auto within = [f](double lo, double hi) { return lo <= f && f <= hi; };
    switch (in.chipId) {
    case 0x7302:
        if (!within(2400.0, 2483.5)) {
            error(&c.rfFrequency);
            c.text += CFormat("The selected RF frequency is not supported:\r\nMin = %.1f MHz, Max = %.1f MHz\r\n\r\n",
                              2400.0, 2483.5);
        }
        break;
    case 0x8209:
        // The lower edges lie 0.1 MHz below those in the message, so 469.95 passes although the
        // text says 470.
        if (!within(469.9, 510.0) && !within(949.9, 960.0)) {
            error(&c.rfFrequency);
            c.text += CFormat("The selected RF frequency is not supported.\r\nThe frequency should be within the "
                              "following ranges\r\n%.1f - %.1f MHz\r\n%.1f - %.1f MHz\r\n\r\n",
                              470.0, 510.0, 950.0, 960.0);
        }
        break;
    case 0x8217:
        // The edge sits just below the 389.5 of the message because the frequency word is
        // truncated: 389.5 MHz at 26 MHz comes out as 389.4997 and still passes.
        if (!within(b[0], b[1]) && !within(389.499, b[3]) && !within(b[4], b[5])) {
            error(&c.rfFrequency);
            c.text += CFormat(kThreeRanges, b[0], b[1], 389.5, b[3], b[4], b[5]);
        }
        break;
    default:
        if (!within(b[0], b[1]) && !within(b[2], b[3]) && !within(b[4], b[5])) {
            error(&c.rfFrequency);
            c.text += CFormat(kThreeRanges, b[0], b[1], b[2], b[3], b[4], b[5]);
        }
        break;
    }

    // Data rate; above 250 kBaud most modulations lose a little sensitivity.
    const double r = record.dataRate;
    if (r < 0.0) {
        error(&c.dataRate);
        c.text += CFormat("The selected datarate is not supported:\r\nMin = %.1f kBaud, Max = %.1f kBaud\r\n\r\n", 0.0,
                          500.0);
    } else if (r > 505.0) {
        error(&c.dataRate);
        c.text += CFormat("The selected datarate is not supported:\r\nMin = %.1f kBaud, Max = %.1f kBAud\r\n\r\n", 0.0,
                          505.0);
    } else if (r > 250.0) {
        const int m = record.modulation;
        // Modulations 4, 6 and 7 get no note.
        if (m == 0 || m == 1 || m == 2 || m == 3 || m == 5) {
            c.dataRate = CheckColour::Caution;
            c.modulation = CheckColour::Caution;
            // An RF frequency error may already have coloured the panel, and a caution must not
            // replace that.
            if (c.registerList)
                c.panel = CheckColour::Caution;
            c.text += "Important note:\r\nThe selected datarate is expected to suffer from slightly degraded RF "
                      "sensitivity at this modulation.\r\n\r\n";
        }
    }

    if (record.xtalAccuracy < 0 || record.xtalAccuracy > 100) {
        error(&c.xtalAccuracy);
        c.text += CFormat("The selected xtal accuracy is not supported:\r\nMin = %d ppm, Max = %d ppm\r\n\r\n", 0, 100);
    }

    const double x = record.xtalFrequency;
    // Integer division makes this true for whole parts from -9 to 9, so the 2 of a 26 being typed
    // stops here, while 10 goes on to the range check. The return skips the bandwidth and channel
    // checks; colours and text from the checks above stay in the result.
    if (TruncToInt32(x) / 10 == 0) {
        // A crystal still being typed: only its range is shown, and the register list withdrawn.
        c.text += CFormat("Xtal frequency range:\r\nMin = %.1f MHz, Max = %.1f MHz\r\n\r\n", 26.0, 27.0);
        c.registerList = false;
        c.warningHeader = false;
        return c;
    }
    if (!(x >= 26.0 && x <= 27.0)) {
        c.xtal = CheckColour::Error;
        error(nullptr);
        c.text += CFormat("The selected xtal frequency is not supported:\r\nMin = %.1f MHz, Max = %.1f MHz\r\n\r\n",
                          26.0, 27.0);
    }
    const double bw = record.rxFilterBandwidth;
    if (bw < 50.0 || bw > 900.0) {
        error(&c.rxFilterBandwidth);
        c.text +=
            CFormat("The selected RX channel bandwidth is not supported:\r\nMin = %.1f kHz, Max = %.1f kHz\r\n\r\n",
                    50.0, 900.0);
    }
    if (record.channelNumber < 0 || record.channelNumber > 255) {
        error(&c.channel);
        c.text += CFormat("The selected channel number is not supported:\r\nMin = %d, Max = %d\r\n\r\n", 0, 255);
    }
    // Must stay after the last check, since a failure in any of them withdraws the list.
    if (c.registerList)
        c.text += ListReferenceRegisters(in);
    return c;
}

} // namespace vnt::rf
