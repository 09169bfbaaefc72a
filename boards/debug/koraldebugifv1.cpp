/*
 * Carries out the generation-specific half of the debug interface: where registers and memories
 * lie on this chip, and how its flash is read, written, checksummed and locked. Code reads run as
 * batches of 8051 instructions fed to the CPU. Page writes follow one of two paths: a quick one
 * where DMA feeds the flash from XDATA, and a preserving one where the CPU runs a small routine
 * from RAM and its memory and registers are put back afterwards. Both take the page from the
 * shared m_pPageBuffer, so WriteCodeMemory must fill it first. Lock bits use the same DMA method
 * on the information page.
 */
#include "boards/debug/koraldebugifv1.h"

#include <array>
#include <cstring>
#include <vector>

#include "platform/clock.h"

namespace {

// Flags for the one instruction per byte whose result ReadCodeMemory wants back in the reply.
constexpr std::uint32_t kReading = DBGCMD_OUTPUT | DBGCMD_REPLY;

// SFR addresses by register id; 0 where the generation has none.
constexpr std::array<std::uint8_t, 22> kSfrTable = {
    0xAF, // DBGSFR_FLASH_DATA
    0xD4, // DBGSFR_DMA0_CFG_LOW
    0xD5, // DBGSFR_DMA0_CFG_HIGH
    0xD6, // DBGSFR_DMA_ARM
    0xD7, // DBGSFR_DMA_REQUEST
    0xBC, // DBGSFR_CRC_LOW
    0xBD, // DBGSFR_CRC_HIGH
    0xAB, // DBGSFR_FLASH_TIMING
    0xAC, // DBGSFR_FLASH_ADDR_LOW
    0xAD, // DBGSFR_FLASH_ADDR_HIGH
    0xC7, // DBGSFR_MEMORY_CONTROL
    0x00, // 11: none
    0xAE, // DBGSFR_FLASH_CONTROL
    0x82, // DBGSFR_DPL0
    0x83, // DBGSFR_DPH0
    0x92, // DBGSFR_DPS
    0x84, // DBGSFR_DPL1
    0x85, // DBGSFR_DPH1
    0xA8, // DBGSFR_IE
    0xD0, // DBGSFR_PSW
    0xE0, // DBGSFR_ACC
    0xC6, // DBGSFR_CLKCON
};
// Same register as the memory control entry above: bits 4-5 select the code bank and bit 6 makes
// code visible in XDATA. Writing one field must therefore keep the others.
constexpr std::uint8_t kCodeBankSfr = 0xC7;

// Flash control bits.
constexpr std::uint8_t kFlashErase = 0x01;
constexpr std::uint8_t kFlashWrite = 0x02;
// Set while a single word is being programmed; the RAM routine tests the same bit as ACC.6.
constexpr std::uint8_t kFlashWordBusy = 0x40;
constexpr std::uint8_t kFlashBusy = 0x80;
// DMA descriptor bytes 6 and 7: flash trigger with the source counting on; manual trigger.
constexpr std::uint8_t kDmaFlashTrigger = 0x12;
constexpr std::uint8_t kDmaManual = 0x20;

// Together these give a clock change about 40 ms to take effect (20 reads, 2 ms apart).
constexpr int kClockReads = 20;
constexpr int kClockWaitMs = 2;
// 50 polls 10 ms apart bound each wait for flash, DMA or the CPU to about half a second.
constexpr int kPolls = 50;
constexpr int kPollWaitMs = 10;
// Debug configuration while the preserving write's routine runs.
constexpr std::uint8_t kRoutineConfig = 0x0C;
// Covers 0x00-0x1F, the four 8051 register banks. The RAM routine uses R5 to R7, and this holds
// them whichever bank PSW selects.
constexpr int kIdataSaved = 32;
// Result of a page write that succeeded; any other value is the result of WriteCodeMemory.
constexpr int kPageWritten = 1;

std::uint8_t Hi(unsigned v)
{
    return static_cast<std::uint8_t>(v >> 8 & 0xFF);
}

std::uint8_t Lo(unsigned v)
{
    return static_cast<std::uint8_t>(v & 0xFF);
}

void Wait(std::uint32_t ms)
{
    vnt::clock::Sleep(ms); // real time unless the simulator runs virtual time
}

} // namespace

// Packs the breakpoint number from bit 3 up, the enable flag in bit 2 and the bank below it.
// Breakpoint 2, enabled, in bank 1 gives 0x10 | 0x04 | 0x01 = 0x15. The bank is not masked, so it
// must be 0 to 3 or it spills into the enable bit.
std::uint8_t CKoralDebugIfV1::GetHwBrkPointConfig(BOOL enable, int brkpointnum, int bank)
{
    return static_cast<std::uint8_t>(brkpointnum << 3 | (enable != 0) << 2 | bank);
}

