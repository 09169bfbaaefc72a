/*
 * Turns the user's inputs (frequency text, list items, test mode) into register values, preview
 * texts and ordered write lists, and turns status words read back into display text.
 * CalculateNormalView yields the FSCTRL and TXCTRL words that the TX start lists and the packet TX
 * preview take as arguments; the packet RX start takes FSCTRL alone. The start lists must be sent
 * in order, because they open with a chip reset unless manual init is chosen. Nothing is kept
 * between calls.
 */
#include "plugins/ieee802154-transceiver/core/calc/qx6559calc.h"

#include "platform/fileio.h"
#include "plugins/ieee802154-transceiver/core/regtable/qx6559regtable.h"
#include "plugins/ieee802154/core/channel.h"
#include "plugins/ieee802154/core/packetcheck.h"

namespace vnt::qx6559 {

using io::CFormat;

std::uint16_t TxctrlForPower(int item)
{
    // Item -1 falls back to row 0 and gives 0xA0FF; item 3 gives 0xA0F3, whose low five bits are
    // PA level 19.
    return kTxctrlByPower[static_cast<std::size_t>(item >= 0 && item < kPowerSteps ? item : 0)];
}

float OutputPowerDbm(int item)
{
    // The fallback must match TxctrlForPower, so that the dBm shown belongs to the word written:
    // item 4 is -7 dBm with 0xA0EF.
    return kOutputPowerDbm[static_cast<std::size_t>(item >= 0 && item < kPowerSteps ? item : 0)];
}

NormalViewResult CalculateNormalView(std::string_view frequencyText, int powerItem)
{
    NormalViewResult r;
    // The numbers are filled in before any check, so a rejected result still carries an fsctrl and
    // a txctrl; callers have to look at valid first.
    r.frequency = ieee802154::LeadingDecimal(frequencyText);
    r.fsctrl = ieee802154::FsctrlForFrequency(r.frequency);
    r.txctrl = TxctrlForPower(powerItem);
    // Text of another length, such as a half-typed "240", gets the hint but keeps the normal
    // colour. The rejected colour is for four characters out of range, such as "2600".
    if (frequencyText.size() != 4) {
        r.hint = CFormat("RF frequency: 4 digits, Min=%d, Max=%d", kMinFrequency, kMaxFrequency);
        return r;
    }
    if (r.frequency < kMinFrequency || r.frequency > kMaxFrequency) {
        r.inputColour = InputColour::Rejected;
        r.hint = CFormat("RF frequency: Min=%d, Max=%d", kMinFrequency, kMaxFrequency);
        return r;
    }
    r.valid = true;
    // Both limits are valid frequencies. One that is no 802.15.4 channel, such as 2400 below
    // channel 11 at 2405, stays valid too: channelItem keeps 0 and the colours warn.
    const int channel = ieee802154::ChannelOfFrequency(r.frequency);
    if (channel != 0) {
        r.channelItem = ieee802154::ChannelListItem(channel);
    } else {
        r.inputColour = InputColour::Warning;
        r.registerBoxWarning = true;
    }
    return r;
}

std::string NormalViewRegisterText(std::uint16_t fsctrl, std::uint16_t txctrl)
{
    // The low ten bits are FREQ and the low five PA_LEVEL: 0x4165 shows 357, 0xA0FF shows 31.
    return CFormat("FSCTRL = 0x%04X\r\n   RF frequency -> FREQ = %d\r\n", fsctrl, fsctrl & 0x3FF) +
           CFormat("TXCTRL = 0x%04X\r\n  RF Output power -> PA_LEVEL = %d\r\n", txctrl, txctrl & 31);
}

std::string ChannelItemFrequencyText(int item)
{
    // Width four matches the text length that CalculateNormalView demands.
    return CFormat("%4d", ieee802154::ChannelFrequencyMhz(ieee802154::ChannelOfListItem(item)));
}

std::optional<TxTestModeValues> TxTestModeRegisters(int mode)
{
    // 0x000C sets TX_MODE to 3, endless random data, in both modes. 0x1800 gives DAC_SRC 1,
    // DAC_I_O 32 and DAC_Q_O 0, so fixed DAC values replace the modulated signal; 0x0000 leaves
    // the DACs on the modulator.
    switch (mode) {
    case 0: return TxTestModeValues{0x000C, 0x1800};
    case 1: return TxTestModeValues{0x000C, 0x0000};
    default: return std::nullopt;
    }
}

std::string TxTestModePreview(int mode, TxTestModeValues v)
{
    // The fields are decoded from the values passed in, while the mode decides just which DACTST
    // lines appear.
    std::string text =
        CFormat("MDMCTRL1 = 0x%04X\r\n   TX mode -> TX_MODE = %d\r\n", v.mdmctrl1, (v.mdmctrl1 >> 2) & 3);
    if (mode == 0) {
        text +=
            CFormat("DACTST = 0x%04X\r\n   Unmodulated carrier -> DAC_SRC = %d\r\n", v.dactst, (v.dactst >> 12) & 7);
        text += CFormat("                                    -> DAC_I_O = %d\r\n", (v.dactst >> 6) & 0x3F);
        text += CFormat("                                    -> DAC_Q_O = %d\r\n", v.dactst & 0x3F);
    } else if (mode == 1) {
        text += CFormat("DACTST = 0x%04X\r\n   Modulated spectrum -> DAC_SRC = %d\r\n", v.dactst, (v.dactst >> 12) & 7);
    }
    return text;
}

namespace {
// A packet test with "Manual init" runs on the registers the user wrote, which a reset would clear:
// it only starts the oscillator.
void AppendResetAndOscillator(std::vector<RegisterWrite>& writes, bool reset = true)
{
    if (reset) {
        writes.push_back({REG_MAIN, kMainResetAll});
        writes.push_back({REG_MAIN, kMainRunAll});
    }
    writes.push_back({STROBE_SXOSCON, 0});
}
} // namespace

std::vector<RegisterWrite> TxTestModeStartWrites(std::uint16_t fsctrl, std::uint16_t txctrl, TxTestModeValues values)
{
    std::vector<RegisterWrite> writes;
    // The reset has to come first, since it would wipe the four settings written after it.
    AppendResetAndOscillator(writes);
    writes.push_back({REG_FSCTRL, fsctrl});
    writes.push_back({REG_TXCTRL, txctrl});
    writes.push_back({REG_MDMCTRL1, values.mdmctrl1});
    writes.push_back({REG_DACTST, values.dactst});
    return writes;
}

std::string PacketRxPreview(std::uint16_t m0, std::uint16_t m1)
{
    // 0x02E2 decodes to CCA_HYST 2, CCA_MODE 3, AUTOCRC 1 and PREAMBLE_LENGTH 2, with the rest 0;
    // 0x0500 gives CORR_THR 20.
    std::string t = CFormat("MDMCTRL0 = 0x%04X\r\n", m0);
    t += CFormat("  -> PAN_COORDINATOR = %d\r\n", (m0 >> 12) & 1);
    t += CFormat("  -> ADR_DECODE = %d\r\n", (m0 >> 11) & 1);
    t += CFormat("  -> CCA_HYST = %d\r\n", (m0 >> 8) & 7);
    t += CFormat("  -> CCA_MODE = %d\r\n", (m0 >> 6) & 3);
    t += CFormat("  -> AUTOCRC = %d\r\n", (m0 >> 5) & 1);
    t += CFormat("  -> AUTOACK = %d\r\n", (m0 >> 4) & 1);
    t += CFormat("  -> PREAMBLE_LENGTH = %d\r\n", m0 & 0xF);
    t += CFormat("MDMCTRL1 = 0x%04X\r\n", m1);
    t += CFormat("  -> CORR_THR = %d\r\n", (m1 >> 6) & 0x1F);
    t += CFormat("  -> DEMOD_AVG_MODE = %d\r\n", (m1 >> 5) & 1);
    t += CFormat("  -> MODULATION_MODE = %d\r\n", (m1 >> 4) & 1);
    t += CFormat("  -> TX_MODE = %d\r\n", (m1 >> 2) & 3);
    return t;
}

std::string PacketTxPreview(std::uint16_t fsctrl, std::uint16_t txctrl)
{
    return NormalViewRegisterText(fsctrl, txctrl) +
           "\r\nNote:\r\nit is possible to apply same register values for Packet TX as for Packet RX.\r\nHowever, "
           "Packet TX only requires configuration of FSCTRL and TXCTRL.";
}

std::vector<RegisterWrite> PacketRxStartWrites(bool manualInit, std::uint16_t fsctrl)
{
    std::vector<RegisterWrite> writes;
    AppendResetAndOscillator(writes, !manualInit);
    if (!manualInit) {
        // 0x02E2 differs from the reset value 0x0AE2 in bit 11 alone, which turns address decoding
        // off.
        writes.push_back({REG_MDMCTRL0, kRxMdmctrl0});
        writes.push_back({REG_MDMCTRL1, kRxMdmctrl1});
        writes.push_back({REG_FSCTRL, fsctrl});
    }
    return writes;
}

std::vector<RegisterWrite> PacketTxStartWrites(bool manualInit, std::uint16_t fsctrl, std::uint16_t txctrl)
{
    std::vector<RegisterWrite> writes;
    AppendResetAndOscillator(writes, !manualInit);
    if (!manualInit) {
        writes.push_back({REG_FSCTRL, fsctrl});
        writes.push_back({REG_TXCTRL, txctrl});
    }
    return writes;
}

std::string FsmStateText(const REG_DESC_ITEM* table, std::uint16_t fsmstate)
{
    return "FSM state:\n" +
           GetFieldOptionText(table, REG_FSMSTATE, "FSM_CUR_STATE[5:0]", static_cast<std::uint8_t>(fsmstate & 0x3F));
}

std::string RssiText(std::uint16_t rssi, bool offset)
{
    // The low byte is signed: 0xD8 is -40, or -85 dBm with the offset. The -128 test comes before
    // the offset, which would hide that marker.
    const int value = static_cast<std::int8_t>(rssi & 0xFF);
    if (value == -128)
        return "RSSI: NV";
    return CFormat("RSSI: %d dBm", offset ? value + kRssiOffset : value);
}

PinIndicators PinIndicatorsOf(std::uint8_t pins)
{
    return {(pins & 0x20) != 0, (pins & 0x08) != 0, (pins & 0x04) != 0};
}

std::uint8_t PinByte(int spiDivider, bool resetN, bool vregEn)
{
    // The mask keeps a large divider out of the two control bits: divider 2 with both flags set
    // gives 0xC2.
    return static_cast<std::uint8_t>((spiDivider & 0x3F) | (resetN ? 0x40 : 0) | (vregEn ? 0x80 : 0));
}

std::uint32_t ChannelEntry(int item)
{
    const int channel = ieee802154::ChannelOfListItem(item);
    return channel != 0 ? static_cast<std::uint32_t>(channel) : 0xFF;
}

std::string CodeExportSummary(long frequency, int powerItem, int channelItem)
{
    // Frequency and channel item are printed independently, so the caller must pass a matching
    // pair.
    return CFormat("Brelund\r\nProduct = QX6559\r\nRF frequency = %ld MHz\r\nRF output power = %.1f dBm\r\nIEEE "
                   "802.15.4 channel = 0x%02X",
                   frequency, static_cast<double>(OutputPowerDbm(powerItem)), ChannelEntry(channelItem));
}

} // namespace vnt::qx6559
