// Flash writing of the second generation: by the chip's DMA controller fed from burst-write data
// entries, or by a routine loaded into SRAM and run by the CPU, which leaves memory and registers as
// they were.
#include <algorithm>
#include <cstring>
#include <vector>

#include "boards/debug2/koraldebugifv2.h"
#include "platform/clock.h"

namespace {
constexpr std::uint8_t kFlashWrite = 0x02;
constexpr std::uint8_t kFlashErase = 0x01;
constexpr std::uint8_t kFlashBusy = 0x80;
constexpr std::uint8_t kMemCtrlSramInCode = 0x08;
// XDATA address 0 shows up here in code space once kMemCtrlSramInCode is set, so a routine stored
// at XDATA offset 2048 is started at 0x8800.
constexpr std::uint16_t kRoutineBase = 0x8000; // SRAM seen in code space
} // namespace

// Splits the pairs into the two parallel arrays WriteXdataList takes. The arrays hold eight
// entries and nothing checks the length, so a longer list must not be passed. The result is the
// number of pairs on full success and 0 otherwise, which lets callers compare it with the length
// of their list.
int CKoralDebugIfV2::XdataListWrite(std::initializer_list<std::pair<std::uint16_t, std::uint8_t>> writes)
{
    std::uint16_t addresses[8];
    std::uint8_t data[8];
    int n = 0;
    for (const auto& [a, v] : writes) {
        addresses[n] = a;
        data[n++] = v;
    }
    return WriteXdataList(addresses, n, data, nullptr) == n ? n : 0;
}

bool CKoralDebugIfV2::WaitFlashIdle()
{
    // The loop sleeps at most 50 times for 2 ms, so a controller that stays busy is given up after
    // about 100 ms plus the time of the reads.
    const std::uint16_t control = GetSfrXdataAddress(DBGSFR_FLASH_CONTROL);
    for (int i = 0; i < kFlashPolls; ++i) {
        std::uint8_t v = kFlashBusy;
        if (ReadXdataMemory(control, 1, &v, nullptr) != 1)
            return false;
        if (!(v & kFlashBusy))
            return true;
        vnt::clock::Sleep(kFlashPollMs);
    }
    return false;
}

