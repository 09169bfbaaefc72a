/*
 * Drives a debug link to a family of 8051 chips whose flash is seen through a switchable 32 KB
 * bank window. A debug reset comes first, because it detects the chip revision and records the
 * flash size, RAM size, bank numbering and code read method that the other methods depend on. Code
 * reads then go either through injected instructions or through the XDATA window. Programming
 * merges an image into window-sized runs for the page writer, and the lock bits and information
 * page reuse the same read and write paths with special addresses. Bank arguments count only when
 * bit 7 is set.
 */
#include "boards/debug2/koraldebugifv2.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "boards/firmware/heximage.h"
#include "platform/clock.h"

namespace {
constexpr std::uint32_t kWindow = 0x8000; // code banks are 32 KB windows from 0x8000
constexpr std::uint32_t kReplyGroup = 64; // reading entries per flush
// Reply bytes gathered before an exchange. It has to stay a multiple of kReplyGroup: the fetch
// loop tests the reply length only at group ends, then advances its output position by exactly
// this amount.
constexpr std::uint32_t kReplyExchange = 128;
} // namespace

const KoralSfrEntry* CKoralDebugIfV2::SfrTable(int* count)
{
    *count = static_cast<int>(kKoralV2Sfrs.size());
    return kKoralV2Sfrs.data();
}

std::uint8_t CKoralDebugIfV2::GetSfrAddress(std::uint8_t sfrId)
{
    int n = 0;
    const KoralSfrEntry* t = SfrTable(&n);
    for (int i = 0; i < n; ++i)
        if (t[i].id == sfrId)
            return t[i].sfr;
    // An id the chip lacks has no SFR address; 0 is never one.
    return 0;
}

// An explicit XDATA address in the table wins. Otherwise the address is the SFR number added to a
// fixed base, and an id without any SFR address yields DBGSFR_NO_XDATA.
std::uint16_t CKoralDebugIfV2::GetSfrXdataAddress(std::uint8_t sfrId)
{
    int n = 0;
    const KoralSfrEntry* t = SfrTable(&n);
    for (int i = 0; i < n; ++i)
        if (t[i].id == sfrId && t[i].xdata != 0)
            return t[i].xdata;
    const std::uint8_t sfr = GetSfrAddress(sfrId);
    return sfr != 0 ? static_cast<std::uint16_t>(KORAL_V2_SFR_XDATA + sfr) : DBGSFR_NO_XDATA;
}

// Packs the bank into bits 0-2, the enable flag into bit 3 and the breakpoint number from bit 4
// up. With plain numbering, enabling breakpoint 2 in bank 3 gives 0x20 | 0x08 | 0x03 = 0x2B; with
// the old numbering the bank field is one lower, giving 0x2A.
std::uint8_t CKoralDebugIfV2::GetHwBrkPointConfig(BOOL enable, int brkpointnum, int bank)
{
    return static_cast<std::uint8_t>(EncodeCodeBank(bank, 0) | (enable ? 0x08 : 0) | (brkpointnum << 4));
}

// Inverse of EncodeCodeBank. Under the old numbering the register holds the bank minus one, modulo
// 8, so a field of 2 means bank 3 and a field of 7 wraps to bank 0.
int CKoralDebugIfV2::DecodeCodeBank(std::uint8_t memCtrl)
{
    return (oldBankNumbering ? memCtrl + 1 : memCtrl) & 7;
}

// Replaces only the low three bits, so the other memory control bits survive when the caller
// passes the current register value. Under the old numbering bank 0 becomes -1 & 7 = 7.
std::uint8_t CKoralDebugIfV2::EncodeCodeBank(int bank, std::uint8_t memCtrl)
{
    return static_cast<std::uint8_t>((memCtrl & 0xF8) | ((oldBankNumbering ? bank - 1 : bank) & 7));
}