int CKoralDebugIfV1::DecodeCodeBank(std::uint8_t v)
{
    return (v >> 4) & 3;
}

std::uint8_t CKoralDebugIfV1::EncodeCodeBank(int bank, std::uint8_t v)
{
    // Only bits 4-5 change: bank 3 with register value 0x42 gives 0x72, leaving bit 6 and the low
    // bits as they were.
    return static_cast<std::uint8_t>((v & 0xCF) | (bank & 3) << 4);
}

std::uint16_t CKoralDebugIfV1::GetIdataXdataAddress(std::uint8_t a)
{
    // The 256 bytes of IDATA appear at the top of XDATA, so 0x20 is found at 0xFF20.
    return static_cast<std::uint16_t>(0xFF00 + a);
}

BOOL CKoralDebugIfV1::IsCodeViaXdata(std::uint8_t v)
{
    return (v >> 6) & 1;
}

int CKoralDebugIfV1::GetDefaultCodeBank()
{
    // With bank 1 in the upper half, code addresses from 0x8000 up equal flat flash addresses, so
    // the 64 KB code space reads as one linear range.
    return 1;
}

std::uint8_t CKoralDebugIfV1::GetSfrAddress(std::uint8_t id)
{
    // This id is 0x40, far beyond the end of the table, so it needs its own case. Other ids past
    // the end, and the gap at 11, yield 0.
    if (id == DBGSFR_CODE_BANK)
        return kCodeBankSfr;
    return id < kSfrTable.size() ? kSfrTable[id] : 0;
}

std::uint16_t CKoralDebugIfV1::GetSfrXdataAddress(std::uint8_t id)
{
    const std::uint8_t sfr = GetSfrAddress(id);
    // SFRs are mirrored in XDATA from 0xDF00, so 0xAF becomes 0xDFAF. The 0 for a missing register
    // has to be caught here, or it would turn into the plausible address 0xDF00.
    return sfr != 0 ? static_cast<std::uint16_t>(0xDF00 + sfr) : DBGSFR_NO_XDATA;
}

BOOL CKoralDebugIfV1::IsEraseDone()
{
    std::uint8_t status = 0;
    // A failed status read also answers 0, so a caller polling this cannot tell a lost connection
    // from an erase still running.
    return ReadStatus(&status) && (status & DBGSTATUS_ERASE) ? 1 : 0;
}

// Derives the flash timing from the clock setting the chip reports at this moment, so it must run
// after any clock change and before the flash operation that depends on it.
int CKoralDebugIfV1::UpdateFlashWriteTiming()
{
    std::uint8_t clock = 0;
    if (ReadSfrMemory(GetSfrAddress(DBGSFR_CLKCON), 1, &clock, nullptr, 1) != 1)
        return DBGERR_COMM_FAILURE;
    // A setting with bit 6 set and the low three bits zero is looked up as if those bits were 1,
    // for example 0x40 as 0x41. Only the lookup value changes; CLKCON itself is not written.
    if ((clock & 0x40) && (clock & 0x07) == 0)
        clock |= 0x01;
    std::uint8_t timing = 0;
    if (!GetFlashWriteTiming(clock, &timing))
        return DBGERR_FLASH_TIMING;
    (void)WriteSfrMemory(GetSfrAddress(DBGSFR_FLASH_TIMING), 1, &timing, nullptr, 1);
    return 0;
}

