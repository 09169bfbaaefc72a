/*
 * Computes the Normal View's register block from its inputs, and turns registers, chip status and
 * the saved record into text or bytes and back. CalculateRegisters works on values alone: it fills
 * the block, and reports the channel item, colours, hint and validity beside it for the window to
 * apply. The block is filled even when the frequency is refused, so a caller must look at valid
 * before using it. RegisterText prints such a block.
 */
#include "plugins/ieee802154-soc/core/calc/normalviewcalc.h"

#include <cstdlib>
#include <string>

#include "plugins/ieee802154/core/channel.h"

namespace vnt::ieee802154soc {

std::array<std::uint16_t, 12> BlockRegisters(const SocRadio& r)
{
    return {r.fsctrlh,  r.fsctrll, r.txctrll, r.manandh, r.manandl, r.rxctrl1h,
            r.rxctrl1l, r.rfpwr,   r.fstst1l, r.fstst2h, r.p1dir,   r.p1};
}

std::uint8_t TxctrllOf(const PowerList& list, int index)
{
    // An index outside the list, such as -1, takes the list's default entry, so the lookup below
    // stays in range.
    if (index < 0 || index >= list.count)
        index = list.defaultEntry;
    return list.entries[index].txctrll;
}

NormalViewResult CalculateRegisters(const NormalViewInputs& in, const SocRadio& radio)
{
    NormalViewResult out;
    out.valid = true;
    const std::string text(in.frequencyText);
    const long f = std::strtol(text.c_str(), nullptr, 10);
    const std::uint16_t fsctrl = ieee802154::FsctrlForFrequency(f);
    RegisterBlock& b = out.block;
    // Mask 0x43 keeps bits 6, 1 and 0 of the high byte; the lowest two are FREQ[9:8], the rest of
    // the frequency word goes to FSCTRLL.
    b[BLOCK_FSCTRLH] = static_cast<std::uint8_t>((fsctrl >> 8) & 0x43);
    b[BLOCK_FSCTRLL] = static_cast<std::uint8_t>(fsctrl & 0xFF);

    // The length is tested before the range because strtol alone would take "02405" as 2405.
    if (text.size() != 4) {
        out.channelItem = 0;
        out.hint = io::CFormat("RF frequency: 4 digits, Min=%d, Max=%d", kMinFrequency, kMaxFrequency);
        out.valid = false;
    } else if (f >= kMinFrequency && f <= kMaxFrequency) {
        // The channel is derived from the register bytes just computed, not from the typed number,
        // so it names what the chip would hold.
        const int channel =
            ieee802154::ChannelOfFreqField(static_cast<std::uint32_t>(b[BLOCK_FSCTRLH]) << 8 | b[BLOCK_FSCTRLL]);
        // Off the grid, or outside the channels the chip is meant for, no channel is shown: a
        // channel kept from before would name a frequency the registers do not hold.
        if (f >= kFirstGridFrequency && f <= kLastGridFrequency && channel != 0) {
            out.channelItem = ieee802154::ChannelListItem(channel);
        } else {
            // Only a warning: valid stays true, and the frequency can still be used without a
            // channel.
            out.inputColour = InputColour::Warning;
            out.registerBoxWarning = true;
            out.channelItem = 0;
        }
    } else {
        out.inputColour = InputColour::Rejected;
        out.hint = io::CFormat("RF frequency: Min=%d, Max=%d", kMinFrequency, kMaxFrequency);
        out.valid = false;
    }

    b[BLOCK_TXCTRLL] = TxctrllOf(radio.powerLists[static_cast<std::size_t>(in.extender)], in.powerIndex);
    b[BLOCK_MANANDH] = 0xFF;
    b[BLOCK_MANANDL] = 0x7F;
    b[BLOCK_RXCTRL1H] = 0x2A;
    b[BLOCK_RXCTRL1L] = 0x56;
    b[BLOCK_RFPWR] = 0x04;
    b[BLOCK_FSTST1L] = 0x32;
    b[BLOCK_FSTST2H] = 0x20;

    std::uint8_t p1dir = in.p1dir.value_or(0x00);
    std::uint8_t p1 = in.p1.value_or(0xFF);
    // Bit 1 is set with or without an extender. Starting from 0x00, a QX7386 on a rev 2 board ends
    // at 0x82, other choices at 0x02.
    p1dir |= 0x02;
    if (in.extender == EXTENDER_QX7386 && in.emRev2)
        p1dir |= 0x80;
    if (in.extender != EXTENDER_NONE) {
        // Bit 1 of P1 carries the gain choice: from 0xFF, low gain gives 0xFD and high gain leaves
        // 0xFF.
        p1 = static_cast<std::uint8_t>(in.highGain ? (p1 | 0x02) : (p1 & ~0x02));
        if (in.emRev2)
            p1 |= 0x80;
    } else {
        // Without an extender bits 7 and 1 are both cleared, so 0xFF becomes 0x7D.
        p1 &= 0x7D;
    }
    b[BLOCK_P1DIR] = p1dir;
    b[BLOCK_P1] = p1;
    return out;
}

std::string RegisterText(const RegisterBlock& b)
{
    const int rfpwr = b[BLOCK_RFPWR];
    std::string s = io::CFormat("FSCTRLH = 0x%02X\r\n   RF frequency -> FREQ[9:8] = %d\r\n", b[BLOCK_FSCTRLH],
                                b[BLOCK_FSCTRLH] & 3);
    s += io::CFormat("FSCTRLL = 0x%02X\r\n   RF frequency -> FREQ[7:0] = %d\r\n", b[BLOCK_FSCTRLL], b[BLOCK_FSCTRLL]);
    s += io::CFormat("TXCTRLL = 0x%02X\r\n  RF Output power -> PA_LEVEL = %d\r\n", b[BLOCK_TXCTRLL],
                     b[BLOCK_TXCTRLL] & 31);
    // The calculated RFPWR of 0x04 prints as 0, 0 and a delay of 4.
    s += io::CFormat("RFPWR = 0x%02X\r\n  ADI power state -> ADI_RADIO_PD = %d\r\n  VREG power state -> "
                     "VREG_RADIO_PD = %d\r\n  VREG power-on delay -> VREG_DELAY[2:0] = %d\r\n",
                     rfpwr, (rfpwr >> 4) & 1, (rfpwr >> 3) & 1, rfpwr & 7);
    s += io::CFormat("P1DIR = 0x%02X\r\n", b[BLOCK_P1DIR]);
    s += io::CFormat("P1 = 0x%02X\r\n", b[BLOCK_P1]);
    return s;
}

io::Bytes Encode(const NormalViewRecord& r)
{
    io::RecordWriter w;
    // The field order is the record's layout; DecodeNormalViewRecord must read in the same order.
    w.U32(r.frequency).U32(r.powerIndex).U32(r.channelIndex).U32(r.testTab).U32(r.none).U32(r.highGain);
    return w.data();
}

std::optional<NormalViewRecord> DecodeNormalViewRecord(const std::uint8_t* data, std::size_t size)
{
    // Short data is refused before any field is read; longer data is accepted and its tail
    // ignored.
    if (size < kNormalViewRecordSize)
        return std::nullopt;
    io::RecordReader rd(data, size);
    NormalViewRecord r;
    rd.U32(r.frequency) && rd.U32(r.powerIndex) && rd.U32(r.channelIndex) && rd.U32(r.testTab) && rd.U32(r.none) &&
        rd.U32(r.highGain);
    return r;
}

RangeExtender ExtenderAfterLoad(bool recordNone, RangeExtender current)
{
    if (recordNone)
        return EXTENDER_NONE;
    // The record tells only whether there was an extender, not which, so the current one is kept
    // and QX7385 stands in when there is none.
    return current == EXTENDER_NONE ? EXTENDER_QX7385 : current;
}

std::string FsmStateText(const REG_DESC_ITEM* table, const SocRadio& radio, std::uint32_t fsmstate)
{
    // The mask keeps the six state bits: 0x46 is looked up as 6.
    return "FSM state:\n" + GetFieldOptionText16(table, radio.fsmstate, "FSM_FFCTRL_STATE[5:0]",
                                                 static_cast<std::uint8_t>(fsmstate & 63));
}

std::string RssiText(std::uint32_t rssil, bool dbm, const SocRadio& radio)
{
    // The low byte is signed: 0xD8 is -40. 0x80, that is -128, is shown as NV and never gets the
    // dBm offset.
    const int r = static_cast<std::int8_t>(rssil & 0xFF);
    if (r == -128)
        return "RSSI: NV";
    return dbm ? io::CFormat("RSSI: %d dBm", r + radio.rssiOffset) : io::CFormat("RSSI: %d", r);
}

} // namespace vnt::ieee802154soc