// Internal RAM is mapped onto the last 256 bytes of SRAM, so the result depends on the size found
// by Reset: with 8192 bytes, address 0x10 maps to 0x1F10.
std::uint16_t CKoralDebugIfV2::GetIdataXdataAddress(std::uint8_t address)
{
    return static_cast<std::uint16_t>(sramSize - 0x100 + address);
}

// A failed status read gives the same answer as an erase still in progress, so a caller that polls
// this needs its own limit.
BOOL CKoralDebugIfV2::IsEraseDone()
{
    std::uint8_t status = 0;
    if (!ReadStatus(&status))
        return 0;
    return (status & DBGSTATUS_ERASE) ? 0 : 1;
}

// Chip detection runs only after a successful reset for debugging. A plain reset returns early and
// leaves the revision, sizes and read method as they were.
BOOL CKoralDebugIfV2::Reset(BOOL resetForDebug)
{
    Trace("Reset(resetForDebug=%d)", resetForDebug);
    const BOOL rc = CKoralDebugIf::Reset(resetForDebug);
    if (!rc || !resetForDebug)
        return rc;
    std::uint8_t config = 0;
    if (!ReadConfig(&config) || !WriteConfig(static_cast<std::uint8_t>(config & ~0x04)))
        return 0;
    std::uint8_t version = 0;
    // Sizes read from a failed exchange would be stale bytes.
    if (ReadXdataMemory(GetSfrXdataAddress(DBGSFR_CHIP_VERSION), 1, &version, nullptr) != 1)
        return 0;
    // The value 1 stands for revision 1.0; splitting it into nibbles would give 0.1. Other values
    // do split that way, so 0x21 is revision 2.1.
    if (version == 1) {
        chipRevMajor = 1;
        chipRevMinor = 0;
    } else {
        chipRevMajor = version >> 4;
        chipRevMinor = version & 0x0F;
    }
    if (chipRevMajor <= 1) {
        std::uint8_t memCtrl = 0;
        if (ReadSfrMemory(GetSfrAddress(DBGSFR_MEMORY_CONTROL), 1, &memCtrl, nullptr, 1) != 1)
            return 0;
        const std::uint32_t index = (memCtrl >> 5) & 6;
        // An index outside the table keeps the flash size already set, whereas the later revisions
        // below fall back to 256 KB.
        if (index < kKoralV2Rev1FlashKb.size())
            flashSizeKb = kKoralV2Rev1FlashKb[index];
        sramSize = 8192;
        oldBankNumbering = true;
        codeReadViaXdata = true;
    } else {
        std::uint8_t info[2] = {};
        if (ReadXdataMemory(GetSfrXdataAddress(DBGSFR_CHIP_INFO0), 2, info, nullptr) != 2)
            return 0;
        const std::uint32_t index = (info[0] >> 4) & 7;
        flashSizeKb = index < kKoralV2FlashKb.size() ? kKoralV2FlashKb[index] : 256;
        // The low three bits hold the RAM size in KB minus one: 3 gives 4096 bytes and 7 gives
        // 8192.
        sramSize = ((info[1] & 7u) + 1) * 1024;
        oldBankNumbering = false;
        codeReadViaXdata = false;
    }
    return rc;
}

int CKoralDebugIfV2::ReadCodeMemory(std::uint16_t address, int bank, int count, std::uint8_t* pData,
                                    const std::uint8_t* pProtection)
{
    if (count <= 0 || !pData)
        return 0;
    // The caller's bank is used only if the chip has code banks and bit 7 marks the number as
    // valid. Otherwise the default bank is substituted, with the marker set.
    if (!m_codeBankCount || !(bank & 0x80))
        bank = GetDefaultCodeBank() | 0x80;
    if (codeReadViaXdata)
        return ReadCodeViaXdata(address, bank, count, pData, pProtection);
    return ReadCodeViaFetch(address, bank, count, pData);
}

