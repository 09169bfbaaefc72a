/*
 * Works out the Normal View's register block from the frequency text and the chosen power row, and
 * formats it for display. The frequency is checked first, and without a valid one no block is
 * produced. The power row is an index into one table that serves both the chip alone and the
 * extender, so the same row gives the same TXPOWER with a different dBm text. The record functions
 * pass saving and loading on to the shared 802.15.4 code.
 */
#include "plugins/ieee802154-soc2/core/calc/normalviewcalc.h"

#include "plugins/ieee802154-soc2/core/regtable/qx6593regtable.h"
#include "plugins/ieee802154/core/channel.h"

namespace vnt::qx6593 {

namespace {
// One TXPOWER list, two dBm columns: the chip alone and behind the QX7386.
constexpr std::array<PowerRow, kPowerRows> kPower = {{{"4", "21", 0xF5},
                                                      {"2", "20", 0xE5},
                                                      {"1", "19", 0xD5},
                                                      {"-1", "18", 0xC5},
                                                      {"-3", "17", 0xB5},
                                                      {"-4", "16", 0xA5},
                                                      {"-6", "14", 0x95},
                                                      {"-7", "13", 0x85},
                                                      {"-9", "11", 0x75},
                                                      {"-11", "9", 0x65},
                                                      {"-13", "6", 0x55},
                                                      {"-15", "4", 0x45},
                                                      {"-17", "1", 0x35},
                                                      {"-19", "0", 0x25},
                                                      {"-21", "-2", 0x15},
                                                      {"-23", "-4", 0x05}}};
constexpr std::uint8_t kFscal1 = 0x00;   // lower VCO current
constexpr std::uint8_t kAgcctrl1 = 0x15; // AGC reference level
constexpr std::uint8_t kTxfiltcfg = 0x09;
} // namespace

// The order must match the BLOCK_ indexes, with the radio registers first, because the code export
// walks the front of this array.
const std::array<std::uint16_t, kBlockSize> kBlockRegisters = {
    REG_FREQCTRL, REG_TXPOWER, REG_FSCAL1, REG_AGCCTRL1, REG_TXFILTCFG, SFR_P0, SFR_P0DIR, SFR_P1, SFR_P1DIR};

std::uint8_t FreqctrlOf(int mhz)
{
    // 0 marks a frequency outside the band.
    if (mhz < 2405 || mhz > 2480)
        return 0;
    // k is the channel number: 2440 MHz gives 35 / 5 + 11 = 18, and so 7 * 5 + 11 = 46. The
    // division drops remainders, so 2407 gives the same 11 as 2405.
    const int k = (mhz - 2405) / 5 + 11;
    return static_cast<std::uint8_t>((k - 11) * 5 + 11);
}

// A row number is a position in this table, so reordering it changes what a stored row means. Row
// 3 is 0xC5: -1 dBm alone, 18 dBm with the extender.
std::span<const PowerRow> PowerTable()
{
    return kPower;
}

const char* PowerText(bool extender, int row)
{
    if (row < 0 || row >= kPowerRows)
        return "";
    const PowerRow& r = kPower[static_cast<std::size_t>(row)];
    return extender ? r.dBmExtender : r.dBm;
}

int DefaultPowerRow(bool extender)
{
    // Row 1 is 20 dBm behind the extender, row 2 is 1 dBm for the chip alone.
    return extender ? 1 : 2;
}

NormalViewResult CalculateRegisters(const NormalViewInputs& in)
{
    NormalViewResult r;
    r.check = ieee802154::CheckFrequency(in.frequencyText, kFrequencyRange);
    if (!r.check.valid)
        return r;
    // A row outside the table, such as -1 for no selection, falls back to row 2, TXPOWER 0xD5.
    const int row = in.powerRow >= 0 && in.powerRow < kPowerRows ? in.powerRow : DefaultPowerRow(false);
    // Zeroed first, and the port entries stay 0 because only the radio entries are filled in
    // below.
    RegisterBlock b{};
    b[BLOCK_FREQCTRL] = FreqctrlOf(r.check.mhz);
    b[BLOCK_TXPOWER] = kPower[static_cast<std::size_t>(row)].txpower;
    b[BLOCK_FSCAL1] = kFscal1;
    b[BLOCK_AGCCTRL1] = kAgcctrl1;
    b[BLOCK_TXFILTCFG] = kTxfiltcfg;
    r.block = b;
    return r;
}

std::string RegisterText(const RegisterBlock& b, bool extender)
{
    // Only the low seven bits of FREQCTRL are shown; the block itself is not changed.
    std::string t =
        io::CFormat("FREQCTRL = 0x%02X\r\nTXPOWER = 0x%02X\r\nFSCAL1 = 0x%02X\r\nAGCCTRL1 = "
                    "0x%02X\r\nTXFILTCFG = 0x%02X\r\n",
                    b[BLOCK_FREQCTRL] & 0x7F, b[BLOCK_TXPOWER], b[BLOCK_FSCAL1], b[BLOCK_AGCCTRL1], b[BLOCK_TXFILTCFG]);
    if (extender)
        t += io::CFormat("P0 = 0x%02X\r\nP0DIR = 0x%02X\r\nP1 = 0x%02X\r\nP1DIR = 0x%02X\r\n", b[BLOCK_P0],
                         b[BLOCK_P0DIR], b[BLOCK_P1], b[BLOCK_P1DIR]);
    return t;
}

bool IsNotOwnRegister(std::uint32_t address)
{
    // The port registers count as own registers here, whether or not the extender is in use.
    for (std::uint16_t a : kBlockRegisters)
        if (a == address)
            return false;
    return true;
}

std::uint8_t ChannelNumber(int channelItem)
{
    const int channel = ieee802154::ChannelOfListItem(channelItem);
    // A list item without a channel comes back as 0 and is passed on as 0xFF.
    return channel == 0 ? 0xFF : static_cast<std::uint8_t>(channel);
}

io::Bytes Encode(const NormalViewRecord& r)
{
    return ieee802154::EncodeNormalViewRecord(r);
}

std::optional<NormalViewRecord> DecodeNormalViewRecord(const std::uint8_t* data, std::size_t size)
{
    return ieee802154::DecodeNormalViewRecord<NormalViewRecord>(data, size, kPowerRows);
}

} // namespace vnt::qx6593