// Feeds the CPU a load and an INC DPTR per byte and collects the accumulator. Registers are saved
// in the first batch and restored in the last, so the saved variables have to survive the
// exchanges between. Returns count, or 0 when an exchange fails, even if earlier bytes have
// already reached pData.
int CKoralDebugIfV1::ReadCodeMemory(std::uint16_t address, int bank, int count, std::uint8_t* pData,
                                    const std::uint8_t* pProtection)
{
    Trace("ReadCodeMemory(address=0x%04X, bank=0x%02X, count=%d, pProtection=0x%08X)", address, bank, count,
          TracePointer(pProtection));
    if (count < 0 || (!pData && count > 0))
        return 0;
    const int b = ResolveBank(bank);
    const std::uint8_t psw = GetSfrAddress(DBGSFR_PSW);
    const std::uint8_t dps = GetSfrAddress(DBGSFR_DPS);
    const std::uint8_t dph = GetSfrAddress(DBGSFR_DPH0);
    const std::uint8_t dpl = GetSfrAddress(DBGSFR_DPL0);
    const std::uint8_t bankSfr = GetSfrAddress(DBGSFR_CODE_BANK);

    std::uint8_t v = 0;
    (void)ReadSfrMemory(bankSfr, 1, &v, nullptr, 1);
    // With code mapped through XDATA, a code address can hit a register image, so protection and
    // the saved-register substitution below matter. Otherwise the read reaches flash alone and the
    // protection map does not apply.
    const bool unified = IsCodeViaXdata(v) != 0;
    if (!unified)
        pProtection = nullptr;
    // XDATA images of the saved registers, in variable order.
    const std::uint16_t images[6] = {GetSfrXdataAddress(DBGSFR_ACC),  GetSfrXdataAddress(DBGSFR_PSW),
                                     GetSfrXdataAddress(DBGSFR_DPS),  GetSfrXdataAddress(DBGSFR_DPH0),
                                     GetSfrXdataAddress(DBGSFR_DPL0), GetSfrXdataAddress(DBGSFR_CODE_BANK)};

    CKoralDebugBatch batch(kBatchCapacity);
    AddSaveCodeReadRegisters(batch, psw, dps, dph, dpl, bankSfr);
    // Selects the bank with the other bits of the register, as just read into v, left unchanged.
    if (m_codeBankCount != 0)
        batch.AddInstr3(DBGVAR_NONE, 0, 0x75, bankSfr, EncodeCodeBank(b, v));
    batch.AddInstr3(DBGVAR_NONE, 0, 0x90, Hi(address), Lo(address));

    int received = 0;
    int pending = 0;
    for (int i = 0; i < count; ++i) {
        // Wraps from 0xFFFF to 0 just as INC DPTR does, which keeps the protection and image
        // checks in step with the address the CPU really reads.
        const unsigned a = (address + static_cast<unsigned>(i)) & 0xFFFF;
        // Flushes after each 64th byte and after the last one, so no output is left waiting when
        // the batch ends.
        const std::uint32_t flags = kReading | (((i + 1) % 64 == 0 || i == count - 1) ? DBGCMD_FLUSH : 0);
        int k = -1;
        if (unified)
            for (int j = 0; j < 6 && k < 0; ++j)
                if (a == images[j])
                    k = j;
        // The map holds three bytes per address, and bit 0 of the first one forbids reading. CLR A
        // then delivers 0 in place of the byte, without touching the address.
        if (pProtection && (pProtection[3 * a] & 0x01)) {
            batch.AddInstr1(DBGVAR_SCRATCH, flags, 0xE4);
        } else if (k >= 0) {
            // The batch itself has changed these registers, so reading their image would return
            // the debugger's working value. The saved variable k is loaded into A as the operand
            // of MOV A,#, and the NOP after it sends A back.
            batch.AddInstr2(static_cast<std::uint32_t>(k), 0, 0x74, 0);
            batch.AddInstr1(DBGVAR_SCRATCH, flags, 0x00);
        } else {
            // MOVC reads at A + DPTR and A still holds the previous byte, so it must be cleared
            // first.
            batch.AddInstr1(DBGVAR_NONE, 0, 0xE4);
            batch.AddInstr1(DBGVAR_SCRATCH, flags, 0x93);
        }
        // Advances for skipped and substituted bytes too; otherwise later reads would be one
        // address behind.
        batch.AddInstr1(DBGVAR_NONE, 0, 0xA3);
        // An exchange carries at most 128 data bytes. The final group stays pending to travel with
        // the register restore: 300 bytes go as 128, 128 and 44.
        if (++pending == 128 && i + 1 < count) {
            if (!Exchange(batch, pData + received))
                return 0;
            received += pending;
            pending = 0;
        }
    }
    batch.AddInstr3(5, 0, 0x75, bankSfr, 0);
    // One MOV DPTR takes variables 3 and 4 as its high and low byte. It has to precede the DPS
    // restore, because DPS is still 0 here and the load must land in data pointer 0.
    batch.AddInstr3(3, DBGCMD_WORD, 0x90, 0, 0);
    batch.AddInstr3(2, 0, 0x75, dps, 0);
    batch.AddInstr3(1, 0, 0x75, psw, 0);
    batch.AddInstr2(0, 0, 0x74, 0);
    // pending is 0 only for a count of 0, when the batch just saves and restores registers and no
    // reply bytes are expected.
    if (!Exchange(batch, pending ? pData + received : nullptr))
        return 0;
    return count;
}