// Has the CPU run CLR A, MOVC A,@A+DPTR and INC DPTR for each byte and collects the accumulator as
// the reply. The registers this disturbs are saved to debug variables at the start of the batch
// and reloaded from them at its end. Returns count or 0.
int CKoralDebugIfV2::ReadCodeViaFetch(std::uint16_t address, int bank, int count, std::uint8_t* pData)
{
    const std::uint8_t psw = GetSfrAddress(DBGSFR_PSW), dps = GetSfrAddress(DBGSFR_DPS),
                       dph = GetSfrAddress(DBGSFR_DPH0), dpl = GetSfrAddress(DBGSFR_DPL0),
                       map = GetSfrAddress(DBGSFR_CODE_BANK);
    CKoralDebugBatch batch(kBatchCapacity);
    AddSaveCodeReadRegisters(batch, psw, dps, dph, dpl, map);
    // The batch is only queued so far, so this separate read still sees the bank register as the
    // target program left it, and its upper bits can be kept in the new value.
    std::uint8_t mapValue = 0;
    ReadSfrMemory(map, 1, &mapValue, nullptr, 1);
    if (m_codeBankCount)
        batch.AddInstr3(DBGVAR_NONE, 0, 0x75, map, EncodeCodeBank(bank & 0x7F, mapValue));
    batch.AddInstr3(DBGVAR_NONE, 0, 0x90, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address));
    std::uint32_t received = 0;
    const std::uint32_t total = static_cast<std::uint32_t>(count);
    for (std::uint32_t i = 0; i < total; ++i) {
        const bool flush = (i + 1) % kReplyGroup == 0 || i + 1 == total;
        batch.AddInstr1(DBGVAR_NONE, 0, 0xE4);
        batch.AddInstr1(DBGVAR_SCRATCH, DBGCMD_OUTPUT | DBGCMD_REPLY | (flush ? DBGCMD_FLUSH : 0), 0x93);
        batch.AddInstr1(DBGVAR_NONE, 0, 0xA3);
        // Long reads are sent in pieces of 128 replies. For 300 bytes, exchanges happen after
        // bytes 128 and 256, and the remaining 44 go out with the restoring instructions. The last
        // byte is excluded here so that the final exchange always has data to return.
        if ((i + 1) % kReplyGroup == 0 && i + 1 < total && batch.ReplyLength() >= kReplyExchange) {
            if (!Exchange(batch, pData + received))
                return 0;
            received += kReplyExchange;
        }
    }
    batch.AddInstr3(5, 0, 0x75, map, 0);
    // DPTR is reloaded before DPS, because MOV DPTR writes whichever data pointer DPS currently
    // selects.
    batch.AddInstr3(3, DBGCMD_WORD, 0x90, 0, 0);
    batch.AddInstr3(2, 0, 0x75, dps, 0);
    batch.AddInstr3(1, 0, 0x75, psw, 0);
    batch.AddInstr2(0, 0, 0x74, 0);
    return Exchange(batch, pData + received) ? count : 0;
}

