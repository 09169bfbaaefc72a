/*
 * Turns the frequency text, the power row and the extender options into a list of register values,
 * and that list into display text. Values are stored by LIST_ index, and kListRegisters translates
 * an index into the chip's address. CalculateRegisters checks the frequency first and fills the
 * list only if it is valid. The extender choice selects the power table, several register values
 * and which registers count as the view's own, so callers must pass the same choice throughout.
 */
#include "plugins/ieee802154-transceiver2/core/calc/normalviewcalc.h"

#include <algorithm>

#include "plugins/ieee802154/core/channel.h"
#include "plugins/ieee802154/core/packetcheck.h"

namespace vnt::qx6592 {

namespace {

// Rows are addressed by position, and DefaultPowerRow relies on it: row 4 is 0 dBm here. Inserting
// or reordering rows changes what a stored position means.
constexpr std::array<PowerRow, 9> kPowerNoExtender = {{{"5", 0xF7},
                                                       {"3", 0xF2},
                                                       {"2", 0xAB},
                                                       {"1", 0x13},
                                                       {"0", 0x32},
                                                       {"-2", 0x81},
                                                       {"-4", 0x88},
                                                       {"-7", 0x2C},
                                                       {"-18", 0x03}}};
// The same position means another power here: row 2 is 16 dBm, against 2 dBm without the extender.
// Rows 7 and 8 do not exist in this table.
constexpr std::array<PowerRow, 7> kPowerQx7386 = {
    {{"19", 0xFF}, {"17", 0xF9}, {"16", 0xF0}, {"14", 0xA0}, {"10", 0x2C}, {"-1", 0x03}, {"-8", 0x01}}};

// The values that do not depend on the inputs, and the extender's five with and without it.
struct FixedValue {
    int index;
    std::uint8_t value;
};
// These nine, the five extender values, FREQCTRL, TXPOWER and GPIOCTRL3 make up the 17 entries of
// the list. A new list entry needs a source in CalculateRegisters too.
constexpr std::array<FixedValue, 9> kFixedValues = {{{LIST_MDMCTRL1, 0x14},
                                                     {LIST_MDMCTRL0, 0x85},
                                                     {LIST_RXCTRL, 0x3F},
                                                     {LIST_FSCTRL, 0x5A},
                                                     {LIST_FSCAL1, 0x03},
                                                     {LIST_ADCTEST0, 0x10},
                                                     {LIST_ADCTEST1, 0x0E},
                                                     {LIST_ADCTEST2, 0x03},
                                                     {LIST_EXTCLOCK, 0x00}}};
struct ExtenderValue {
    int index;
    std::uint8_t with, without;
};
// Not the same five that RegisterText adds for the extender: AGCCTRL1 is printed in both cases,
// and GPIOCTRL3 is set apart because it has three possible values.
constexpr std::array<ExtenderValue, 5> kExtenderValues = {{{LIST_AGCCTRL1, 0x16, 0x11},
                                                           {LIST_GPIOCTRL4, 0x46, 0x2A},
                                                           {LIST_GPIOCTRL5, 0x47, 0x90},
                                                           {LIST_GPIOPOLARITY, 0x0F, 0x00},
                                                           {LIST_TXCTRL, 0xC1, 0x91}}};
constexpr std::uint8_t kGpioctrl3HighGain = 0x7F;
constexpr std::uint8_t kGpioctrl3LowGain = 0x7E;
constexpr std::uint8_t kGpioctrl3Plain = 0x29;

} // namespace

// Each position is a LIST_ index, so the order must stay in step with those constants.
const std::array<std::uint8_t, kListSize> kListRegisters = {0x2E, 0x30, 0x47, 0x46, 0x4A, 0x4C, 0x4F, 0x53, 0x56,
                                                            0x57, 0x58, 0x44, 0x23, 0x24, 0x25, 0x26, 0x31};

// The span refers to a constant table with static lifetime, so callers may keep it.
std::span<const PowerRow> PowerTable(bool extender)
{
    if (extender)
        return kPowerQx7386;
    return kPowerNoExtender;
}

int DefaultPowerRow(bool extender)
{
    // Row 1 is 17 dBm in the extender's table; row 4 is 0 dBm in the other.
    return extender ? 1 : 4;
}

int PowerRowInUse(bool extender, int position)
{
    const int rows = static_cast<int>(PowerTable(extender).size());
    // A position outside the current table falls back to the default. Row 8 is -18 dBm without the
    // extender, but with it only rows 0 to 6 exist, so row 1 is used; -1 for no selection falls
    // back too.
    return position >= 0 && position < rows ? position : DefaultPowerRow(extender);
}

NormalViewResult CalculateRegisters(const NormalViewInputs& in)
{
    NormalViewResult r;
    const ieee802154::FrequencyCheck check = ieee802154::CheckFrequency(
        in.frequencyText, {kMinFrequency, kMaxFrequency, kFirstGridFrequency, kLastGridFrequency});
    // Copied before the validity test, so that a refused frequency still brings its colours,
    // warning and hint to the caller. The list is not filled in that case.
    r.channelItem = check.channelItem;
    r.frequencyColour = check.frequencyColour;
    r.channelColour = check.channelColour;
    r.registerBoxWarning = check.registerBoxWarning;
    r.hint = check.hint;
    if (!check.valid)
        return r;
    r.valid = true;
    // For 2405 MHz the word is 2405 - 2394 = 11, or 0x0B. The check above keeps the difference
    // from going negative.
    const int f = check.mhz;
    // The register's own definition: the frequency is 2394 MHz plus FREQ.
    r.list[LIST_FREQCTRL] = static_cast<std::uint8_t>(f - kMinFrequency);
    // PowerRowInUse brings the row into range first, since indexing a span is not checked.
    r.list[LIST_TXPOWER] =
        PowerTable(in.extender)[static_cast<std::size_t>(PowerRowInUse(in.extender, in.powerRow))].txpower;
    for (const FixedValue& v : kFixedValues)
        r.list[static_cast<std::size_t>(v.index)] = v.value;
    for (const ExtenderValue& v : kExtenderValues)
        r.list[static_cast<std::size_t>(v.index)] = in.extender ? v.with : v.without;
    // The gain choice counts only with the extender; without it the plain value is used whatever
    // highGain says.
    r.list[LIST_GPIOCTRL3] = in.extender ? (in.highGain ? kGpioctrl3HighGain : kGpioctrl3LowGain) : kGpioctrl3Plain;
    return r;
}

std::string RegisterText(const RegisterList& list, bool extender)
{
    std::string t;
    // The mask limits the shown value to the seven bits of FREQ[6:0].
    t += io::CFormat("FREQCTRL = 0x%02X\r\n   RF frequency control word -> FREQ[6:0]\r\n", list[LIST_FREQCTRL] & 0x7F);
    t += io::CFormat("TXPOWER = 0x%02X\r\n   PA Power control -> PA_POWER[7:0]\r\n", list[LIST_TXPOWER]);
    t += io::CFormat(
        "MDMCTRL0 = 0x%02X\r\n   Zeros before synch - > DEM_NUM_ZEROS[7:6]\r\n   Average mode -> "
        "DEMOD_AVG_MODE[5]\r\n   Preamble length -> PREAMBLE_LENGTH[4:1]\r\n   TX Filter -> TX_FILTER[0]\r\n",
        list[LIST_MDMCTRL0]);
    t += io::CFormat("MDMCTRL1 = 0x%02X\r\n   Threshold usage - > COR_THR_SFD[5]\r\n   Correlation threshold value -> "
                     "CORR_THR[4:0]\r\n",
                     list[LIST_MDMCTRL1]);
    t += io::CFormat("RXCTRL = 0x%02X\r\n", list[LIST_RXCTRL]);
    t += io::CFormat("FSCTRL = 0x%02X\r\n", list[LIST_FSCTRL]);
    t += io::CFormat("FSCAL1 = 0x%02X\r\n", list[LIST_FSCAL1]);
    t += io::CFormat("AGCCTRL1 = 0x%02X\r\n   Target value AGC -> AGC_REF[5:0]\r\n", list[LIST_AGCCTRL1]);
    t += io::CFormat("ADCTEST0 = 0x%02X\r\n", list[LIST_ADCTEST0]);
    t += io::CFormat("ADCTEST1 = 0x%02X\r\n", list[LIST_ADCTEST1]);
    t += io::CFormat("ADCTEST2 = 0x%02X\r\n", list[LIST_ADCTEST2]);
    t += io::CFormat("EXTCLOCK = 0x%02X\r\n", list[LIST_EXTCLOCK]);
    // Without the extender these five still hold values in the list but are left out of the text.
    if (extender) {
        t += io::CFormat("GPIOCTRL3 = 0x%02X\r\n", list[LIST_GPIOCTRL3]);
        t += io::CFormat("GPIOCTRL4 = 0x%02X\r\n", list[LIST_GPIOCTRL4]);
        t += io::CFormat("GPIOCTRL5 = 0x%02X\r\n", list[LIST_GPIOCTRL5]);
        t += io::CFormat("GPIOPOLARITY = 0x%02X\r\n", list[LIST_GPIOPOLARITY]);
        t += io::CFormat("TXCTRL = 0x%02X\r\n", list[LIST_TXCTRL]);
    }
    return t;
}

bool IsNotOwnRegister(bool extender, std::uint32_t address)
{
    // The unused entries of the 32-entry owner list are zero.
    if (address == 0)
        return false;
    for (int i : kFixedWriteOrder)
        if (kListRegisters[static_cast<std::size_t>(i)] == address)
            return false;
    // Without the extender its registers count as foreign, just like an address the view never
    // writes.
    if (extender)
        for (int i : kExtenderWriteOrder)
            if (kListRegisters[static_cast<std::size_t>(i)] == address)
                return false;
    return true;
}

std::uint8_t ChannelCode(int channelItem)
{
    const int channel = ieee802154::ChannelOfListItem(channelItem);
    // Channel 0 stands for no channel and becomes 0xFF; channel 11 becomes 0x0B.
    return channel == 0 ? 0xFF : static_cast<std::uint8_t>(channel);
}

io::Bytes Encode(const NormalViewRecord& r)
{
    return ieee802154::EncodeNormalViewRecord(r);
}

std::optional<NormalViewRecord> DecodeNormalViewRecord(const std::uint8_t* data, std::size_t size)
{
    // The row limit comes from the table without the extender, the longer one with nine rows. A
    // row that is too high for the extender's seven is dealt with later by PowerRowInUse.
    return ieee802154::DecodeNormalViewRecord<NormalViewRecord>(data, size, static_cast<int>(PowerTable(false).size()));
}

} // namespace vnt::qx6592