// Splits the range at page boundaries and writes whole pages. With 1024-byte pages, 0x20 bytes at
// 0x07F0 become 0x10 at the end of one page and 0x10 at the start of the next. Returns the number
// of bytes written, which may be less than count, or the failing page's result; pages written
// before a failure stay written.
int CKoralDebugIfV1::WriteCodeMemory(std::uint16_t address, int bank, int count, const std::uint8_t* pData,
                                     const std::uint8_t* pProtection, BOOL noPreserveMem, BOOL erasePage)
{
    Trace("WriteCodeMemory(address=0x%04X, bank=0x%02X, count=%d, pProtection=0x%08X, noPreserveMem=%d, "
          "erasePage=%d)",
          address, bank, count, TracePointer(pProtection), noPreserveMem, erasePage);
    if (count <= 0 || !pData || !m_pPageBuffer)
        return 0;
    const int b = ResolveBank(bank);
    const std::uint32_t pageSize = PageSize();
    const auto pageCount = static_cast<std::uint32_t>(GetFlashPageCount());
    std::uint32_t at = address;
    int done = 0;
    // Pages in order while bytes remain; an address past the last page (or past 64 KB) is not
    // written, and the bytes not written are not counted.
    while (done < count && at <= 0xFFFF && at / pageSize < pageCount) {
        const auto code = static_cast<std::uint16_t>(at);
        const std::uint32_t offset = at & (pageSize - 1);
        const std::uint32_t n = std::min<std::uint32_t>(pageSize - offset, static_cast<std::uint32_t>(count - done));
        const auto pageStart = static_cast<std::uint16_t>(code - offset);
        // Erasing affects a full page, so a partly covered page is read first to keep its other
        // bytes. A fully covered one skips the read.
        if (offset != 0 || n < pageSize) {
            // Passes the caller's bank, not b: ReadCodeMemory resolves it again, and an already
            // resolved number lacks bit 7 and would turn into the default bank.
            if (ReadCodeMemory(pageStart, bank, static_cast<int>(pageSize), m_pPageBuffer, nullptr) !=
                static_cast<int>(pageSize))
                return DBGERR_COMM_FAILURE;
        }
        std::memcpy(m_pPageBuffer + offset, pData + done, n);
        const std::uint32_t flat = FlatAddress(pageStart, b);
        // erasePage counts only on the fast path; the preserving routine erases the page each
        // time.
        const int rc = noPreserveMem ? FastPageWrite(flat, erasePage) : PreservingPageWrite(flat);
        if (rc != kPageWritten)
            return rc;
        at += n;
        done += static_cast<int>(n);
    }
    return done;
}

// Lets DMA copy the page from XDATA into the flash data register while the host polls. It
// overwrites the work and descriptor areas, CLKCON and the DMA setup without putting them back, so
// it suits callers that do not need the chip's state kept.
int CKoralDebugIfV1::FastPageWrite(std::uint32_t flat, BOOL erasePage)
{
    const std::uint32_t pageSize = PageSize();
    const std::uint8_t clkcon = GetSfrAddress(DBGSFR_CLKCON);
    const std::uint8_t fctl = GetSfrAddress(DBGSFR_FLASH_CONTROL);
    const std::uint8_t fullSpeed = 0x00;
    if (WriteSfrMemory(clkcon, 1, &fullSpeed, nullptr, 1) != 1)
        return DBGERR_COMM_FAILURE;
    if (WriteXdataMemory(kWorkArea, static_cast<int>(pageSize), m_pPageBuffer, nullptr) != static_cast<int>(pageSize))
        return DBGERR_COMM_FAILURE;
    // Source 0xF000, destination 0xDFAF (the XDATA image of the flash data register), then the
    // length high byte first: 1024 is sent as 0x04, 0x00.
    const std::uint8_t descriptor[8] = {
        0xF0, 0x00, 0xDF, GetSfrAddress(DBGSFR_FLASH_DATA), Hi(pageSize), Lo(pageSize), kDmaFlashTrigger, 0x42};
    if (WriteXdataMemory(kDescriptorArea, 8, descriptor, nullptr) != 8)
        return DBGERR_COMM_FAILURE;
    // Waits for the low clock bits to read back as 0. If they do not within the limit, the write
    // still goes on, and the timing below follows from the clock actually read.
    for (int i = 0; i < kClockReads; ++i) {
        std::uint8_t clock = 0;
        if (ReadSfrMemory(clkcon, 1, &clock, nullptr, 1) != 1)
            return DBGERR_COMM_FAILURE;
        if ((clock & 0x07) == 0)
            break;
        Trace("NOTE: Clock change has not occurred, read CLKCON = 0x%02X", clock);
        Wait(kClockWaitMs);
    }
    if (const int rc = UpdateFlashWriteTiming(); rc != 0)
        return rc;
    const auto wordSize = static_cast<std::uint32_t>(GetFlashWordSize());
    if (wordSize == 0)
        return DBGERR_COMM_FAILURE;
    const std::uint8_t list[6] = {GetSfrAddress(DBGSFR_DMA0_CFG_HIGH),  GetSfrAddress(DBGSFR_DMA0_CFG_LOW),
                                  GetSfrAddress(DBGSFR_DMA_ARM),        GetSfrAddress(DBGSFR_FLASH_ADDR_HIGH),
                                  GetSfrAddress(DBGSFR_FLASH_ADDR_LOW), fctl};
    // The flash address register counts words, so the byte address is divided by the word size:
    // flat 0x7400 with 2-byte words gives 0x74 / 2 = 0x3A. Clearing bit 0 keeps it on a 512-word
    // boundary. The control register comes last in the list because it starts the operation, and
    // DMA must be armed by then.
    const std::uint8_t values[6] = {0xF8, 0x00,
                                    0x01, static_cast<std::uint8_t>(((flat >> 8) / wordSize) & 0x7E),
                                    0x00, static_cast<std::uint8_t>(kFlashWrite | (erasePage ? kFlashErase : 0))};
    // The list functions take each value from the index equal to its SFR address, hence 256
    // entries for six registers.
    std::uint8_t image[256] = {};
    for (int i = 0; i < 6; ++i)
        image[list[i]] = values[i];
    if (WriteSfrList(list, 6, image, nullptr) != 6)
        return DBGERR_COMM_FAILURE;
    for (int i = 0; i < kPolls; ++i) {
        Wait(kPollWaitMs);
        std::uint8_t control = 0;
        if (ReadSfrMemory(fctl, 1, &control, nullptr, 1) != 1)
            return DBGERR_COMM_FAILURE;
        if (!(control & kFlashBusy))
            return kPageWritten;
    }
    return DBGERR_COMM_FAILURE;
}