// Maps the wanted bank into the XDATA window at 0x8000, reads it as data and puts the memory
// control register back. Returns count or 0, never a partial length.
int CKoralDebugIfV2::ReadCodeViaXdata(std::uint16_t address, int bank, int count, std::uint8_t* pData,
                                      const std::uint8_t* pProtection)
{
    // The sum is kept in 32 bits: a read of 0x8000 bytes from 0x8000 ends at 0x10000, which would
    // wrap to 0 in 16 bits.
    const std::uint32_t end = static_cast<std::uint32_t>(address) + static_cast<std::uint32_t>(count);
    // The two sides of 0x8000 need different bank selections, so a crossing read is split. For
    // 0x20 bytes from 0x7FF0, upper and lower are both 0x10; the upper part is stored at pData +
    // 0x10 and the lower part at pData.
    if (address < kWindow && end > kWindow) {
        const int upper = static_cast<int>(end - kWindow);
        const int lower = count - upper;
        const int a = ReadCodeViaXdata(static_cast<std::uint16_t>(kWindow), bank, upper, pData + lower, pProtection);
        const int b = ReadCodeViaXdata(address, bank, lower, pData, pProtection);
        // Half a read is a failed read.
        return a == upper && b == lower ? count : 0;
    }
    const std::uint8_t memCtrlSfr = GetSfrAddress(DBGSFR_MEMORY_CONTROL);
    std::uint8_t old = 0;
    if (ReadSfrMemory(memCtrlSfr, 1, &old, nullptr, 1) != 1)
        return 0;
    std::uint8_t select = 0;
    std::uint16_t from = address;
    // The lower 32 KB is bank 0, reached by selecting that bank and moving the address up into the
    // window, so 0x1234 is read at 0x9234. The bank argument plays no part here. Both selections
    // equal what EncodeCodeBank gives for bank 0.
    if (address < kWindow) {
        select = static_cast<std::uint8_t>(oldBankNumbering ? old | 7 : old & 0xF8);
        from = static_cast<std::uint16_t>(address | kWindow);
    } else {
        select = EncodeCodeBank(bank & 0x7F, old);
    }
    WriteSfrMemory(memCtrlSfr, 1, &select, nullptr, 1);
    const int got = ReadXdataMemory(from, count, pData, pProtection);
    // The old mapping goes back before the result is examined, so a short read does not skip this
    // step.
    WriteSfrMemory(memCtrlSfr, 1, &old, nullptr, 1);
    return got == count ? count : 0;
}

// Lets the chip's DMA controller feed one flash page into its CRC register, so that only the two
// result bytes cross the debug link. Any address within the page will do. The descriptor
// overwrites the first eight bytes of XDATA, which are not saved.
BOOL CKoralDebugIfV2::ReadCodePageCrc(std::uint16_t address, int bank, std::uint16_t* pCrc)
{
    Trace("ReadCodePageCrc(address=0x%04X, bank=0x%02X, *pCrc=?)", address, bank);
    const std::uint32_t page = PageSize();
    // Rounding down by mask requires a power-of-two page size. With 2048-byte pages, 0x1234
    // becomes 0x1000, which is then read at 0x9000 with bank 0 selected.
    address = static_cast<std::uint16_t>(address & ~(page - 1));
    std::uint16_t from = address;
    int useBank = 1;
    if (address < kWindow) {
        from = static_cast<std::uint16_t>(kWindow + address);
        useBank = 0;
    } else if (m_codeBankCount && (bank & 0x80)) {
        useBank = bank & 7;
    }
    std::uint8_t config = 0;
    if (!ReadConfig(&config))
        return 0;
    if (config != 0x22 && !WriteConfig(0x22))
        return 0;
    const std::uint16_t crcHigh = GetSfrXdataAddress(DBGSFR_CRC_HIGH);
    // The descriptor is big-endian: source in the window, destination the CRC register's XDATA
    // address, then the length of one page and two control bytes.
    const std::uint8_t desc[8] = {static_cast<std::uint8_t>(from >> 8),
                                  static_cast<std::uint8_t>(from),
                                  static_cast<std::uint8_t>(crcHigh >> 8),
                                  static_cast<std::uint8_t>(crcHigh),
                                  static_cast<std::uint8_t>(page >> 8),
                                  static_cast<std::uint8_t>(page),
                                  0x20,
                                  0x4A};
    if (WriteXdataMemory(0x0000, 8, desc, nullptr) != 8)
        return 0;
    const std::uint8_t crcLow = GetSfrAddress(DBGSFR_CRC_LOW), memCtrl = GetSfrAddress(DBGSFR_MEMORY_CONTROL),
                       cfgHigh = GetSfrAddress(DBGSFR_DMA0_CFG_HIGH), cfgLow = GetSfrAddress(DBGSFR_DMA0_CFG_LOW),
                       arm = GetSfrAddress(DBGSFR_DMA_ARM), request = GetSfrAddress(DBGSFR_DMA_REQUEST);
    // The order matters: the CRC register is loaded, the bank is mapped and the descriptor address
    // (0) is set before the channel is armed, and the request that starts the transfer comes last.
    // The image array is indexed by SFR address, so the repeated CRC entry writes the same 0xFF
    // twice.
    const std::uint8_t list[7] = {crcLow, crcLow, memCtrl, cfgHigh, cfgLow, arm, request};
    std::uint8_t image[256] = {};
    image[crcLow] = 0xFF;
    image[memCtrl] = EncodeCodeBank(useBank, 0);
    image[cfgHigh] = 0;
    image[cfgLow] = 0;
    image[arm] = 1;
    image[request] = 1;
    if (WriteSfrList(list, 7, image, nullptr) != 7)
        return 0;
    bool done = false;
    // The request register reading 0 marks completion. The wait is bounded by kCrcPolls rounds of
    // kCrcPollMs each, after which the call fails.
    for (int i = 0; i < kCrcPolls && !done; ++i) {
        vnt::clock::Sleep(kCrcPollMs);
        std::uint8_t pending = 0xFF;
        if (ReadSfrMemory(request, 1, &pending, nullptr, 1) != 1)
            return 0;
        done = pending == 0;
    }
    if (!done)
        return 0;
    if (!WriteConfig(config))
        return 0;
    const std::uint8_t crcHighSfr = GetSfrAddress(DBGSFR_CRC_HIGH);
    const std::uint8_t crcList[2] = {crcHighSfr, crcLow};
    if (ReadSfrList(crcList, 2, image, nullptr) != 2)
        return 0;
    if (pCrc)
        *pCrc = static_cast<std::uint16_t>(image[crcHighSfr] << 8 | image[crcLow]);
    Trace("->*pCrc=0x%04X)", pCrc ? *pCrc : 0);
    return 1;
}

