/*
 * Judges a set of radio settings against the chip's limits and builds the text, field colours and
 * flags that report the result. The checks run in a fixed order, from RF frequency to channel
 * number, each adding its message to the same text, so several problems can be reported together.
 * Limits are tested on the closest settings, while the register listing is taken from the computed
 * register state. That listing comes last, and only if no check has withdrawn it; a crystal value
 * still being typed ends the run early.
 */
#include "plugins/radio-soc/core/check/socsettingscheck.h"

#include "platform/fileio.h"
#include "plugins/radio-soc/core/profile/socprofiles.h"
#include "plugins/radio-soc/core/regtable/regtable.h"

using vnt::io::CFormat;
using namespace vnt::rf;

namespace vnt::radiosoc {
namespace {

// Registers named in the first part carry the setting that drives them; those in the table further
// down are printed with name and value alone.
std::string ListRegisters(const SettingsCheckInput& in)
{
    const std::uint8_t* v = in.state.block.value;
    std::string s;
    // The low three bits of FREND0 select the power table entry, so the index stays within 0 to 7:
    // a value of 0x17 prints entry 7.
    s += CFormat("PA value = 0x%02X\r\n   RF output power -> PATABLE\r\n", in.state.paTable[v[reg::FREND0] & 0x07]);
    // The three FREQ registers are one 24-bit word, high byte first: 0x10, 0xB1 and 0x3B together
    // stand for 0x10B13B.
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
    s += CFormat("MDMCFG2 = 0x%02X\r\n   Modulation -> MOD_FORMAT[2:0]\r\n   Manchester enable -> "
                 "MANCHESTER_EN\r\n   Optimization -> %s\r\n",
                 v[reg::MDMCFG2], "-");
    s += CFormat("MDMCFG1 = 0x%02X\r\n   Channel spacing (exponent) -> CHANSPC_E\r\n", v[reg::MDMCFG1]);
    s += CFormat("MDMCFG0 = 0x%02X\r\n   Channel spacing (mantissa) -> CHANSPC_M\r\n", v[reg::MDMCFG0]);
    s += CFormat("CHANNR = 0x%02X\r\n   Channel number -> CHAN\r\n", v[reg::CHANNR]);
    s += CFormat("DEVIATN = 0x%02X\r\n   Frequency dev. (exponent) -> DEVIATN_E\r\n   Frequency dev. (mantissa) -> "
                 "DEVIATN_M\r\n",
                 v[reg::DEVIATN]);
    s += CFormat("FREND0 = 0x%02X\r\n   RF output power -> PA_POWER\r\n", v[reg::FREND0]);
    // The numbers are indexes into the register block, not register values.
    const std::pair<const char*, int> plain[] = {
        {"FREND1", reg::FREND1},     {"MCSM0", reg::MCSM0},       {"FOCCFG", reg::FOCCFG},     {"BSCFG", reg::BSCFG},
        {"AGCCTRL2", reg::AGCCTRL2}, {"AGCCTRL1", reg::AGCCTRL1}, {"AGCCTRL0", reg::AGCCTRL0}, {"FSCAL3", reg::FSCAL3},
        {"FSCAL2", reg::FSCAL2},     {"FSCAL1", reg::FSCAL1},     {"FSCAL0", reg::FSCAL0},     {"TEST2", reg::TEST2},
        {"TEST1", reg::TEST1},       {"TEST0", reg::TEST0},
    };
    for (const auto& [name, index] : plain)
        s += CFormat("%s = 0x%02X\r\n", name, v[index]);
    return s;
}

} // namespace

SettingsCheck CheckSocSettings(const SettingsCheckInput& in)
{
    SettingsCheck c;
    const CNormalViewSettings& record = in.closest;
    // Shared by the failing checks: besides the colours it withdraws the register list, which no
    // later check turns back on. A null field colours the panel alone, for the crystal checks that
    // set their own field.
    auto error = [&c](CheckColour* field) {
        if (field != nullptr)
            *field = CheckColour::Error;
        c.panel = CheckColour::Error;
        c.registerList = false;
        c.warningHeader = true;
    };
    const std::uint32_t chip = in.chipId;
    const bool ghz = Is24GHz(chip);

    const double f = record.rfFrequency;
    if (ghz) {
        // Two nested ranges, both with their ends included: 2290 is an error, 2390 a caution, and
        // 2450 passes without a message.
        if (f < 2300.0 || f > 2800.0) {
            error(&c.rfFrequency);
            c.text += CFormat("The selected RF frequency is not supported:\r\nMin = %.1f MHz, Max = %.1f MHz\r\n\r\n",
                              2300.0, 2800.0);
        } else if (f < 2400.0 || f > 2483.5) {
            // A caution leaves the register list in place, because the setting can still be used.
            c.rfFrequency = CheckColour::Caution;
            c.panel = CheckColour::Caution;
            c.text += CFormat("Warning:\r\n\r\nThe selected RF frequency is outside the charachterized frequency "
                              "band:\r\nMin = %.1f MHz, Max = %.1f MHz\r\n\r\n",
                              2400.0, 2483.5);
        }
    } else if (f < 300.0 || (f > 348.0 && f < 391.0) || (f > 464.0 && f < 782.0) || f > 928.0 || f != f) {
        // Reached in the gaps between the three bands as well as outside them: 350 fails, while
        // 348 and 433.9 pass. NaN compares false with every limit, so the f != f test is what
        // catches it.
        error(&c.rfFrequency);
        c.text += CFormat("The selected RF frequency is not supported.\r\nThe frequency should be within the following "
                          "ranges\r\n%.1f - %.1f MHz\r\n%.1f - %.1f MHz\r\n%.1f - %.1f MHz\r\n\r\n",
                          300.0, 348.0, 391.0, 464.0, 782.0, 928.0);
    }

    const double r = record.dataRate;
    // Both ends are allowed, so 0 and 505 pass.
    if (r < 0.0 || r > 505.0) {
        error(&c.dataRate);
        c.text +=
            CFormat("The selected datarate is not supported:\r\nMin = %.1f kBaud, Max = %.1f kbps\r\n\r\n", 0.0, 505.0);
    } else if (r > 250.0) {
        const int m = record.modulation;
        // The note depends on both values: 300 with modulation 1 gets it, 300 with modulation 4
        // does not, and exactly 250 never does. Both fields are coloured because changing either
        // one can clear it.
        if (m == 0 || m == 1 || m == 2 || m == 3 || m == 5) {
            c.dataRate = CheckColour::Caution;
            c.modulation = CheckColour::Caution;
            c.panel = CheckColour::Caution;
            c.text += "Important note:\r\nThe selected datarate is expected to suffer from slightly degraded RF "
                      "sensitivity at this modulation.\r\n\r\n";
        }
    }

    if (record.xtalAccuracy < 0 || record.xtalAccuracy > 100) {
        error(&c.xtalAccuracy);
        c.text += CFormat("The selected xtal accuracy is not supported:\r\nMin = %d ppm, Max = %d ppm\r\n\r\n", 0, 100);
    }

    // The crystal: the entered frequency, the radio's reference (24 MHz) on the chips with USB.
    const double x = record.xtalFrequency;
    // The lower crystal limit depends on the band; the upper limit of 27 is shared.
    const double low = ghz ? 24.0 : 26.0;
    // Integer division makes this true for anything between -10 and 10: the 2 typed on the way to
    // 26 gives 2 / 10 = 0, while 26 gives 2.
    if (TruncToInt32(x) / 10 == 0) {
        // Still being typed: only the crystal's range is shown, and the register list withdrawn.
        if (HasUsb(chip))
            c.text += CFormat("Xtal frequency: %.1f", 48.0);
        else
            c.text += CFormat("Xtal frequency range:\r\nMin = %.1f MHz, Max = %.1f MHz\r\n\r\n", low, 27.0);
        c.registerList = false;
        // An unfinished entry is not presented as a warning. Messages from the earlier checks stay
        // in the text, but bandwidth and channel are not looked at.
        c.warningHeader = false;
        return c;
    }
    if (HasUsb(chip)) {
        // An exact comparison works here because 24 has an exact binary form. The text names 48
        // MHz, while the value compared is the radio's reference.
        if (x != 24.0) {
            c.xtal = CheckColour::Error;
            error(nullptr);
            c.text += CFormat("The selected xtal frequency is not supported:\r\nSupported Xtal frequency %.1f", 48.0);
        }
    } else if (x < low || x > 27.0 || x != x) {
        // Values below 10 have already returned, so this catches finished entries such as 23 or
        // 28. The x != x test is for NaN, which neither limit would stop.
        c.xtal = CheckColour::Error;
        error(nullptr);
        c.text += CFormat("The selected xtal frequency is not supported:\r\nMin = %.1f MHz, Max = %.1f MHz\r\n\r\n",
                          low, 27.0);
    } else if (ghz && x < 26.0) {
        // Left for 2.4 GHz chips without USB at 24 up to, but not including, 26 MHz: a permitted
        // value with a narrower temperature range, so the register list remains.
        c.xtal = CheckColour::Note;
        // A panel that already shows an error keeps that colour.
        if (c.panel != CheckColour::Error)
            c.panel = CheckColour::Note;
        // The literal is split after \xB0 because C is a hexadecimal digit and would otherwise be
        // read as part of the escape. The degree sign is a single byte, so the text is not UTF-8.
        c.text += "The selected x-tal frequency will limit the QX7318Fx operating conditions.\r\nFor operation in the "
                  "range 24 - 26 MHz, minimum operating ambient temperature will be limited to 0\xB0"
                  "C (-40\xB0"
                  "C for x-tal frequensies in the range 26 - 27 MHz)\r\n\r\n";
    }

    const double bw = record.rxFilterBandwidth;
    // Both limits are accepted values: 50 and 900 pass, 49.9 does not.
    if (bw < 50.0 || bw > 900.0) {
        error(&c.rxFilterBandwidth);
        c.text +=
            CFormat("The selected RX channel bandwidth is not supported:\r\nMin = %.1f kHz, Max = %.1f kHz\r\n\r\n",
                    50.0, 900.0);
    }
    // The range is what the one-byte CHANNR register can hold.
    if (record.channelNumber < 0 || record.channelNumber > 255) {
        error(&c.channel);
        c.text += CFormat("The selected channel number is not supported:\r\nMin = %d, Max = %d\r\n\r\n", 0, 255);
    }
    // Any error above has cleared the flag, so registers are not listed for settings that were
    // rejected; cautions and notes still get the list after their messages.
    if (c.registerList)
        c.text += ListRegisters(in);
    return c;
}

} // namespace vnt::radiosoc