// Writes the page with a routine run by the chip's own CPU, then restores XDATA, IDATA, registers,
// program counter and debug configuration. Returns kPageWritten on success, 0 if the configuration
// cannot be read, set or restored, and a DBGERR_* value otherwise.
int CKoralDebugIfV1::PreservingPageWrite(std::uint32_t flat)
{
    std::uint8_t kept = 0;
    if (!ReadConfig(&kept) || !WriteConfig(kRoutineConfig))
        return 0;
    const std::uint32_t pageSize = PageSize();
    const auto wordSize = static_cast<std::uint32_t>(GetFlashWordSize());
    if (wordSize == 0)
        return DBGERR_COMM_FAILURE;
    const std::uint32_t words = pageSize / wordSize;
    const std::uint8_t hh = static_cast<std::uint8_t>(((flat >> 8) / wordSize) & 0x7E);
    // R7 and R6 form a nested count in which R6 = 0 means 256 rounds: 512 words give R7 = 2, R6 =
    // 0, so 2 x 256. This works only if the word count is a multiple of 256. Jump distances are
    // relative byte counts, so inserting or removing an instruction means recomputing those that
    // cross it. The SFR addresses are written out and must agree with kSfrTable.
    const std::uint8_t routine[kRoutineLength] = {
        0x75, 0xAD,
        hh, // MOV FADDRH,#hh
        0x75, 0xAC,
        0x00, // MOV FADDRL,#0
        0x75, 0xAE,
        0x01,       // MOV FCTL,#1: erase the page
        0xE5, 0xAE, // MOV A,FCTL
        0x20, 0xE7,
        0xFB, // JB ACC.7,$-3: wait while busy
        0x90, 0xF0,
        0x00,            // MOV DPTR,#0xF000: the page data
        0x7F, Hi(words), // MOV R7,#wh
        0x7E, Lo(words), // MOV R6,#wl
        0x75, 0xAE,
        0x02,                                      // MOV FCTL,#2: write
        0x7D, static_cast<std::uint8_t>(wordSize), // MOV R5,#ws
        0xE0,                                      // MOVX A,@DPTR
        0xA3,                                      // INC DPTR
        0xF5, 0xAF,                                // MOV FWDATA,A
        0xDD, 0xFA,                                // DJNZ R5: the rest of the word
        0xE5, 0xAE,                                // MOV A,FCTL
        0x20, 0xE6,
        0xFB,       // JB ACC.6,$-3: word being written
        0xDE, 0xF1, // DJNZ R6: next word
        0xDF, 0xEF, // DJNZ R7
        0xA5,       // stops the CPU under the debugger
    };
    // Page data first, routine directly behind it; the start address set below relies on this
    // layout.
    const int length = static_cast<int>(pageSize) + kRoutineLength;
    std::vector<std::uint8_t> work(static_cast<std::size_t>(length));
    std::memcpy(work.data(), m_pPageBuffer, pageSize);
    std::memcpy(work.data() + pageSize, routine, kRoutineLength);
    std::vector<std::uint8_t> saved(static_cast<std::size_t>(length));
    std::uint8_t idata[kIdataSaved] = {};
    // What the routine and its setup change: accumulator, flags, memory mapping, interrupt enable,
    // data pointers and flash registers. Anything the routine newly touches must be added here.
    const std::uint8_t regs[12] = {GetSfrAddress(DBGSFR_ACC),
                                   GetSfrAddress(DBGSFR_PSW),
                                   GetSfrAddress(DBGSFR_MEMORY_CONTROL),
                                   GetSfrAddress(DBGSFR_IE),
                                   GetSfrAddress(DBGSFR_DPL0),
                                   GetSfrAddress(DBGSFR_DPH0),
                                   GetSfrAddress(DBGSFR_DPL1),
                                   GetSfrAddress(DBGSFR_DPH1),
                                   GetSfrAddress(DBGSFR_FLASH_ADDR_HIGH),
                                   GetSfrAddress(DBGSFR_FLASH_ADDR_LOW),
                                   GetSfrAddress(DBGSFR_FLASH_TIMING),
                                   GetSfrAddress(DBGSFR_FLASH_CONTROL)};
    std::uint8_t image[256] = {};
    std::uint16_t pc = 0;
    int pcBank = 0;
    // The conditions run left to right, so the old XDATA is saved before the work image overwrites
    // it.
    if (ReadXdataMemory(kWorkArea, length, saved.data(), nullptr) != length ||
        WriteXdataMemory(kWorkArea, length, work.data(), nullptr) != length ||
        ReadIdataMemory(0x00, kIdataSaved, idata) != kIdataSaved || ReadSfrList(regs, 12, image, nullptr) != 12 ||
        !ReadProgCounter(&pc, &pcBank))
        return DBGERR_COMM_FAILURE;
    if (const int rc = UpdateFlashWriteTiming(); rc != 0)
        return rc;
    // With interrupts on, the CPU could leave the routine for a handler in the very flash being
    // erased. The register list restores IE afterwards.
    const std::uint8_t off = 0x00;
    if (WriteSfrMemory(GetSfrAddress(DBGSFR_IE), 1, &off, nullptr, 1) != 1)
        return DBGERR_COMM_FAILURE;
    const std::uint8_t memctr = GetSfrAddress(DBGSFR_MEMORY_CONTROL);
    std::uint8_t v = 0;
    (void)ReadSfrMemory(memctr, 1, &v, nullptr, 1);
    // Code bank 1 with the code visible in XDATA, so that the routine runs from RAM.
    v = static_cast<std::uint8_t>((v & 0x03) | 0x50);
    if (WriteSfrMemory(memctr, 1, &v, nullptr, 1) != 1)
        return DBGERR_COMM_FAILURE;
    // Starts right behind the page data, where the routine was placed.
    if (!WriteProgCounter(static_cast<std::uint16_t>(kWorkArea + pageSize), 0) || !StartCpu())
        return DBGERR_COMM_FAILURE;
    bool halted = false;
    // The routine's final 0xA5 halts the CPU, and that halt is the completion signal.
    for (int i = 0; i < kPolls && !halted; ++i) {
        std::uint8_t status = 0;
        if (!ReadStatus(&status))
            return DBGERR_COMM_FAILURE;
        halted = (status & DBGSTATUS_CPU_HALTED) != 0;
        if (!halted)
            Wait(kPollWaitMs);
    }
    if (!halted)
        return DBGERR_COMM_FAILURE;
    // Only possible once the CPU has halted, since the routine executes from the RAM being
    // restored.
    if (WriteXdataMemory(kWorkArea, length, saved.data(), nullptr) != length ||
        WriteIdataMemory(0x00, kIdataSaved, idata) != kIdataSaved || WriteSfrList(regs, 12, image, nullptr) != 12 ||
        !WriteProgCounter(pc, pcBank))
        return DBGERR_COMM_FAILURE;
    return WriteConfig(kept) ? kPageWritten : 0;
}