// Writes the used pages of an image, joining neighbours in the same bank into one write. Nothing
// is erased here: the writes pass erasePage as 0, so the pages must already accept the new data.
// An image without used pages succeeds without touching the flash.
int CKoralDebugIfV2::ProgramFlash(CHexImage* image, ProgressFunc progress, BOOL append)
{
    if (!image)
        return DBGERR_INVALID_ARGUMENT;
    const std::uint32_t page = PageSize();
    if (progress)
        progress(0);
    const int first = image->FirstUsedPage();
    const int last = image->LastUsedPage();
    if (first < 0)
        return DBGERR_SUCCESS;
    if (last >= GetFlashPageCount())
        return DBGERR_IMAGE_TOO_LARGE;
    // Without code banks every bank argument falls back to the default bank: data above 64 KB
    // would land in the lower flash.
    if (!m_codeBankCount && (static_cast<std::uint32_t>(last) + 1) * page > 2 * kWindow)
        return DBGERR_IMAGE_TOO_LARGE;
    int used = 0;
    for (int p = first; p <= last; ++p)
        if (image->IsPageUsed(p))
            ++used;
    // Holds one bank window, with each page at its own offset in it. A page's slot is refilled
    // completely before the page joins a run, so bytes left from an earlier bank are never
    // written.
    std::vector<std::uint8_t> buffer(kWindow, 0xFF);
    std::uint16_t runStart = 0;
    int runBank = -1;
    std::uint32_t runLength = 0;
    int written = 0;
    // Writes out the pending run, if there is one, and reports progress as the share of used pages
    // written. It is also called for unused pages, where an empty run just repeats the current
    // percentage.
    auto endRun = [&]() -> bool {
        if (runLength > 0) {
            const int rc = WriteCodeMemory(runStart, runBank, static_cast<int>(runLength),
                                           buffer.data() + (runStart & (kWindow - 1)), nullptr, 1, 0);
            if (rc != static_cast<int>(runLength))
                return false;
            written += static_cast<int>(runLength / page);
        }
        runLength = 0;
        if (progress && used > 0)
            progress(100 * written / used);
        return true;
    };
    for (int p = first; p <= last; ++p) {
        const std::uint32_t flat = static_cast<std::uint32_t>(p) * page;
        std::uint16_t code = static_cast<std::uint16_t>(flat);
        int bank = 0;
        // Flat addresses from 0x8000 up become a window address plus a marked bank: 0x12000 turns
        // into address 0xA000 in bank 0x82. Lower pages keep their address and use bank 0.
        if (flat >= kWindow) {
            code = static_cast<std::uint16_t>((flat & 0xFFFF) | kWindow);
            bank = static_cast<int>(0x80 + flat / kWindow);
        }
        // A gap or a change of bank ends the run, since one write covers consecutive addresses in
        // a single bank and the buffer holds just one window.
        if (!image->IsPageUsed(p) || (runLength > 0 && bank != runBank)) {
            if (!endRun())
                return DBGERR_COMM_FAILURE;
        }
        if (!image->IsPageUsed(p))
            continue;
        std::uint8_t* slot = buffer.data() + (code & (kWindow - 1));
        // Appending starts from the page's present contents, so bytes the image does not set keep
        // their value. Otherwise they stay at 0xFF, the erased state.
        if (append) {
            if (ReadCodeMemory(code, bank, static_cast<int>(page), slot, nullptr) == 0)
                return DBGERR_COMM_FAILURE;
        } else {
            std::memset(slot, 0xFF, page);
        }
        for (std::uint32_t i = 0; i < page; ++i)
            if (image->IsSet(flat + i))
                slot[i] = image->GetByte(flat + i);
        if (runLength == 0) {
            runStart = code;
            runBank = bank;
        }
        runLength += page;
    }
    if (!endRun())
        return DBGERR_COMM_FAILURE;
    return DBGERR_SUCCESS;
}