// Works page by page: a page is put together in m_pPageBuffer and handed to WritePageByDma when
// noPreserveMem is set, which overwrites the start of SRAM, or else to WritePageByRoutine, which
// saves and restores what it uses. Returns count on success and a DBGERR code otherwise; a count
// of 0 touches nothing on the chip.
int CKoralDebugIfV2::WriteCodeMemory(std::uint16_t address16, int bank, int count, const std::uint8_t* pData,
                                     const std::uint8_t* pProtection, BOOL noPreserveMem, BOOL erasePage)
{
    Trace("WriteCodeMemory(address=0x%04X, bank=0x%02X, count=%d, pProtection=0x%08X, noPreserveMem=%d, "
          "erasePage=%d)",
          address16, bank, count, TracePointer(pProtection), noPreserveMem, erasePage);
    const std::uint32_t page = PageSize();
    std::uint32_t half = page / 2;
    const std::uint32_t pageCount = static_cast<std::uint32_t>(GetFlashPageCount());
    if (count == 0)
        return 0;
    if (count < 0 || !pData || !m_pPageBuffer)
        return DBGERR_COMM_FAILURE;
    // A bank counts as given only with bit 7 set; without it, or on a chip without code banks, the
    // default bank is used.
    if (!m_codeBankCount || !(bank & 0x80))
        bank = GetDefaultCodeBank() | 0x80;

    // The configuration found here is written back after the last page, so both modes derive their
    // setting from it and keep its other bits.
    std::uint8_t config = 0;
    if (!ReadConfig(&config))
        return DBGERR_COMM_FAILURE;
    if (noPreserveMem) {
        // SRAM must hold two buffers of half bytes and the 16 descriptor bytes behind them. A page
        // of 2048 needs 2064 bytes; with less SRAM the buffers shrink to 256 bytes, 528 bytes in
        // all, and WritePageByDma makes several rounds per page.
        if (sramSize < 2 * half + 16)
            half = 256;
        if (!WriteConfig(static_cast<std::uint8_t>((config & ~0x04) | 0x22)))
            return DBGERR_COMM_FAILURE;
        const std::uint16_t debugData = GetSfrXdataAddress(DBGSFR_DEBUG_DATA);
        const std::uint16_t flashData = GetSfrXdataAddress(DBGSFR_FLASH_DATA);
        // Two descriptors of eight bytes: channel 0 moves half bytes from the debug data register
        // to SRAM, channel 1 moves half bytes from SRAM to the flash data register. Both SRAM
        // addresses start as 0, and WritePageByDma later patches their high bytes at offsets 2 and
        // 8.
        const std::uint8_t desc[16] = {static_cast<std::uint8_t>(debugData >> 8),
                                       static_cast<std::uint8_t>(debugData),
                                       0x00,
                                       0x00,
                                       static_cast<std::uint8_t>(half >> 8),
                                       static_cast<std::uint8_t>(half),
                                       0x1F,
                                       0x11,
                                       0x00,
                                       0x00,
                                       static_cast<std::uint8_t>(flashData >> 8),
                                       static_cast<std::uint8_t>(flashData),
                                       static_cast<std::uint8_t>(half >> 8),
                                       static_cast<std::uint8_t>(half),
                                       0x12,
                                       0x42};
        // The descriptors lie directly behind the two buffers; with half = 1024 they start at
        // 0x0800, and the second one at 0x0808. WritePageByDma and FinishDma compute the same
        // places from half, so the layout must change in all three.
        const std::uint16_t at = static_cast<std::uint16_t>(2 * half);
        if (WriteXdataMemory(at, 16, desc, nullptr) != 16)
            return DBGERR_COMM_FAILURE;
        const std::uint8_t list[4] = {GetSfrAddress(DBGSFR_DMA0_CFG_HIGH), GetSfrAddress(DBGSFR_DMA0_CFG_LOW),
                                      GetSfrAddress(DBGSFR_DMA1_CFG_HIGH), GetSfrAddress(DBGSFR_DMA1_CFG_LOW)};
        // The image is indexed by SFR address, and only the four entries named in the list matter.
        std::uint8_t image[256] = {};
        image[list[0]] = static_cast<std::uint8_t>(at >> 8);
        image[list[1]] = static_cast<std::uint8_t>(at);
        image[list[2]] = static_cast<std::uint8_t>((at + 8) >> 8);
        image[list[3]] = static_cast<std::uint8_t>(at + 8);
        if (WriteSfrList(list, 4, image, nullptr) != 4)
            return DBGERR_COMM_FAILURE;
    } else if (!WriteConfig(static_cast<std::uint8_t>((config & ~0x04) | 0x08))) {
        return DBGERR_COMM_FAILURE;
    }

    std::uint32_t address = address16;
    std::uint32_t remaining = static_cast<std::uint32_t>(count);
    const std::uint8_t* src = pData;
    // Lives across pages: once set, the second half of the latest block is in SRAM but not yet in
    // flash, and the next block or FinishDma has to write it.
    bool started = false;
    std::uint32_t pageNumber = address / page;
    while (remaining > 0) {
        // A write that reaches past the chip's last page cannot be done: that is a failure, not a
        // success with bytes left out.
        if (pageNumber >= pageCount)
            return DBGERR_COMM_FAILURE;
        const std::uint32_t offset = address % page;
        const std::uint32_t n = std::min(page - offset, remaining);
        std::uint32_t flat = address;
        // Turns the 16-bit address and bank into a flat flash address. Bank 0x83 with address
        // 0x8000 gives 0x8000 + 2 * 0x8000 = 0x18000; addresses below 0x8000 and bank 0x81 stay as
        // they are.
        if (address >= 0x8000 && bank > 0x81)
            flat = address + static_cast<std::uint32_t>((bank & 7) - 1) * 0x8000;
        const std::uint16_t pageStart = static_cast<std::uint16_t>(address - offset);
        // A page covered only in part is read first so that its other bytes survive the erase.
        // With 2048-byte pages, 0x1000 bytes at 0x0900 are split into 0x700 bytes at offset 0x100
        // after a read, a full page at 0x1000 without one, and 0x100 bytes at 0x1800 after a read.
        if (offset != 0 || remaining < page) {
            if (ReadCodeMemory(pageStart, bank, static_cast<int>(page), m_pPageBuffer, nullptr) !=
                static_cast<int>(page))
                return DBGERR_COMM_FAILURE;
        }
        std::memcpy(m_pPageBuffer + offset, src, n);
        const std::uint32_t flatPage = flat - offset;
        const int rc = noPreserveMem ? WritePageByDma(flatPage, half, erasePage, &started)
                                     : WritePageByRoutine(flatPage, erasePage);
        if (rc != 0)
            return rc;
        address += n;
        src += n;
        remaining -= n;
        if (remaining == 0)
            break;
        // The banked window is the upper 32 KB, so running off its end continues at its start in
        // the next bank: 0x10000 in bank 0x81 becomes 0x8000 in bank 0x82, which is flat address
        // 0x10000 again.
        if (address > 0xFFFF) {
            address -= 0x8000;
            bank += 1;
        }
        pageNumber = address / page;
    }
    // The last half page is still waiting in SRAM at this point; without this call it would never
    // reach the flash.
    if (noPreserveMem && started) {
        const int rc = FinishDma(half);
        if (rc != 0)
            return rc;
    }
    if (!WriteConfig(config))
        return DBGERR_COMM_FAILURE;
    return count;
}