// Has the chip compute the CRC by DMA where the page is visible in XDATA, and otherwise reads the
// page and computes it on the host. Any address inside the page will do: 0x1234 with 1024-byte
// pages means the page at 0x1000.
BOOL CKoralDebugIfV1::ReadCodePageCrc(std::uint16_t address, int bank, std::uint16_t* pCrc)
{
    Trace("ReadCodePageCrc(address=0x%04X, bank=0x%02X, *pCrc=?)", address, bank);
    if (!pCrc)
        return 0;
    const int b = ResolveBank(bank);
    const std::uint32_t pageSize = PageSize();
    const auto pageStart = static_cast<std::uint16_t>(address & ~(pageSize - 1));
    // The DMA path needs flash at the same address in XDATA. A 2 KB page at 0xD800 would already
    // run into the register images at 0xDF00, and the upper half qualifies only in bank 1. So
    // 0x9000 in bank 2 takes the slow path.
    if (address < 0xD800 && (address < 0x8000 || b == 1)) {
        const std::uint16_t crcHigh = GetSfrXdataAddress(DBGSFR_CRC_HIGH);
        // Copies the page byte by byte into the single CRC high register, which takes the data in.
        const std::uint8_t descriptor[8] = {Hi(pageStart), Lo(pageStart), Hi(crcHigh), Lo(crcHigh),
                                            Hi(pageSize),  Lo(pageSize),  kDmaManual,  0x4A};
        if (WriteXdataMemory(kWorkArea, 8, descriptor, nullptr) != 8)
            return 0;
        const std::uint8_t memctr = GetSfrAddress(DBGSFR_MEMORY_CONTROL);
        std::uint8_t v = 0;
        (void)ReadSfrMemory(memctr, 1, &v, nullptr, 1);
        const std::uint8_t crcLow = GetSfrAddress(DBGSFR_CRC_LOW);
        const std::uint8_t dmaReq = GetSfrAddress(DBGSFR_DMA_REQUEST);
        // The two writes of CRC low seed the CRC with 0xFFFF; the last one starts channel 0.
        const std::uint8_t list[7] = {crcLow,
                                      crcLow,
                                      memctr,
                                      GetSfrAddress(DBGSFR_DMA0_CFG_HIGH),
                                      GetSfrAddress(DBGSFR_DMA0_CFG_LOW),
                                      GetSfrAddress(DBGSFR_DMA_ARM),
                                      dmaReq};
        std::uint8_t image[256] = {};
        image[crcLow] = 0xFF;
        // Sets the bank and keeps the low two bits, but clears bit 6, unlike the preserving write:
        // bank 1 with 0x52 gives 0x12.
        image[memctr] = static_cast<std::uint8_t>((b & 3) << 4 | (v & 3));
        image[list[3]] = 0xF0;
        image[list[4]] = 0x00;
        image[list[5]] = 0x01;
        image[dmaReq] = 0x01;
        if (WriteSfrList(list, 7, image, nullptr) != 7)
            return 0;
        bool done = false;
        for (int i = 0; i < kPolls && !done; ++i) {
            Wait(kPollWaitMs);
            std::uint8_t request = 0;
            if (ReadSfrMemory(dmaReq, 1, &request, nullptr, 1) != 1)
                return 0;
            // The request bit set by the last list write reads 0 again once the transfer is over.
            done = request == 0;
        }
        if (!done)
            return 0;
        const std::uint8_t crcRegs[2] = {GetSfrAddress(DBGSFR_CRC_HIGH), crcLow};
        std::uint8_t crcImage[256] = {};
        if (ReadSfrList(crcRegs, 2, crcImage, nullptr) != 2)
            return 0;
        *pCrc = static_cast<std::uint16_t>(crcImage[crcRegs[0]] << 8 | crcImage[crcLow]);
        Trace("->*pCrc=0x%04X)", *pCrc);
        return 1;
    }
    if (!m_pPageBuffer || ReadCodeMemory(pageStart, bank, static_cast<int>(pageSize), m_pPageBuffer, nullptr) !=
                              static_cast<int>(pageSize))
        return 0;
    *pCrc = CalcCodePageCrc(m_pPageBuffer);
    Trace("->*pCrc=0x%04X) (used ReadCodeMemory)", *pCrc);
    return 1;
}