// The lock bits occupy the last kLockBytes of flash. With 256 KB this gives bank 0x87 and address
// 0x10000 - kLockBytes; with 32 KB, bank 0x80 and an address just below 0x8000, outside the
// window.
void CKoralDebugIfV2::LockBitsPlace(std::uint16_t* address, int* bank)
{
    const std::uint32_t last = static_cast<std::uint32_t>(GetFlashPageCount()) * PageSize() - kLockBytes;
    *bank = static_cast<int>((last >> 15) | 0x80);
    *address = static_cast<std::uint16_t>((*bank & 0x7F) ? (last & 0x7FFF) + kWindow : last & 0x7FFF);
}

// On success the return value is kLockBytes, even if maxNumBytes asked for fewer to be copied. If
// the status already reports a locked interface, pLockBitsN is left untouched and only the flag is
// set.
int CKoralDebugIfV2::ReadFlashLockBits(std::uint8_t* pLockBitsN, int maxNumBytes, int* pDebugLocked)
{
    if (!pLockBitsN || !pDebugLocked || maxNumBytes < 0)
        return DBGERR_INVALID_ARGUMENT;
    if (maxNumBytes > kLockBytes)
        maxNumBytes = kLockBytes;
    std::uint8_t status = 0;
    if (!ReadStatus(&status))
        return DBGERR_COMM_FAILURE;
    if (status & DBGSTATUS_DEBUG_LOCKED) {
        *pDebugLocked = 1;
        Trace("ReadFlashLockBits(*pLockBitsN=..., maxNumBytes=%d) = 0 [DEBUG INTERFACE LOCKED]", maxNumBytes);
        return DBGERR_DEBUG_LOCKED;
    }
    std::uint16_t address = 0;
    int bank = 0;
    LockBitsPlace(&address, &bank);
    // The whole block is read into a local copy because the debug lock is the top bit of its last
    // byte, which a shorter request would not include. A cleared bit means locked.
    std::uint8_t bits[kLockBytes] = {};
    if (ReadCodeMemory(address, bank, kLockBytes, bits, nullptr) < kLockBytes) {
        Trace("ReadFlashLockBits() failed at reading flash ...");
        return DBGERR_COMM_FAILURE;
    }
    std::memcpy(pLockBitsN, bits, static_cast<std::size_t>(maxNumBytes));
    *pDebugLocked = (bits[kLockBytes - 1] & 0x80) ? 0 : 1;
    Trace("ReadFlashLockBits(*pLockBitsN=..., maxNumBytes=%d, *pDebugLocked=%d) = %d", maxNumBytes, *pDebugLocked,
          kLockBytes);
    return kLockBytes;
}