// Uses two SRAM buffers in turn: while the debug link fills one, the flash is written from the
// other. The flash therefore runs half a block behind the link, and on return the second half of
// the page is still unwritten. The caller must pass the same started flag for every page and end
// with FinishDma.
int CKoralDebugIfV2::WritePageByDma(std::uint32_t flatPage, std::uint32_t half, BOOL erasePage, bool* started)
{
    const std::uint32_t page = PageSize();
    // Only the high byte of a buffer address is patched, as the low byte stays 0; half must
    // therefore be a multiple of 256. With half = 1024 the buffers are 0x0000 and 0x0400, and
    // halfHigh is 4.
    const std::uint16_t descA = static_cast<std::uint16_t>(2 * half + 2); // channel 0 destination high
    const std::uint16_t descB = static_cast<std::uint16_t>(2 * half + 8); // channel 1 source high
    const std::uint16_t arm = GetSfrXdataAddress(DBGSFR_DMA_ARM);
    const std::uint16_t control = GetSfrXdataAddress(DBGSFR_FLASH_CONTROL);
    const std::uint8_t halfHigh = static_cast<std::uint8_t>(half >> 8);
    CKoralDebugBatch batch(kBatchCapacity);
    for (std::uint32_t k = 0; k < page; k += 2 * half) {
        // With a half left over from the previous block, both channels are armed: new data goes to
        // the first buffer while the flash takes the old half from the second. On the very first
        // block there is nothing to write yet, so only channel 0 is armed.
        if (*started) {
            if (XdataListWrite({{descA, 0x00}, {descB, halfHigh}, {arm, 3}, {control, 6}}) != 4)
                return DBGERR_COMM_FAILURE;
        } else if (XdataListWrite({{descA, 0x00}, {arm, 1}}) != 2) {
            return DBGERR_COMM_FAILURE;
        }
        // A block that does not arrive shows as a controller that stays busy or as a verify failure.
        batch.AddData(half, m_pPageBuffer + k);
        batch.Send(m_pOutPipe);
        if (*started && !WaitFlashIdle())
            return DBGERR_COMM_FAILURE;

        // The flash address is set only for the first half of a page, after the wait above,
        // because the write before it still belonged to the previous page. Later halves just
        // continue. Only this write may carry the erase bit (7 instead of 6); erasing again within
        // the page would lose the halves already written.
        if (k == 0) {
            const std::uint32_t word = flatPage / static_cast<std::uint32_t>(GetFlashWordSize());
            const std::uint8_t ctl = static_cast<std::uint8_t>(erasePage ? 7 : 6);
            if (XdataListWrite({{descA, halfHigh},
                                {descB, 0x00},
                                {arm, 3},
                                {GetSfrXdataAddress(DBGSFR_FLASH_ADDR_LOW), static_cast<std::uint8_t>(word)},
                                {GetSfrXdataAddress(DBGSFR_FLASH_ADDR_HIGH), static_cast<std::uint8_t>(word >> 8)},
                                {control, ctl}}) != 6)
                return DBGERR_COMM_FAILURE;
        } else if (XdataListWrite({{descA, halfHigh}, {descB, 0x00}, {arm, 3}, {control, 6}}) != 4) {
            return DBGERR_COMM_FAILURE;
        }
        batch.AddData(half, m_pPageBuffer + k + half);
        batch.Send(m_pOutPipe);
        if (!WaitFlashIdle())
            return DBGERR_COMM_FAILURE;
        *started = true;
    }
    return 0;
}

