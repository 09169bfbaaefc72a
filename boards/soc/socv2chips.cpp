/*
 * Carries register, strobe and FIFO requests of these chips over the debug interface, and
 * identifies the chip when it is reset for debugging. Register addresses are used as they stand,
 * and Map only tells whether they lie in SFR or XDATA space. The Reset overloads that take a flag
 * hand their flash size table to ResetReadingInfo, which fills the revision, flash and RAM size
 * fields. Until such a reset has succeeded, those fields do not describe the connected chip.
 */
#include "boards/soc/socv2chips.h"
#include "boards/soc/sfrfifo.h"

#include <cstring>

CQx6593Chip::Space CQx6593Chip::Map(std::uint32_t a)
{
    // Addresses below 0x80 are SFR accesses here too, without the shift into XDATA that the first
    // generation applies.
    if (a < 0x100)
        return Space::Sfr;
    if (a >= kXdataRegFirst && a <= kXdataRegLast)
        return Space::Xdata;
    return Space::None;
}

int CQx6593Chip::Reset()
{
    // The common reset out of debug mode, not this class's own.
    return CKoralDebugIf::Reset(0);
}

int CQx6593Chip::WriteRegister(std::uint32_t a, std::uint32_t data)
{
    const std::uint8_t d = static_cast<std::uint8_t>(data);
    switch (Map(a)) {
    case Space::Sfr: return WriteSfrMemory(static_cast<std::uint8_t>(a), 1, &d, nullptr, 1);
    case Space::Xdata: return WriteXdataMemory(static_cast<std::uint16_t>(a), 1, &d, nullptr);
    case Space::None: break;
    }
    // An address in neither space sends nothing and reports 0.
    return 0;
}

std::uint32_t CQx6593Chip::ReadRegister(std::uint32_t a)
{
    std::uint8_t d = 0;
    switch (Map(a)) {
    case Space::Sfr: ReadSfrMemory(static_cast<std::uint8_t>(a), 1, &d, nullptr, 1); break;
    case Space::Xdata: ReadXdataMemory(static_cast<std::uint16_t>(a), 1, &d, nullptr); break;
    case Space::None: break;
    }
    return d;
}

void CQx6593Chip::WriteRegisterRange(std::uint32_t first, std::uint32_t last, const std::uint32_t* values)
{
    // A range that runs backwards, out of its space or past the limit moves nothing.
    if (!values || last < first || Map(first) != Map(last))
        return;
    const std::uint32_t n = last - first + 1;
    // Bounds the copy into the fixed buffer below. Comparing the spaces of both ends has already
    // refused a range such as 0xF0 to 0x110.
    if (n > kMaxRange)
        return;
    std::uint8_t bytes[kMaxRange];
    for (std::uint32_t i = 0; i < n; ++i)
        bytes[i] = static_cast<std::uint8_t>(values[i]);
    if (Map(first) == Space::Sfr)
        WriteSfrMemory(static_cast<std::uint8_t>(first), static_cast<int>(n), bytes, nullptr, 1);
    else if (Map(first) == Space::Xdata)
        WriteXdataMemory(static_cast<std::uint16_t>(first), static_cast<int>(n), bytes, nullptr);
}

void CQx6593Chip::ReadRegisterRange(std::uint32_t first, std::uint32_t last, std::uint32_t* values)
{
    if (!values || last < first)
        return;
    const std::uint32_t n = last - first + 1;
    if (n > kMaxRange)
        return;
    std::uint8_t bytes[kMaxRange] = {};
    // Stays at n when both ends lie in no space, so such a range reads as zeros. A refused range
    // returns without touching the caller's values.
    int got = static_cast<int>(n);
    if (Map(first) != Map(last))
        return;
    if (Map(first) == Space::Sfr)
        got = ReadSfrMemory(static_cast<std::uint8_t>(first), static_cast<int>(n), bytes, nullptr, 1);
    else if (Map(first) == Space::Xdata)
        got = ReadXdataMemory(static_cast<std::uint16_t>(first), static_cast<int>(n), bytes, nullptr);
    // A short read updates just the values that arrived.
    for (int i = 0; i < got && i < static_cast<int>(n); ++i)
        values[i] = bytes[i];
}

int CQx6593Chip::Strobe(std::uint32_t command)
{
    const std::uint8_t c = static_cast<std::uint8_t>(command);
    return WriteSfrMemory(kStrobeSfr, 1, &c, nullptr, 1);
}

int CQx6593Chip::WriteTxFifo(const std::uint8_t* data, std::uint32_t* length)
{
    // At most 128 bytes go in one call; the caller reads the accepted length back and sends the
    // rest itself.
    return vnt::soc::WriteSfrFifo(*this, kRadioDataSfr, data, length);
}

int CQx6593Chip::ReadRxFifo(std::uint8_t* data, std::uint32_t* length)
{
    return vnt::soc::ReadSfrFifo(*this, kRadioDataSfr, data, length);
}

BOOL CQx6593Chip::ResetReadingInfo(BOOL resetForDebug, const std::uint32_t* flashKb, std::uint32_t flashKbCount,
                                   std::uint32_t otherKb)
{
    Trace("Reset(resetForDebug=%d)", resetForDebug);
    const BOOL rc = CKoralDebugIf::Reset(resetForDebug);
    // A reset that does not enter debugging leaves the stored chip facts as they were.
    if (!rc || !resetForDebug)
        return rc;
    std::uint8_t config = 0;
    // Clears bit 2 and keeps the other configuration bits, so 0x26 becomes 0x22.
    if (!ReadConfig(&config) || !WriteConfig(static_cast<std::uint8_t>(config & ~0x04)))
        return 0;
    std::uint8_t version = 0;
    std::uint8_t info[2] = {};
    // Both reads must be complete before any field is set, so a failure here keeps the earlier
    // values together.
    if (ReadXdataMemory(GetSfrXdataAddress(DBGSFR_CHIP_VERSION), 1, &version, nullptr) != 1 ||
        ReadXdataMemory(GetSfrXdataAddress(DBGSFR_CHIP_INFO0), 2, info, nullptr) != 2)
        return 0;
    // The high half is the major revision: 0x21 is 2.1.
    chipRevMajor = version >> 4;
    chipRevMinor = version & 0x0F;
    // Bits 6-4 select the flash size, so 0x35 gives index 3. An index past the end of the table
    // takes otherKb.
    const std::uint32_t index = (info[0] >> 4) & 7;
    flashSizeKb = index < flashKbCount ? flashKb[index] : otherKb;
    // In bytes, unlike the flash size: the low three bits plus one, in units of 1024. A value of 3
    // gives 4096, and the range is 1024 to 8192.
    sramSize = ((info[1] & 7u) + 1) * 1024;
    return rc;
}

BOOL CQx6541Chip::Reset(BOOL resetForDebug)
{
    return ResetReadingInfo(resetForDebug, kKoral6541FlashKb.data(), kKoral6541FlashKb.size(), kKoral6541FlashKbOther);
}

BOOL CQx6542Chip::Reset(BOOL resetForDebug)
{
    return ResetReadingInfo(resetForDebug, kKoral6542FlashKb.data(), kKoral6542FlashKb.size(), kKoral6542FlashKbOther);
}

// count must not be null. The returned pointer leads into a shared table, so the caller does not
// free it.
const KoralSfrEntry* CQx6542Chip::SfrTable(int* count)
{
    *count = static_cast<int>(kKoral6542Sfrs.size());
    return kKoral6542Sfrs.data();
}