// Writing starts at the first lock byte, so a short numBytes leaves the later ones alone,
// including the one with the debug lock. The page is not erased, so bits can be cleared but not
// set again. Returns the result of WriteCodeMemory.
int CKoralDebugIfV2::WriteFlashLockBits(const std::uint8_t* pLockBitsN, int numBytes)
{
    Trace("WriteFlashLockBits(*pLockBitsN=..., numBytes=%d)", numBytes);
    if (!pLockBitsN || numBytes < 0)
        return DBGERR_INVALID_ARGUMENT;
    if (numBytes > kLockBytes)
        numBytes = kLockBytes;
    std::uint16_t address = 0;
    int bank = 0;
    LockBitsPlace(&address, &bank);
    return WriteCodeMemory(address, bank, numBytes, pLockBitsN, nullptr, 1, 0);
}

// The information page is read through XDATA at a fixed base, with the address reduced to an
// offset in the page. Returns 1 or 0, not a byte count.
int CKoralDebugIfV2::ReadFlashInfoPage(std::uint16_t address, int count, std::uint8_t* pBuffer)
{
    if (!pBuffer || count <= 0)
        return 0;
    if (ReadXdataMemory(static_cast<std::uint16_t>(KORAL_V2_INFO_PAGE + (address & KORAL_V2_INFO_PAGE_MASK)), count,
                        pBuffer, nullptr) == 0)
        return 0;
    Trace("ReadFlashInfoPage(address=0x%04X, count=%d, pBuffer=%08X) = 1", address, count, TracePointer(pBuffer));
    return 1;
}

// Returns 1 when the data is written and the configuration restored, 0 when a step of the write
// fails, and a DBGERR code when a check beforehand stops it.
int CKoralDebugIfV2::WriteFlashInfoPageMemory(std::uint16_t address, int count, const std::uint8_t* pBuffer,
                                              BOOL erasePage)
{
    Trace("WriteFlashInfoPageMemory(address=0x%04X, count=%d, pBuffer=%08X, erasePage=%d)", address, count,
          TracePointer(pBuffer), erasePage);
    std::uint8_t status = 0;
    if (!ReadStatus(&status))
        return DBGERR_COMM_FAILURE;
    if (status & DBGSTATUS_DEBUG_LOCKED)
        return DBGERR_DEBUG_LOCKED;
    std::uint8_t first = 0;
    if (!ReadFlashInfoPage(0, 1, &first))
        return DBGERR_COMM_FAILURE;
    // Bit 0 of the page's first byte is the lock: cleared means the page is locked, and the call
    // stops before the configuration is changed.
    if (!(first & 0x01)) {
        Trace("Flash information page is locked! (FIP[0x0000]=0x%02X)", first);
        return DBGERR_INFO_PAGE_LOCKED;
    }
    // While this configuration bit is set, code addresses refer to the information page, so the
    // ordinary page writer can be used with an offset in the page and bank 0.
    std::uint8_t config = 0;
    if (!ReadConfig(&config) || !WriteConfig(static_cast<std::uint8_t>(config | DBGCONFIG_INFO_PAGE)))
        return 0;
    const int rc = WriteCodeMemory(static_cast<std::uint16_t>(address & KORAL_V2_INFO_PAGE_MASK), 0, count, pBuffer,
                                   nullptr, 1, erasePage);
    // The flash write leaves the configuration as it found it only on success; put it back anyway so
    // that later code reads do not land in the information page.
    const BOOL restored = WriteConfig(config);
    if (rc != count)
        return 0;
    return restored ? 1 : 0;
}