// No more data comes in, so only channel 1 is armed, to write the second buffer that the last
// WritePageByDma left behind.
int CKoralDebugIfV2::FinishDma(std::uint32_t half)
{
    const std::uint16_t descB = static_cast<std::uint16_t>(2 * half + 8);
    if (XdataListWrite({{descB, static_cast<std::uint8_t>(half >> 8)},
                        {GetSfrXdataAddress(DBGSFR_DMA_ARM), 2},
                        {GetSfrXdataAddress(DBGSFR_FLASH_CONTROL), 6}}) != 3)
        return DBGERR_COMM_FAILURE;
    return WaitFlashIdle() ? 0 : DBGERR_COMM_FAILURE;
}

// Writes exactly kRoutineLength bytes to r: 42 of head, 12 of word copy and 9 of tail. The jumps
// are relative, so the code can stand behind a page of any size. All four flash registers must
// share one 256-byte XDATA page, since the high byte is taken from the control register alone.
void CKoralDebugIfV2::BuildFlashRoutine(std::uint8_t* r, std::uint16_t wordAddress, std::uint16_t words,
                                        std::uint8_t control, BOOL erasePage)
{
    const std::uint16_t ctlX = GetSfrXdataAddress(DBGSFR_FLASH_CONTROL);
    const std::uint8_t page = static_cast<std::uint8_t>(ctlX >> 8);
    const std::uint8_t ctl = static_cast<std::uint8_t>(ctlX);
    const std::uint8_t lo = static_cast<std::uint8_t>(GetSfrXdataAddress(DBGSFR_FLASH_ADDR_LOW));
    const std::uint8_t hi = static_cast<std::uint8_t>(GetSfrXdataAddress(DBGSFR_FLASH_ADDR_HIGH));
    const std::uint8_t data = static_cast<std::uint8_t>(GetSfrXdataAddress(DBGSFR_FLASH_DATA));
    // R0 is left on the control register and R1 on the data register for the copy loop. R7 and R6
    // count the words, and a low byte of 0 makes DJNZ run 256 times, so 512 words load R7 = 2 and
    // R6 = 0. The word count must be a non-zero multiple of 256 for this to come out right.
    const std::uint8_t head[] = {0x90,
                                 0x00,
                                 0x00, // MOV DPTR,#0: the page data
                                 0x75,
                                 GetSfrAddress(DBGSFR_XDATA_PAGE),
                                 page, // MOVX @Ri reaches the flash registers
                                 0x78,
                                 ctl,
                                 0xE2,
                                 0x20,
                                 0xE7,
                                 0xFC, // wait while the controller is busy
                                 0x78,
                                 lo,
                                 0x74,
                                 static_cast<std::uint8_t>(wordAddress),
                                 0xF2,
                                 0x78,
                                 hi,
                                 0x74,
                                 static_cast<std::uint8_t>(wordAddress >> 8),
                                 0xF2,
                                 0x78,
                                 ctl,
                                 0x74,
                                 static_cast<std::uint8_t>(erasePage ? control | kFlashErase : control),
                                 0xF2,
                                 0xE2,
                                 0x20,
                                 0xE7,
                                 0xFC, // wait for the erase
                                 0x7F,
                                 static_cast<std::uint8_t>(words >> 8),
                                 0x7E,
                                 static_cast<std::uint8_t>(words),
                                 0x78,
                                 ctl,
                                 0x74,
                                 static_cast<std::uint8_t>(control | kFlashWrite),
                                 0xF2,
                                 0x79,
                                 data};
    std::size_t n = sizeof head;
    std::memcpy(r, head, n);
    for (int i = 0; i < 4; ++i) { // one word: MOVX A,@DPTR; MOVX @R1,A; INC DPTR
        r[n++] = 0xE0;
        r[n++] = 0xF3;
        r[n++] = 0xA3;
    }
    // The first jump goes back 4 bytes to its own MOVX. The two DJNZ go back 18 and 20 bytes, both
    // to the first byte of the word copy at offset 42, so a change in the length of the copy needs
    // new distances.
    const std::uint8_t tail[] = {0xE2, 0x20, 0xE6, 0xFC, // wait while the write buffer is full
                                 0xDE, 0xEE, 0xDF, 0xEC, // next word
                                 0xA5};                  // halt
    std::memcpy(r + n, tail, sizeof tail);
}

