/*
 * Compares the closest values of a Normal View record with fixed limits, some of which depend on
 * the chip, and gathers the findings as field colours, one panel colour and a text.
 * CheckTxSettings tests RF frequency, data rate, crystal accuracy, crystal frequency and channel
 * in that order, so the text lists its findings in the same order. An error withholds the register
 * list, while a caution only colours fields and may add a note. RegisterListing runs last, once
 * nothing has failed.
 */
#include "plugins/transmitter/core/check/txsettingscheck.h"

#include <cmath>

#include "platform/fileio.h"

namespace vnt::transmitter {
namespace {

namespace reg = vnt::rf::reg;
using vnt::io::CFormat;
using vnt::rf::CheckColour;

// Moves a colour up only, relying on the enumerators' numbers rising with severity. A caution
// found after an error therefore leaves the panel at error; reordering the enum would break this.
void Raise(CheckColour& c, CheckColour to)
{
    if (static_cast<int>(to) > static_cast<int>(c)) {
        c = to;
    }
}

// The block is indexed by the reg:: positions, not by chip addresses, so b[0x0D] would not be
// FREQ2.
std::string RegisterListing(const vnt::rf::RfCalcState& state)
{
    const std::uint8_t* b = state.block.value;
    // The low three bits of FREND0 select the PATABLE entry in use: 0x17 & 7 = 7 reads entry 7,
    // and the mask keeps the index within 0 to 7.
    std::string t =
        CFormat("PA value = 0x%02X\r\n   RF output power -> PATABLE\r\n", state.paTable[b[reg::FREND0] & 7]);
    t += CFormat("FREQ2 = 0x%02X\r\n   RF Frequency -> FREQ[23:16]\r\n", b[reg::FREQ2]);
    t += CFormat("FREQ1 = 0x%02X\r\n   RF Frequency -> FREQ[15:8]\r\n", b[reg::FREQ1]);
    t += CFormat("FREQ0 = 0x%02X\r\n   RF Frequency -> FREQ[7:0]\r\n", b[reg::FREQ0]);
    t += CFormat("MDMCFG4 = 0x%02X\r\n   Data rate (exponent) -> DRATE_E\r\n", b[reg::MDMCFG4]);
    t += CFormat("MDMCFG3 = 0x%02X\r\n   Data rate (mantissa) -> DRATE_M\r\n", b[reg::MDMCFG3]);
    t += CFormat("MDMCFG2 = 0x%02X\r\n   Modulation -> MOD_FORMAT[2:0]\r\n   Manchester enable -> MANCHESTER_EN\r\n",
                 b[reg::MDMCFG2]);
    t += CFormat("MDMCFG1 = 0x%02X\r\n   Channel spacing (exponent) -> CHANSPC_E\r\n", b[reg::MDMCFG1]);
    t += CFormat("MDMCFG0 = 0x%02X\r\n   Channel spacing (mantissa) -> CHANSPC_M\r\n", b[reg::MDMCFG0]);
    t += CFormat("CHANNR = 0x%02X\r\n   Channel number -> CHAN\r\n", b[reg::CHANNR]);
    t += CFormat("DEVIATN = 0x%02X\r\n   Frequency dev. (exponent) -> DEVIATN_E\r\n   Frequency dev. (mantissa) -> "
                 "DEVIATN_M\r\n",
                 b[reg::DEVIATN]);
    t += CFormat("FREND0 = 0x%02X\r\n   RF output power -> PA_POWER\r\n", b[reg::FREND0]);
    // These registers are listed by name and value alone, with no line about their fields.
    const struct {
        const char* name;
        int index;
    } rest[] = {{"MCSM0", reg::MCSM0},   {"FSCAL3", reg::FSCAL3}, {"FSCAL2", reg::FSCAL2},
                {"FSCAL1", reg::FSCAL1}, {"FSCAL0", reg::FSCAL0}, {"FSTEST", reg::FSTEST},
                {"TEST2", reg::TEST2},   {"TEST1", reg::TEST1},   {"TEST0", reg::TEST0}};
    for (const auto& r : rest) {
        t += CFormat("%s = 0x%02X\r\n", r.name, b[r.index]);
    }
    return t;
}

} // namespace

vnt::rf::SettingsCheck CheckTxSettings(const vnt::rf::SettingsCheckInput& in)
{
    const std::uint32_t chipId = in.chipId;
    const CNormalViewSettings& s = in.closest;
    vnt::rf::SettingsCheck c;
    bool ok = true;
    // Records a failure without returning, so one pass can report several bad fields. Clearing ok
    // is what later withholds the listing; cautions leave it set.
    auto error = [&](CheckColour& field, const std::string& text) {
        field = CheckColour::Error;
        Raise(c.panel, CheckColour::Error);
        c.text += text;
        ok = false;
    };
    auto unsupported = [](double lo, double hi) {
        return CFormat("The selected RF frequency is not supported:\r\nMin = %.1f MHz, Max = %.1f MHz\r\n\r\n", lo, hi);
    };

    const double f = s.rfFrequency;
    if (chipId == 0x7372) {
        // Both limits are allowed values. 2399.9 MHz is only coloured as a caution, without text,
        // and 2400 MHz passes plainly.
        if (f < 2112.0 || f > 2500.0) {
            error(c.rfFrequency, unsupported(2112.0, 2500.0));
        } else if (f < 2400.0) {
            c.rfFrequency = CheckColour::Caution;
            Raise(c.panel, CheckColour::Caution);
        }
    } else if (chipId == 0x8257) {
        // The comparisons for the two gaps are strict: 330 MHz gets the caution and its text,
        // while 321 and 338 MHz pass.
        if (f < 291.0 || f > 428.0) {
            error(c.rfFrequency, unsupported(291.0, 428.0));
        } else if ((f > 321.0 && f < 338.0) || (f > 373.0 && f < 389.5)) {
            c.rfFrequency = CheckColour::Caution;
            Raise(c.panel, CheckColour::Caution);
            c.text += "The selected RF frequency is outside the recomended values:\r\nMin = 292 MHz, Max = 321 "
                      "MHz\r\nMin = 338 MHz, Max = 373 MHz\r\nMin = 389.5 MHz, Max = 428 MHz\r\n\r\n";
        }
    } else {
        if (f < 300.0 || f > 1000.0) {
            error(c.rfFrequency, unsupported(300.0, 1000.0));
        } else if (f > 950.0) {
            c.rfFrequency = CheckColour::Caution;
            Raise(c.panel, CheckColour::Caution);
        }
    }

    const double dr = s.dataRate;
    if (dr < 0.0 || dr > 505.0) {
        error(c.dataRate,
              CFormat("The selected datarate is not supported:\r\nMin = %.1f kBaud, Max = %.1f kbps\r\n\r\n", 0.0,
                      505.0));
    } else if (dr > 250.0) {
        // Only rates above 250 and up to 505 get here, so 250 itself draws no note. Modulation 7,
        // the MSK of the presets, is not in the list and stays uncoloured even at 500.
        const int m = s.modulation;
        if (m == 0 || m == 1 || m == 2 || m == 3 || m == 5) {
            c.dataRate = CheckColour::Caution;
            c.modulation = CheckColour::Caution;
            Raise(c.panel, CheckColour::Caution);
            c.text += "Important note:\r\nThe selected datarate is expected to suffer from slightly degraded RF "
                      "sensitivity at this modulation.\r\n\r\n";
        }
    }

    if (s.xtalAccuracy < 0 || s.xtalAccuracy > 100) {
        error(c.xtalAccuracy,
              CFormat("The selected xtal accuracy is not supported:\r\nMin = %d ppm, Max = %d ppm\r\n\r\n", 0, 100));
    }

    // A crystal still being typed: only its range is shown, and no register list is offered.
    if (!std::isfinite(s.xtalFrequency) || std::fabs(std::trunc(s.xtalFrequency)) < 10.0) {
        // The cut-off works on the whole part: 9.99 truncates to 9 and ends here, while 10.0 goes
        // on to the range check below and is reported as an error. Text and colours gathered so
        // far are kept.
        c.text += CFormat("Xtal frequency range:\r\nMin = %.1f MHz, Max = %.1f MHz\r\n\r\n", 26.0, 27.0);
        c.registerList = false;
        return c;
    }
    if (s.xtalFrequency < 26.0 || s.xtalFrequency > 27.0) {
        error(c.xtal, CFormat("The selected xtal frequency is not supported:\r\nMin = %.1f MHz, Max = %.1f MHz\r\n\r\n",
                              26.0, 27.0));
    }

    if (s.channelNumber < 0 || s.channelNumber > 255) {
        error(c.channel,
              CFormat("The selected channel number is not supported:\r\nMin = %d, Max = %d\r\n\r\n", 0, 255));
    }

    // The header is put in front only now, after the last check, so it stands once above all the
    // findings.
    if (!ok) {
        c.registerList = false;
        c.warningHeader = true;
        c.text = "WARNING:\r\n\r\n" + c.text;
        return c;
    }
    c.text += RegisterListing(in.state);
    return c;
}

} // namespace vnt::transmitter