// Maps the information page into code space just long enough to read one byte, then puts the debug
// configuration back.
BOOL CKoralDebugIfV1::ReadLockByte(std::uint8_t* pLockBits)
{
    std::uint8_t status = 0;
    if (!ReadStatus(&status))
        return 0;
    // On a debug-locked chip the byte is not read. 0xFE stands in for it, which decodes as debug
    // locked, boot block unlocked and page code 7, whatever the flash holds.
    if (status & DBGSTATUS_DEBUG_LOCKED) {
        *pLockBits = 0xFE;
        return 1;
    }
    std::uint8_t kept = 0;
    if (!ReadConfig(&kept) || !WriteConfig(static_cast<std::uint8_t>(kept | DBGCONFIG_INFO_PAGE)))
        return 0;
    // The lock byte is the last byte of the page's first word: address 1 with 2-byte words, 3 with
    // 4-byte words.
    if (ReadCodeMemory(static_cast<std::uint16_t>(GetFlashWordSize() - 1), 0, 1, pLockBits, nullptr) != 1)
        return 0;
    return WriteConfig(kept) ? 1 : 0;
}

BOOL CKoralDebugIfV1::ReadFlashLockBits(std::uint8_t* pLockBits)
{
    if (!pLockBits) {
        Trace("ReadFlashLockBits(pLockBits=0x%08X) = 0  <-- NULL pointer", TracePointer(pLockBits));
        return 0;
    }
    if (!ReadLockByte(pLockBits))
        return 0;
    Trace("ReadFlashLockBits(*pLockBits=0x%02X) = 1", *pLockBits);
    return 1;
}