int CKoralDebugIfV2::WritePageByRoutine(std::uint32_t flatPage, BOOL erasePage)
{
    const std::uint32_t page = PageSize();
    const std::uint8_t xdataPage = GetSfrAddress(DBGSFR_XDATA_PAGE);
    // A chip without the XDATA page register cannot run the routine.
    if (xdataPage == 0)
        return DBGERR_COMM_FAILURE;
    // The first 32 bytes are the four register banks of the 8051, so R0, R1, R6 and R7 are covered
    // whichever bank PSW selects.
    std::uint8_t idata[32] = {};
    if (ReadIdataMemory(0, 32, idata) != 32)
        return DBGERR_COMM_FAILURE;
    const std::uint8_t sfrs[9] = {
        GetSfrAddress(DBGSFR_ACC),  GetSfrAddress(DBGSFR_PSW),  GetSfrAddress(DBGSFR_MEMORY_CONTROL),
        GetSfrAddress(DBGSFR_IE),   GetSfrAddress(DBGSFR_DPL0), GetSfrAddress(DBGSFR_DPH0),
        GetSfrAddress(DBGSFR_DPL1), GetSfrAddress(DBGSFR_DPH1), xdataPage};
    std::uint8_t image[256] = {};
    if (ReadSfrList(sfrs, 9, image, nullptr) != 9)
        return DBGERR_COMM_FAILURE;
    const std::uint16_t control = GetSfrXdataAddress(DBGSFR_FLASH_CONTROL);
    std::uint8_t flashRegs[3] = {};
    if (ReadXdataMemory(control, 3, flashRegs, nullptr) != 3)
        return DBGERR_COMM_FAILURE;
    std::uint16_t pc = 0;
    int pcBank = 0;
    if (!ReadProgCounter(&pc, &pcBank))
        return DBGERR_COMM_FAILURE;

    const std::uint32_t wordSize = static_cast<std::uint32_t>(GetFlashWordSize());
    const std::uint32_t work = page + kRoutineLength;
    // Tested before anything on the chip is changed. A page of 2048 bytes needs 2111 bytes of
    // SRAM.
    if (sramSize < work)
        return DBGERR_RAM_TOO_SMALL;
    std::vector<std::uint8_t> saved(work);
    std::vector<std::uint8_t> load(work);
    std::memcpy(load.data(), m_pPageBuffer, page);
    BuildFlashRoutine(load.data() + page, static_cast<std::uint16_t>(flatPage / wordSize),
                      static_cast<std::uint16_t>(page / wordSize), static_cast<std::uint8_t>(flashRegs[0] & 0x0C),
                      erasePage);
    if (ReadXdataMemory(0, static_cast<int>(work), saved.data(), nullptr) != static_cast<int>(work))
        return DBGERR_COMM_FAILURE;
    if (WriteXdataMemory(0, static_cast<int>(work), load.data(), nullptr) != static_cast<int>(work))
        return DBGERR_COMM_FAILURE;

    const std::uint8_t memCtrlSfr = GetSfrAddress(DBGSFR_MEMORY_CONTROL);
    const std::uint8_t zero = 0;
    const std::uint8_t memCtrl = static_cast<std::uint8_t>(image[memCtrlSfr] | kMemCtrlSramInCode);
    // Interrupts are switched off first so that no handler runs in place of the routine, and SRAM
    // must be visible in code space before the CPU starts there. Code bank 0 goes with the
    // address.
    if (WriteSfrMemory(GetSfrAddress(DBGSFR_IE), 1, &zero, nullptr, 1) != 1 ||
        WriteSfrMemory(memCtrlSfr, 1, &memCtrl, nullptr, 1) != 1 ||
        !WriteProgCounter(static_cast<std::uint16_t>(kRoutineBase + page), 0) || !StartCpu())
        return DBGERR_COMM_FAILURE;
    bool halted = false;
    // The routine ends in the halt instruction, so a halted CPU means that the whole page has been
    // handed to the flash controller.
    for (int i = 0; i < kFlashPolls && !halted; ++i) {
        std::uint8_t status = 0;
        if (!ReadStatus(&status))
            return DBGERR_COMM_FAILURE;
        halted = (status & DBGSTATUS_CPU_HALTED) != 0;
        if (!halted)
            vnt::clock::Sleep(kFlashPollMs);
    }
    if (!halted)
        return DBGERR_COMM_FAILURE;

    // The memory control register is among the SFRs put back, which also undoes the SRAM mapping
    // in code space, and the program counter returns to where the CPU had been stopped.
    if (WriteXdataMemory(0, static_cast<int>(work), saved.data(), nullptr) != static_cast<int>(work) ||
        WriteXdataMemory(control, 3, flashRegs, nullptr) != 3 || WriteIdataMemory(0, 32, idata) != 32 ||
        WriteSfrList(sfrs, 9, image, nullptr) != 9 || !WriteProgCounter(pc, pcBank))
        return DBGERR_COMM_FAILURE;
    return 0;
}
