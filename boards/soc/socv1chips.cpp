/*
 * Turns register, strobe, FIFO and flash-tail requests into SFR, XDATA and code memory accesses
 * over the debug interface of the chip object itself. Register addresses pass through Map, or
 * MapRange for blocks, which choose the memory space and the address there. The QX7318 family
 * sends by placing data in RAM, then a descriptor, then arming DMA. It receives in two calls, one
 * that arms and one that collects, linked by m_rxArmed and m_rxExpected. The QX6583 family moves
 * FIFO bytes straight through one SFR, and its flash-tail calls all reset the chip first through
 * SelectFlashTail.
 */
#include "boards/soc/socv1chips.h"
#include "boards/soc/sfrfifo.h"
#include "boards/soc/socv1dma.h"

#include <algorithm>
#include <array>

namespace {
// Flash write timing by clock setting 1 to 5 (setting 0 is the family's full-speed value).
constexpr std::array<std::uint8_t, 5> kTimingSlow = {0x15, 0x0B, 0x06, 0x03, 0x02};
namespace dma = vnt::soc::v1dma;
// The DMA channel 0 registers the FIFO transfers start.
constexpr std::uint8_t kDmaCfgHigh = dma::kCfgHighSfr, kDmaCfgLow = dma::kCfgLowSfr, kDmaArm = dma::kArmSfr;
// RAM free for FIFO data below each descriptor.
constexpr std::uint32_t kTxRoom = 0x400;
// Data starts at 0xF000, so 0x800 bytes end just below the receive descriptor at 0xF800. A
// reception longer than 0x400 bytes runs over the transmit descriptor at 0xF400, which WriteTxFifo
// writes anew for each transfer.
constexpr std::uint32_t kRxRoom = 0x800;

void PutLe32(std::uint8_t* p, std::uint32_t v)
{
    // Low byte first, whatever the PC's byte order: 0x11223344 is stored as 44 33 22 11.
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t GetLe32(const std::uint8_t* p)
{
    // The top byte is widened to unsigned before its shift, because a promoted int shifted by 24
    // would reach the sign bit for values from 0x80.
    return static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<std::uint32_t>(p[3]) << 24;
}
} // namespace

CKoralSocV1Chip::Space CKoralSocV1Chip::Map(std::uint32_t a, std::uint32_t* mapped)
{
    // Addresses below 0x80 are radio registers and are moved up, so 0x10 becomes 0xDF10. The same
    // registers are also accepted at their XDATA addresses, 0xDF00 to 0xDF7F.
    if (a < 0x80) {
        *mapped = kRadioXdata + a;
        return Space::Xdata;
    }
    *mapped = a;
    if (a < 0x100)
        return Space::Sfr;
    if (a >= kRadioXdata && a < kRadioXdata + 0x80)
        return Space::Xdata;
    return Space::None;
}

int CKoralSocV1Chip::SocWriteRegister(std::uint32_t a, std::uint32_t data)
{
    std::uint32_t m = 0;
    const std::uint8_t d = static_cast<std::uint8_t>(data);
    switch (Map(a, &m)) {
    case Space::Sfr: return WriteSfrMemory(static_cast<std::uint8_t>(m), 1, &d, nullptr, 1);
    case Space::Xdata: return WriteXdataMemory(static_cast<std::uint16_t>(m), 1, &d, nullptr);
    case Space::None: break;
    }
    // An address in neither space writes nothing and reports 0.
    return 0;
}

std::uint32_t CKoralSocV1Chip::SocReadRegister(std::uint32_t a)
{
    std::uint32_t m = 0;
    // Starts at zero so that an address in neither space reads as 0.
    std::uint8_t d = 0;
    switch (Map(a, &m)) {
    case Space::Sfr: ReadSfrMemory(static_cast<std::uint8_t>(m), 1, &d, nullptr, 1); break;
    case Space::Xdata: ReadXdataMemory(static_cast<std::uint16_t>(m), 1, &d, nullptr); break;
    case Space::None: break;
    }
    return d;
}

CKoralSocV1Chip::Space CKoralSocV1Chip::MapRange(std::uint32_t first, std::uint32_t last, std::uint32_t* mapped,
                                                 std::uint32_t* count)
{
    // One access chosen by the first address moves the whole range. From a radio register it runs on
    // through XDATA, where the SFR images follow the radio registers (0xDF80 is SFR 0x80), so a range
    // from the radio registers into the SFRs reaches each register at its own place. An SFR access
    // cannot run past 0xFF (the next direct addresses are internal RAM): such a range, one that runs
    // backwards and one longer than 128 registers move nothing.
    *count = 0;
    const Space space = Map(first, mapped);
    if (last < first || last - first + 1 > kMaxRange)
        return Space::None;
    // For 0x70 to 0x8F this gives 32 registers, moved through XDATA from 0xDF70 to 0xDF8F.
    const std::uint32_t n = last - first + 1;
    // The last address touched decides: 0xF0 to 0x110 would end at 0x110 and is refused, while
    // 0xF0 to 0xFF passes. A refused range leaves the count at 0.
    if (space == Space::Sfr && *mapped + n - 1 > 0xFF)
        return Space::None;
    *count = n;
    return space;
}

void CKoralSocV1Chip::SocWriteRegisterRange(std::uint32_t first, std::uint32_t last, const std::uint32_t* values)
{
    std::uint32_t m = 0, n = 0;
    const Space space = MapRange(first, last, &m, &n);
    if (!values || space == Space::None)
        return;
    // Large enough for any count MapRange returns, since that is held to kMaxRange.
    std::uint8_t bytes[kMaxRange];
    for (std::uint32_t i = 0; i < n; ++i)
        bytes[i] = static_cast<std::uint8_t>(values[i]);
    if (space == Space::Sfr)
        WriteSfrMemory(static_cast<std::uint8_t>(m), static_cast<int>(n), bytes, nullptr, 1);
    else
        WriteXdataMemory(static_cast<std::uint16_t>(m), static_cast<int>(n), bytes, nullptr);
}

void CKoralSocV1Chip::SocReadRegisterRange(std::uint32_t first, std::uint32_t last, std::uint32_t* values)
{
    std::uint32_t m = 0, n = 0;
    const Space space = MapRange(first, last, &m, &n);
    if (!values)
        return;
    // A range of addresses the chip does not have reads as zeros.
    std::uint8_t bytes[kMaxRange] = {};
    // Starting from n lets a range in no space, such as 0x200 to 0x20F, store sixteen zeros. A
    // range MapRange refused has n = 0 and leaves the caller's values untouched.
    int got = static_cast<int>(n);
    if (space == Space::Sfr)
        got = ReadSfrMemory(static_cast<std::uint8_t>(m), static_cast<int>(n), bytes, nullptr, 1);
    else if (space == Space::Xdata)
        got = ReadXdataMemory(static_cast<std::uint16_t>(m), static_cast<int>(n), bytes, nullptr);
    // After a short read just the registers that arrived are stored, and a negative result stores
    // none.
    for (int i = 0; i < got && i < static_cast<int>(n); ++i)
        values[i] = bytes[i];
}

int CKoralSocV1Chip::SocStrobe(std::uint32_t command)
{
    const std::uint8_t c = static_cast<std::uint8_t>(command);
    return WriteSfrMemory(kStrobeSfr, 1, &c, nullptr, 1);
}

BOOL CKoralSocV1Chip::TimingFor(std::uint8_t clockSetting, std::uint8_t* pTiming, std::uint8_t fullSpeed)
{
    // Only bits 2-0 count: 0x0B is setting 3 and yields kTimingSlow[2], 0x06. Settings 6 and 7
    // fail and leave the caller's byte unchanged.
    const int setting = clockSetting & 7;
    if (!pTiming || setting >= 6)
        return 0;
    *pTiming = setting == 0 ? fullSpeed : kTimingSlow[static_cast<std::size_t>(setting - 1)];
    return 1;
}

int CKoralSocV1Chip::ReadSfrAfter(std::uint8_t before, std::uint8_t address, int count, std::uint8_t* pData,
                                  const std::uint8_t* pProtection, int addressIncrement)
{
    // Reading the register latches the one the chip wants read first.
    if (pData && count > 0)
        CKoralDebugIfV1::ReadSfrMemory(before, 1, pData, nullptr, 1);
    // Naming the base class keeps this read from entering the chip's own ReadSfrMemory again. It
    // stores over the byte that the first read left in pData[0].
    return CKoralDebugIfV1::ReadSfrMemory(address, count, pData, pProtection, addressIncrement);
}

int CQx7318Chip::ReadSfrMemory(std::uint8_t address, int count, std::uint8_t* pData, const std::uint8_t* pProtection,
                               int addressIncrement)
{
    // Only the starting address is tested. A block that starts at 0xE2 and steps by one reads 0xE2
    // before 0xE3 by itself.
    if (address == 0xE3)
        return ReadSfrAfter(0xE2, address, count, pData, pProtection, addressIncrement);
    return CKoralDebugIfV1::ReadSfrMemory(address, count, pData, pProtection, addressIncrement);
}

int CQx6583Chip::ReadSfrMemory(std::uint8_t address, int count, std::uint8_t* pData, const std::uint8_t* pProtection,
                               int addressIncrement)
{
    switch (address) {
    case 0xE3: return ReadSfrAfter(0xE2, address, count, pData, pProtection, addressIncrement);
    case 0xA7: return ReadSfrAfter(0xA6, address, count, pData, pProtection, addressIncrement);
    // Both registers depend on the same one, 0x95, being read first.
    case 0x96:
    case 0x97: return ReadSfrAfter(0x95, address, count, pData, pProtection, addressIncrement);
    default: return CKoralDebugIfV1::ReadSfrMemory(address, count, pData, pProtection, addressIncrement);
    }
}

int CQx7318Chip::WriteTxFifo(const std::uint8_t* data, std::uint32_t* length)
{
    if (!length)
        return 0;
    // The data must stay below the descriptor in RAM.
    if (!data || *length > kTxRoom)
        *length = std::min<std::uint32_t>(*length, data ? kTxRoom : 0);
    // The length is already cut here, so a caller asking for 1500 bytes finds 1024 in it and must
    // send the rest separately.
    const int n = static_cast<int>(*length);
    int rc = WriteXdataMemory(kFifoRam, n, data, nullptr);
    if (rc != n) {
        *length = 0;
        return rc;
    }
    // For 60 bytes the encoded descriptor is F0 00 DF D9 00 3C 13 42.
    dma::Descriptor tx;
    tx.source = kFifoRam;
    tx.destination = dma::kRadioData;
    tx.count = static_cast<std::uint16_t>(n);
    tx.trigger = dma::kTriggerRadio;
    tx.increments = dma::kTxIncrements;
    std::uint8_t desc[8];
    tx.Encode(desc);
    rc = WriteXdataMemory(kTxDescriptor, 8, desc, nullptr);
    if (rc != 8) {
        *length = 0;
        return rc;
    }
    const std::uint8_t list[3] = {kDmaCfgHigh, kDmaCfgLow, kDmaArm};
    // The image is indexed by SFR address and just the listed entries matter: 0xF4 for the high
    // half, 0x00 for the low half, 0x01 to arm. The list names the arm register last because the
    // channel needs its descriptor address first.
    std::uint8_t image[256] = {};
    image[kDmaCfgHigh] = static_cast<std::uint8_t>(kTxDescriptor >> 8);
    image[kDmaCfgLow] = static_cast<std::uint8_t>(kTxDescriptor);
    image[kDmaArm] = dma::kChannel0;
    rc = WriteSfrList(list, 3, image, nullptr);
    // Success returns 3, the number of registers written, not the number of data bytes; those are
    // in length.
    if (rc != 3)
        *length = 0;
    return rc;
}

int CQx7318Chip::ReadRxFifo(std::uint8_t* data, std::uint32_t* length)
{
    if (!length)
        return 0;
    // A call without data only arms the reception. The caller comes back with a buffer to collect
    // the bytes.
    if (!data) {
        if (*length > kRxRoom)
            *length = kRxRoom;
        // Variable length: the packet's length byte + 3 (itself, RSSI and LQI).
        dma::Descriptor rx;
        rx.source = dma::kRadioData;
        rx.destination = kFifoRam;
        // A length of 64 gives a fixed transfer of 64 bytes. A length of 0 gives 258 with
        // FirstPlus3, which encodes as 0x81 0x02 in descriptor bytes 4 and 5.
        rx.count = *length ? static_cast<std::uint16_t>(*length) : dma::kMaxVariableReceive;
        rx.mode = *length ? dma::LengthMode::Fixed : dma::LengthMode::FirstPlus3;
        rx.trigger = dma::kTriggerRadio;
        rx.increments = dma::kRxIncrements;
        std::uint8_t desc[8];
        rx.Encode(desc);
        WriteXdataMemory(kRxDescriptor, 8, desc, nullptr);
        m_rxArmed = true;
        // Kept for the collecting call, whose own length is the buffer size and does not tell
        // which mode was armed.
        m_rxExpected = *length;
        const std::uint8_t list[3] = {kDmaCfgHigh, kDmaCfgLow, kDmaArm};
        std::uint8_t image[256] = {};
        image[kDmaCfgHigh] = static_cast<std::uint8_t>(kRxDescriptor >> 8);
        image[kDmaCfgLow] = static_cast<std::uint8_t>(kRxDescriptor);
        image[kDmaArm] = dma::kChannel0;
        return WriteSfrList(list, 3, image, nullptr);
    }
    // A set arm bit means the transfer is still pending. m_rxArmed stays true then, so the caller
    // can poll again with the same buffer.
    if (!m_rxArmed || (ReadRegister(kDmaArm) & dma::kChannel0)) {
        *length = 0;
        return 0;
    }
    // Each arming can be collected once, even if the read below fails or the buffer is too small
    // for the packet.
    m_rxArmed = false;
    std::uint32_t want = std::min(*length, kRxRoom);
    if (m_rxExpected)
        want = std::min(want, m_rxExpected);
    // A variable-length read takes as much as the buffer allows and is trimmed afterwards: with a
    // first byte of 10 and 64 bytes read, length becomes 13. Bytes of the buffer past that length
    // have still been overwritten.
    const int got = ReadXdataMemory(kFifoRam, static_cast<int>(want), data, nullptr);
    *length = got > 0 ? static_cast<std::uint32_t>(got) : 0;
    // A variable-length packet: its first byte gives the length, plus three bytes around it.
    if (!m_rxExpected && *length > 0 && data[0] + 3u < *length)
        *length = data[0] + 3u;
    return static_cast<int>(*length);
}

int CQx6583Chip::WriteTxFifo(const std::uint8_t* data, std::uint32_t* length)
{
    // Length is left at the request after clamping to 128, or 0 without data; what the interface
    // reports comes back as the return value.
    return vnt::soc::WriteSfrFifo(*this, kRadioDataSfr, data, length);
}

int CQx6583Chip::ReadRxFifo(std::uint8_t* data, std::uint32_t* length)
{
    return vnt::soc::ReadSfrFifo(*this, kRadioDataSfr, data, length);
}

int CQx6583Chip::SelectFlashTail(int variant, std::uint32_t* address, std::uint32_t* bank)
{
    int banks = 4;
    // The record ends at the top of the last bank: 0xFFF8 + 8 is 0x10000, and with a single bank
    // 0x7FF8 + 8 is 0x8000. The bank value is 0x80 plus the bank count less one.
    std::uint32_t a = 0xFFF8, b = 0x83;
    if (variant == 0) {
        banks = 1;
        a = 0x7FF8;
        b = 0x80;
    } else if (variant == 1) {
        banks = 2;
        b = 0x81;
    }
    SetCodeBankCount(banks);
    if (address)
        *address = a;
    if (bank)
        *bank = b;
    SetDebugInterfaceSpeed(0);
    // Every tail operation therefore resets the chip for debugging, and a program running on it is
    // interrupted.
    return CKoralDebugIf::Reset(1);
}

int CQx6583Chip::ReadFlashTail(std::uint32_t words[2], int variant)
{
    std::uint32_t address = 0, bank = 0;
    std::uint8_t bytes[8] = {};
    // The read is skipped when the reset fails, and fewer than eight bytes count as failure.
    const bool ok = SelectFlashTail(variant, &address, &bank) &&
                    ReadCodeMemory(static_cast<std::uint16_t>(address), static_cast<int>(bank), 8, bytes, nullptr) == 8;
    if (!words)
        return 0;
    // Failure hands back zeros rather than part of a record, so the return value must be used to
    // tell it from a record of zeros.
    words[0] = ok ? GetLe32(bytes) : 0;
    words[1] = ok ? GetLe32(bytes + 4) : 0;
    return ok ? 1 : 0;
}

int CQx6583Chip::WriteFlashTail(std::uint32_t word0, std::uint32_t word1, int variant)
{
    std::uint32_t address = 0, bank = 0;
    std::uint8_t bytes[8];
    PutLe32(bytes, word0);
    PutLe32(bytes + 4, word1);
    if (!SelectFlashTail(variant, &address, &bank))
        return 0;
    // Success needs all eight bytes written. The flash is not read back here; VerifyFlashTail does
    // that.
    return WriteCodeMemory(static_cast<std::uint16_t>(address), static_cast<int>(bank), 8, bytes, nullptr, 1, 1) == 8
               ? 1
               : 0;
}

int CQx6583Chip::VerifyFlashTail(std::uint32_t word0, std::uint32_t word1, int variant)
{
    std::uint32_t words[2] = {};
    // The read's result is tested first, so a failed read does not match an expected record of
    // zeros.
    return ReadFlashTail(words, variant) && words[0] == word0 && words[1] == word1 ? 1 : 0;
}