// A clear bit means locked, so the boot and debug flags are inverted. 0x0A yields boot 1, page
// code 5, debug 1. Each pointer may be null if that value is not wanted.
BOOL CKoralDebugIfV1::ReadFlashLockBits(int* pBootBlockLock, int* pPageLockCode, int* pDebugCommandLock)
{
    std::uint8_t b = 0;
    if (!ReadLockByte(&b))
        return 0;
    const int boot = (b & 0x10) ? 0 : 1;
    const int page = (b >> 1) & 7;
    const int debug = (b & 0x01) ? 0 : 1;
    if (pBootBlockLock)
        *pBootBlockLock = boot;
    if (pPageLockCode)
        *pPageLockCode = page;
    if (pDebugCommandLock)
        *pDebugCommandLock = debug;
    Trace("ReadFlashLockBits(*pBootBlockLock=%d, *pPageLockCode=%d, *pDebugCommandLock=%d) = 1", boot, page, debug);
    return 1;
}

// Programs the first word of the information page without erasing it. Flash programming only turns
// 1 bits into 0, so a lock already set cannot be lifted this way.
BOOL CKoralDebugIfV1::WriteFlashLockBits(std::uint8_t lockBits)
{
    Trace("WriteFlashLockBits(lockBits=0x%02X)", lockBits);
    std::uint8_t kept = 0;
    if (!ReadConfig(&kept) || !WriteConfig(static_cast<std::uint8_t>(kept | DBGCONFIG_INFO_PAGE)))
        return 0;
    const int wordSize = GetFlashWordSize();
    if (wordSize < 1 || wordSize > 4)
        return 0;
    // Bytes left at 0xFF do not alter the flash; with 2-byte words the data is 0xFF, lockBits.
    std::uint8_t word[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    word[wordSize - 1] = lockBits;
    if (WriteXdataMemory(kWorkArea, wordSize, word, nullptr) != wordSize)
        return 0;
    const std::uint8_t descriptor[8] = {
        0xF0, 0x00, 0xDF, GetSfrAddress(DBGSFR_FLASH_DATA), 0x00, static_cast<std::uint8_t>(wordSize), kDmaFlashTrigger,
        0x4A};
    if (WriteXdataMemory(kDescriptorArea, 8, descriptor, nullptr) != 8)
        return 0;
    if (UpdateFlashWriteTiming() != 0)
        return 0;
    const std::uint8_t fctl = GetSfrAddress(DBGSFR_FLASH_CONTROL);
    const std::uint8_t list[6] = {GetSfrAddress(DBGSFR_DMA0_CFG_HIGH),  GetSfrAddress(DBGSFR_DMA0_CFG_LOW),
                                  GetSfrAddress(DBGSFR_DMA_ARM),        GetSfrAddress(DBGSFR_FLASH_ADDR_HIGH),
                                  GetSfrAddress(DBGSFR_FLASH_ADDR_LOW), fctl};
    const std::uint8_t values[6] = {0xF8, 0x00, 0x01, 0x00, 0x00, kFlashWrite};
    std::uint8_t image[256] = {};
    for (int i = 0; i < 6; ++i)
        image[list[i]] = values[i];
    if (WriteSfrList(list, 6, image, nullptr) != 6)
        return 0;
    bool done = false;
    for (int i = 0; i < kPolls && !done; ++i) {
        Wait(kPollWaitMs);
        std::uint8_t control = 0;
        if (ReadSfrMemory(fctl, 1, &control, nullptr, 1) != 1)
            return 0;
        // Just one word is written, so the word busy bit is the one to watch.
        done = !(control & kFlashWordBusy);
    }
    if (!done)
        return 0;
    return WriteConfig(kept) ? 1 : 0;
}

BOOL CKoralDebugIfV1::WriteFlashLockBits(int bootBlockLock, int pageLockCode, int debugCommandLock)
{
    Trace("WriteFlashLockBits(bootBlockLock=%d, pageLockCode=%d, debugCommandLock=%d)", bootBlockLock, pageLockCode,
          debugCommandLock);
    // The inverse of the decoding read: boot 1, page code 5, debug 1 gives 0x0A. The page code is
    // cut to three bits, so 9 is stored as 1.
    const auto lockBits =
        static_cast<std::uint8_t>((bootBlockLock ? 0 : 0x10) | (pageLockCode & 7) << 1 | (debugCommandLock ? 0 : 0x01));
    return WriteFlashLockBits(lockBits);
}
