/*
 * Drives a QX7306 chip through the SPI bridge of a Koral board. Most operations build a batch of
 * SPI words and waits, hand it to Run, which sends it over the board's bulk pipes, and decode the
 * big-endian reply; results are 1 for success and 0 for failure unless a method returns data.
 * Reset fetches the pipes and, on loader entry, fills idRecord. The flash and RAM test methods
 * read the loader variant from that record, and many radio commands check it for firmware before
 * they send anything. Radio commands assemble their parameter bytes in Params and go out through
 * SpiTransaction or CmdReq.
 */
#include "boards/cmdset/qx7306chip.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "boards/cmdset/qx7306protocol.h"
#include "boards/firmware/heximage.h"
#include "boards/koraleb.h"
#include "platform/clock.h"

using namespace vnt::qx7306;

namespace {

constexpr std::uint32_t kResetPauseMs = 50;
constexpr std::uint32_t kCrcPollPauseMs = 2;
constexpr std::uint32_t kTransactionWaitUs = 5000;
constexpr std::uint32_t kBoardModeCommandSet = 6;
// Write and ExecGTXFIFO test against this before they build a batch, so an oversized payload is
// refused without any SPI traffic.
constexpr std::uint32_t kMaxTransferBytes = kBatchCapacity - 5; // one entry's head shares the batch
// At four bytes a word this is 4088 bytes, still within a 12-bit byte count. Write applies its own
// limits on top.
constexpr std::uint32_t kMaxExcCodeWords = 1022;

// Pointers appear in the trace as the 32-bit numbers the log has always shown.
std::uint32_t P(const void* p)
{
    // On a 64-bit build the upper half of the address is lost, so the result is only good for the
    // log. It also gives the %08X conversions the 32-bit argument they expect.
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

// High byte first: 0x12, 0x34 gives 0x1234. The caller must supply two readable bytes.
std::uint16_t Be16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}
// The bytes are widened before the shift, because a byte of 0x80 or more shifted left by 24 as a
// plain int would run into the sign bit.
std::uint32_t Be32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Status words carry more than the state, so they are masked before being compared with a kState
// value. RamBist, for one, also takes a block number from the low bits.
std::uint16_t State(std::uint16_t status)
{
    return status & kStatusStateMask;
}

// Parameter bytes of a command, numbers high byte first.
struct Params {
    // The order of the append calls is the order on the wire, so moving a call changes the
    // command's layout.
    std::vector<std::uint8_t> bytes;
    // Only the low 8 bits survive, which lets callers pass negative numbers cast to unsigned: -1
    // goes out as 0xFF.
    void U8(std::uint32_t v) { bytes.push_back(static_cast<std::uint8_t>(v)); }
    void U16(std::uint32_t v)
    {
        U8(v >> 8);
        U8(v);
    }
    void U32(std::uint32_t v)
    {
        U16(v >> 16);
        U16(v);
    }
    // The common first argument: bits 23-16, and bits 15-0 when bits 23-22 are 1 and 0.
    void Par(std::uint32_t par)
    {
        // A par of 0x030000 gives the single byte 03. A par of 0x810005 has binary 10 in bits
        // 23-22 and gives 81 00 05.
        U8(par >> 16);
        if (((par >> 22) & 3) == 2)
            U16(par);
    }
    // The pointer holds until the next append. With no bytes it may be null, which CmdReq, Write
    // and SpiTransaction accept together with a count of zero.
    const std::uint8_t* Data() const { return bytes.data(); }
    int Count() const { return static_cast<int>(bytes.size()); }
};

// These flags are bits 0 to 2 of the first byte Par emits, so the chip sees the same flags that
// decide here which optional fields follow. Some commands use kParDev and kParAddr to gate other
// fields than a device and an address.
constexpr std::uint32_t kParDev = 0x10000;
constexpr std::uint32_t kParAddr = 0x20000;
constexpr std::uint32_t kParApllEn = 0x40000;

} // namespace

CQx7306Chip::~CQx7306Chip()
{
    if (traceFile != nullptr)
        std::fclose(traceFile);
}

// Does nothing until SetLogFile has opened a log, though callers still evaluate their arguments. A
// line longer than 2047 characters is cut off by vsnprintf rather than overrunning the buffer.
void CQx7306Chip::Trace(const char* format, ...)
{
    if (traceFile == nullptr)
        return;
    char line[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::fputs(line, traceFile);
    std::fputc('\n', traceFile);
    // Flushing after each line keeps the log complete up to the last call if the program hangs or
    // dies during a transfer.
    std::fflush(traceFile);
}

// Null closes the log and a path opens one, but only when none is open: to switch files, call with
// null first and then with the new path. Opening truncates an existing file. If fopen fails,
// traceFile stays null and tracing stays off.
void CQx7306Chip::SetLogFile(const char* path)
{
    if (traceFile != nullptr && path == nullptr) {
        std::fclose(traceFile);
        traceFile = nullptr;
    } else if (traceFile == nullptr && path != nullptr && *path != '\0') {
        traceFile = std::fopen(path, "w");
    }
}

// The board's SPI speed is read anew for each batch, so a speed change takes effect with the next
// operation and not in the middle of one.
CQx7306SpiBatch CQx7306Chip::NewBatch() const
{
    return CQx7306SpiBatch(kBatchCapacity, m_pEb->GetSpiSpeed() == KORAL_SPI_SLOW ? 1 : 0);
}

// All batches reach the board through here. reply needs room for batch.GetReplyLength() bytes;
// callers that ask for nothing back may pass null. A false result means the reply buffer must not
// be used.
bool CQx7306Chip::Run(CQx7306SpiBatch& batch, std::uint8_t* reply)
{
    // Checked before sending, so a batch that outgrew its capacity is never sent in part.
    if (!batch.Fits()) {
        Trace("    !!! Batch too long !!!");
        return false;
    }
    // Taken from the batch as it was built, for comparison with what really arrives.
    const std::uint32_t expected = batch.GetReplyLength();
    if (!batch.Send(outPipe)) {
        Trace("    !!! Send operation timeout !!!");
        return false;
    }
    std::uint32_t received = 0;
    // A reply shorter than the batch asked for is as good as none: its data would be missing.
    if (!batch.Receive(reply, &received, inPipe) || received != expected) {
        // The log shows this same text for a failed receive and for a reply of the wrong length.
        Trace("    !!! Receive operation timeout !!!");
        return false;
    }
    return true;
}

// The low half of romRev tells the two loader variants apart, and they differ in parameter layout
// and in how flash is programmed. Callers treat a value other than kLoader1 or kLoader2 as
// unsupported and return 0.
std::uint16_t CQx7306Chip::Loader() const
{
    return static_cast<std::uint16_t>(idRecord.romRev & 0xFFFF);
}

// Looks only at the cached idRecord and causes no SPI traffic. Until Reset or ExecGreset has read
// the record from the chip, there is nothing for this test to find.
bool CQx7306Chip::FirmwarePresent() const
{
    return (idRecord.nvmRev >> 16) == kFirmwareMark;
}

// ---- common chip interface: 16-bit registers at even addresses, no status words ----

int CQx7306Chip::WriteRegister(std::uint32_t address, std::uint32_t data)
{
    Trace("WriteRegister(address=0x%04X, data=0x%04X)", address & 0xFFFF, data & 0xFFFF);
    // Address and data travel in one batch, so no other SPI word can come between them and move
    // the address. The flags true, false ask for no status and no reply, as the return value only
    // needs to tell whether the transfer worked.
    auto batch = NewBatch();
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(data >> 8), static_cast<std::uint8_t>(data)};
    batch.AddWord(static_cast<std::uint16_t>(address & kWordAddressMask), true, false);
    // The low bits of the word hold the byte count, here 2, and have to agree with the number of
    // bytes that follow.
    batch.AddWrite(kWordWrite | 2, bytes, 2, true, false);
    return Run(batch, nullptr) ? 1 : 0;
}

// The type of data selects the width: a uint8_t argument lands here and sends one byte, a uint32_t
// one uses the overload above and sends two.
int CQx7306Chip::WriteRegister(std::uint32_t address, std::uint8_t data)
{
    Trace("WriteRegister(address=0x%04X, data=0x%02X)", address & 0xFFFF, data);
    auto batch = NewBatch();
    batch.AddWord(static_cast<std::uint16_t>(address & kWordAddressMask), true, false);
    batch.AddWrite(kWordWrite | 1, &data, 1, true, false);
    return Run(batch, nullptr) ? 1 : 0;
}

std::uint32_t CQx7306Chip::ReadRegister(std::uint32_t address)
{
    Trace("ReadRegister(address=0x%04X)", address & 0xFFFF);
    auto batch = NewBatch();
    batch.AddWord(static_cast<std::uint16_t>(address & kWordAddressMask), true, false);
    batch.AddRead(kWordRead | 2, 2, true, true);
    // Exactly the two data bytes arrive here, because the read was queued without a status word
    // that would otherwise come first.
    std::uint8_t reply[2];
    if (!Run(batch, reply))
        return 0xFFFF; // a failed read reads as a floating bus
    const std::uint16_t value = Be16(reply);
    Trace("    -> data=0x%04X", value);
    return value;
}

// Works like ReadRegister with a byte count of 1. A failed read returns 0xFF, which a register can
// hold as well, so the return value alone does not prove that the transfer worked; the trace does.
std::uint8_t CQx7306Chip::ReadRegister8(std::uint32_t address)
{
    Trace("ReadRegister8(address=0x%04X)", address & 0xFFFF);
    auto batch = NewBatch();
    batch.AddWord(static_cast<std::uint16_t>(address & kWordAddressMask), true, false);
    batch.AddRead(kWordRead | 1, 1, true, true);
    std::uint8_t value = 0;
    if (!Run(batch, &value))
        return 0xFF;
    Trace("    -> data=0x%02X", value);
    return value;
}

// Both ends are inclusive and bit 0 of each is ignored. values needs one 32-bit element per 16-bit
// register, of which the low 16 bits are sent. A refused range leaves without sending, and a
// failed transfer shows only in the trace.
void CQx7306Chip::WriteRegisterRange(std::uint32_t firstAddress, std::uint32_t lastAddress, const std::uint32_t* values)
{
    Trace("WriteRegisterRange(firstAddress=0x%04X, lastAddress=0x%04X)", firstAddress & 0xFFFF, lastAddress & 0xFFFF);
    if ((lastAddress & 0xFFFE) < (firstAddress & 0xFFFE) || values == nullptr)
        return;
    // The 2 added at the end accounts for the last register itself: 0x0100 to 0x0106 gives 8
    // bytes, which is four registers.
    const std::uint32_t n = (lastAddress & 0xFFFE) - (firstAddress & 0xFFFE) + 2;
    // The count is ORed into the command word, so a larger one would spill into the bits that say
    // what the word does.
    if (n > kWordCountMask)
        return;
    std::vector<std::uint8_t> bytes(n);
    for (std::uint32_t i = 0; i < n / 2; ++i) {
        bytes[2 * i] = static_cast<std::uint8_t>(values[i] >> 8);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(values[i]);
    }
    auto batch = NewBatch();
    batch.AddWord(static_cast<std::uint16_t>(firstAddress & 0x7FFE), true, false);
    batch.AddWrite(static_cast<std::uint16_t>(kWordWrite | n), bytes.data(), n, true, false);
    Run(batch, nullptr);
}

// Takes the same inclusive range as WriteRegisterRange, but a range too long for one word is not
// simply dropped: the whole of values is filled with 0xFFFF, as after a failed transfer, so the
// caller never reads uninitialised elements.
void CQx7306Chip::ReadRegisterRange(std::uint32_t firstAddress, std::uint32_t lastAddress, std::uint32_t* values)
{
    Trace("ReadRegisterRange(firstAddress=0x%04X, lastAddress=0x%04X)", firstAddress & 0xFFFF, lastAddress & 0xFFFF);
    if ((lastAddress & 0xFFFE) < (firstAddress & 0xFFFE) || values == nullptr)
        return;
    const std::uint32_t n = (lastAddress & 0xFFFE) - (firstAddress & 0xFFFE) + 2;
    std::vector<std::uint8_t> reply(n, 0xFF);
    // The byte count shares the read word with the opcode. A range of 0x0000 to 0x0FFE needs 4096
    // bytes, one more than 12 bits can hold, and so skips the transfer.
    bool ok = n <= kWordCountMask;
    if (ok) {
        auto batch = NewBatch();
        batch.AddWord(static_cast<std::uint16_t>(firstAddress & 0x7FFE), true, false);
        batch.AddRead(static_cast<std::uint16_t>(kWordRead | n), n, true, true);
        ok = Run(batch, reply.data());
    }
    for (std::uint32_t i = 0; i < n / 2; ++i)
        values[i] = ok ? Be16(&reply[2 * i]) : 0xFFFF;
}

// ---- SPI primitives ----

int CQx7306Chip::SetAddr(std::uint16_t address, std::uint16_t* pStatus)
{
    // Sets the chip address that a following Write or Read works on. ExcCode, ProgramFlash and
    // ReadFlash depend on that pairing, with no other address set in between.
    Trace("SetAddr(address=0x%04X, pStatus=0x%08X) -> ?", address, P(pStatus));
    auto batch = NewBatch();
    // The two flags follow from pStatus: leave the status out, and expect something back. The
    // primitives below use the same pair, and reply is only filled when a status was asked for.
    batch.AddWord(address & kWordAddressMask, pStatus == nullptr, pStatus != nullptr);
    std::uint8_t reply[2];
    if (!Run(batch, reply))
        return 0;
    if (pStatus != nullptr) {
        *pStatus = Be16(reply);
        Trace("    OK: SetAddr() => *pStatus=0x%04X", *pStatus);
    } else {
        Trace("    OK: SetAddr()");
    }
    return 1;
}

// Writes at the address set last. The count has to pass two limits, the room in the batch and the
// count field of the SPI word. Zero bytes with a null pointer is allowed and sends just the word.
int CQx7306Chip::Write(const std::uint8_t* pData, std::uint32_t byteCount, std::uint16_t* pStatus)
{
    Trace("Write(pData=0x%08X, byteCount=%u, pStatus=0x%08X) -> ?", P(pData), byteCount, P(pStatus));
    if (byteCount > kMaxTransferBytes || byteCount > kWordCountMask || (pData == nullptr && byteCount > 0))
        return 0;
    auto batch = NewBatch();
    batch.AddWrite(static_cast<std::uint16_t>(kWordWrite | byteCount), pData, byteCount, pStatus == nullptr,
                   pStatus != nullptr);
    std::uint8_t reply[2];
    if (!Run(batch, reply))
        return 0;
    if (pStatus != nullptr) {
        *pStatus = Be16(reply);
        Trace("    OK: Write() => *pStatus=0x%04X", *pStatus);
    } else {
        Trace("    OK: Write()");
    }
    return 1;
}

// Reads from the address set last. pData and *pStatus are touched only after the complete reply
// has arrived, so a failed call leaves both as they were.
int CQx7306Chip::Read(std::uint8_t* pData, std::uint32_t byteCount, std::uint16_t* pStatus)
{
    Trace("Read(pData=0x%08X, byteCount=%u, pStatus=0x%08X) -> ?", P(pData), byteCount, P(pStatus));
    if (byteCount > kWordCountMask || (pData == nullptr && byteCount > 0))
        return 0;
    auto batch = NewBatch();
    batch.AddRead(static_cast<std::uint16_t>(kWordRead | byteCount), byteCount, pStatus == nullptr,
                  pStatus != nullptr || byteCount > 0);
    // The extra byte keeps the vector from being empty, so data() is a valid pointer even when
    // neither data nor status is wanted.
    std::vector<std::uint8_t> reply(batch.GetReplyLength() + 1);
    if (!Run(batch, reply.data()))
        return 0;
    // A status word comes ahead of the data. For 4 bytes with status, the status is at offsets 0-1
    // and the data at 2-5; without status the data start at 0.
    const std::uint32_t at = pStatus != nullptr ? 2 : 0;
    if (pStatus != nullptr)
        *pStatus = Be16(reply.data());
    if (byteCount > 0)
        std::memcpy(pData, reply.data() + at, byteCount);
    if (pStatus != nullptr)
        Trace("    OK: Read() => *pStatus=0x%04X", *pStatus);
    else
        Trace("    OK: Read()");
    return 1;
}

// Reads a block whose real length the chip reports. *pByteCount goes in as the number of bytes to
// fetch, which pData must be able to hold, and comes out as the chip's own count. After a failure
// it is unchanged.
int CQx7306Chip::Readbc(std::uint8_t* pData, int* pByteCount, std::uint16_t* pStatus)
{
    Trace("Readbc(pData=0x%08X, pByteCount=0x%08X, pStatus=0x%08X) -> ?", P(pData), P(pByteCount), P(pStatus));
    if (pByteCount == nullptr || *pByteCount < 0 || (pData == nullptr && *pByteCount > 0))
        return 0;
    const auto wanted = static_cast<std::uint32_t>(*pByteCount);
    auto batch = NewBatch();
    // The count is not part of kWordReadCounted, so it needs no check against kWordCountMask here.
    // The last flag is fixed to true because the chip's count comes back even when no data are
    // wanted.
    batch.AddReadCounted(kWordReadCounted, wanted, pStatus == nullptr, true);
    std::vector<std::uint8_t> reply(batch.GetReplyLength() + 1);
    if (!Run(batch, reply.data()))
        return 0;
    // The reply holds the optional status, then the two-byte count, then the data. With a status
    // the count is at offsets 2-3 and the data begin at 4.
    const std::uint32_t at = pStatus != nullptr ? 2 : 0;
    if (pStatus != nullptr)
        *pStatus = Be16(reply.data());
    // The full amount asked for is copied whatever the chip reports. If 32 were wanted and the
    // count is 10, only the first 10 bytes of pData mean anything; if the count is above 32, pData
    // still holds just 32.
    if (wanted > 0)
        std::memcpy(pData, reply.data() + at + 2, wanted);
    *pByteCount = Be16(reply.data() + at);
    Trace("    OK: Readbc() => *pByteCount=%d", *pByteCount);
    return 1;
}

// Sends a command word and its parameters with no ready wait in front, unlike SpiTransaction.
// Callers that need the outcome follow it with Timeout and then Nop or Read.
int CQx7306Chip::CmdReq(std::uint32_t type, const std::uint8_t* pParamData, std::uint32_t byteCount,
                        std::uint16_t* pStatus)
{
    Trace("CmdReq(type=0x%02X, pParamData=0x%08X, byteCount=%u, pStatus=0x%08X) -> ?", type, P(pParamData), byteCount,
          P(pStatus));
    // The count shares the command word with the type.
    if (byteCount > 0xFF || (pParamData == nullptr && byteCount > 0))
        return 0;
    auto batch = NewBatch();
    batch.AddWrite(CommandWord(type, byteCount), pParamData, byteCount, pStatus == nullptr, pStatus != nullptr);
    std::uint8_t reply[2];
    if (!Run(batch, reply))
        return 0;
    if (pStatus != nullptr) {
        *pStatus = Be16(reply);
        Trace("    OK: CmdReq() => *pStatus=0x%04X", *pStatus);
    } else {
        Trace("    OK: CmdReq()");
    }
    return 1;
}

// A write word with a count of zero, sent to fetch the current status. The flash and test methods
// call it after their Timeout to learn how the operation ended.
int CQx7306Chip::Nop(std::uint16_t* pStatus)
{
    Trace("Nop(pStatus=0x%08X) -> ?", P(pStatus));
    auto batch = NewBatch();
    batch.AddWord(kWordWrite, pStatus == nullptr, pStatus != nullptr);
    std::uint8_t reply[2];
    if (!Run(batch, reply))
        return 0;
    if (pStatus != nullptr) {
        *pStatus = Be16(reply);
        Trace("    OK: Nop(*pStatus=0x%04X)", *pStatus);
    } else {
        Trace("    OK: Nop()");
    }
    return 1;
}

// The wait is queued in the batch for the board to carry out, instead of the host polling the chip
// itself.
int CQx7306Chip::WaitReady(std::uint32_t maxTimeoutUs)
{
    Trace("WaitReady(maxTimeoutUs=%u) -> ?", maxTimeoutUs);
    auto batch = NewBatch();
    batch.AddWaitReady(maxTimeoutUs);
    return Run(batch, nullptr) ? 1 : 0;
}

// The 16-bit argument limits one pause to 65535 us. Longer pauses take several calls, as in
// RamBist.
int CQx7306Chip::Timeout(std::uint16_t timeoutUs)
{
    Trace("Timeout(timeoutUs=%u) -> ?", timeoutUs);
    auto batch = NewBatch();
    batch.AddTimeout(timeoutUs);
    return Run(batch, nullptr) ? 1 : 0;
}

// Runs a command and its data phase in a single batch. transType 0 has no data phase, 1 writes
// *pNumDataBytes bytes, 2 reads that many, and 3 is a counted read that replaces *pNumDataBytes
// with the chip's count. The status comes from the last SPI word, so for types 1 to 3 it describes
// the data phase.
int CQx7306Chip::SpiTransaction(int transType, std::uint32_t cmdType, std::uint16_t* pStatus,
                                const std::uint8_t* pParamBuf, int numParamBytes, std::uint8_t* pDataBuf,
                                int* pNumDataBytes)
{
    Trace("SpiTransaction(transType=0x%04X, cmdType=0x%04X, pStatus=0x%08X, pParamBuf=0x%08X, numParamBytes=%d, "
          "pDataBuf=0x%08X, pNumDataBytes=0x%08X)",
          static_cast<unsigned>(transType), cmdType, P(pStatus), P(pParamBuf), numParamBytes, P(pDataBuf),
          P(pNumDataBytes));
    // A null buffer means no parameters, whatever count came with it. The limit of 0xFF below
    // exists because CommandWord packs the count beside the command type.
    if (pParamBuf == nullptr)
        numParamBytes = 0;
    if (transType < 0 || transType > 3 || numParamBytes < 0 || numParamBytes > 0xFF)
        return 0;
    // Stays 0 for type 0, which is why such calls may pass null for both pDataBuf and
    // pNumDataBytes.
    std::uint32_t n = 0;
    if (transType != 0) {
        if (pDataBuf == nullptr || pNumDataBytes == nullptr || *pNumDataBytes < 0)
            return 0;
        n = static_cast<std::uint32_t>(*pNumDataBytes) & 0x1FFF;
        // A count past the SPI word's 12 bits would change the word itself.
        if (n > kWordCountMask)
            return 0;
    }
    const bool noStatus = pStatus == nullptr;
    const auto params = static_cast<std::uint32_t>(numParamBytes);
    auto batch = NewBatch();
    // Queues a ready wait so that the command does not go out while the chip is still occupied
    // with the previous one.
    batch.AddWaitReady(kTransactionWaitUs);
    if (transType == 0) {
        batch.AddWrite(CommandWord(cmdType, params), pParamBuf, params, noStatus, !noStatus);
    } else {
        // No status is requested for this phase. Otherwise the reply would begin with a second
        // status word and the offsets used below would be wrong.
        batch.AddWrite(CommandWord(cmdType, params), pParamBuf, params, true, false);
        // The data phase has its own wait, as the chip has to take in the command before it can
        // accept or deliver data.
        batch.AddWaitReady(kTransactionWaitUs);
        if (transType == 1)
            batch.AddWrite(static_cast<std::uint16_t>(kWordWrite | n), pDataBuf, n, noStatus, !noStatus);
        else if (transType == 2)
            batch.AddRead(static_cast<std::uint16_t>(kWordRead | n), n, noStatus, !noStatus || n > 0);
        else
            batch.AddReadCounted(kWordReadCounted, n, noStatus, true);
    }
    std::vector<std::uint8_t> reply(batch.GetReplyLength() + 1);
    if (!Run(batch, reply.data()))
        return 0;
    // Data follow the status if there is one. A type 3 reply for n = 8 with status has the status
    // at 0-1, the count at 2-3 and the data at 4-11.
    const std::uint32_t at = noStatus ? 0 : 2;
    if (!noStatus)
        *pStatus = Be16(reply.data());
    if (transType == 2 && n > 0) {
        std::memcpy(pDataBuf, reply.data() + at, n);
    } else if (transType == 3) {
        // As in Readbc, all n bytes are copied and the chip's count is reported apart from them,
        // so the caller must use the returned count to see how many are meaningful.
        if (n > 0)
            std::memcpy(pDataBuf, reply.data() + at + 2, n);
        *pNumDataBytes = Be16(reply.data() + at);
    }
    Trace("    OK: SpiTransaction()");
    return 1;
}

// ---- loader ----

int CQx7306Chip::Reset(int doSpiReset, int enterSpiLoader)
{
    Trace("Reset(doSpiReset=%d, enterSpiLoader=%d) -> ?", doSpiReset, enterSpiLoader);
    // Run sends and receives through these pipes, so they have to be in place before the first
    // batch below.
    m_pEb->GetBulkPipes(&outPipe, &inPipe);
    // The board is switched to command-set mode and given 50 ms before the reset batch goes out.
    m_pEb->SetEbMode(kBoardModeCommandSet);
    vnt::clock::Sleep(kResetPauseMs); // real time unless the simulator runs virtual time
    auto batch = NewBatch();
    batch.AddReset(doSpiReset != 0, enterSpiLoader != 0);
    if (!Run(batch, nullptr))
        return 0;
    // Without loader entry the method ends after the reset and leaves idRecord alone. ExecGreset
    // relies on this and loads the record itself.
    if (enterSpiLoader != 0) {
        const std::uint8_t entry[4] = {
            static_cast<std::uint8_t>(kLoaderEntryWord >> 24), static_cast<std::uint8_t>(kLoaderEntryWord >> 16),
            static_cast<std::uint8_t>(kLoaderEntryWord >> 8), static_cast<std::uint8_t>(kLoaderEntryWord)};
        // The entry command has to precede the ID read. Reading straight into idRecord is what
        // later makes Loader and FirmwarePresent answer for this chip.
        if (!CmdReq(kCmdEnterLoader, entry, 4, nullptr) || !GetChipId(0, &idRecord))
            return 0;
        // Other ROM revisions make the reset fail, although idRecord already holds what was read.
        if (idRecord.romRev != kRomRevLoader1 && idRecord.romRev != kRomRevLoader2)
            return 0;
    }
    Trace("    OK: Reset()");
    return 1;
}

// Reads the fixed-size ID record that starts at infoBlockOffset and decodes it high byte first.
// The result is 1 only if the record carries kChipId, so the call also serves as a check that the
// expected chip is answering.
int CQx7306Chip::GetChipId(std::uint16_t infoBlockOffset, QX7306_CHIP_ID* pId)
{
    Trace("GetChipId(infoBlockOffset=0x%04X, pId=0x%08X) -> ?", infoBlockOffset, P(pId));
    const std::uint8_t params[2] = {static_cast<std::uint8_t>(infoBlockOffset >> 8),
                                    static_cast<std::uint8_t>(infoBlockOffset)};
    std::uint8_t raw[kIdRecordSize] = {};
    int n = kIdRecordSize;
    if (!SpiTransaction(2, kCmdGetChipId, nullptr, params, 2, raw, &n))
        return 0;
    QX7306_CHIP_ID id;
    // Offsets in the raw record: chipId 0, siRev 2, romRev 4, nvmRev 8, reserved 12, nvmSize 16,
    // and extra from 20 on. kIdRecordSize must cover 20 plus the size of extra.
    id.chipId = Be16(raw);
    id.siRev = Be16(raw + 2);
    id.romRev = Be32(raw + 4);
    id.nvmRev = Be32(raw + 8);
    id.reserved = Be32(raw + 12);
    id.nvmSize = Be32(raw + 16);
    std::memcpy(id.extra, raw + 20, sizeof id.extra);
    // The record is handed over before the chip ID is judged, so after a 0 the caller may still
    // find the fields of an unexpected chip. If the transfer itself failed, *pId is untouched.
    if (pId != nullptr)
        *pId = id;
    Trace("    OK: GetChipId() => nvmRev=%08X, nvmSize=%08X, chipId=%04X", id.nvmRev, id.nvmSize, id.chipId);
    return id.chipId == kChipId ? 1 : 0;
}

// Erases the main block, the information block or both, with a parameter layout chosen by the
// loader variant. Asking for neither is refused rather than treated as success.
int CQx7306Chip::EraseFlash(int mainBlock, int infoBlock)
{
    Trace("EraseFlash(mainBlock=%d, infoBlock=%d) -> ?", mainBlock, infoBlock);
    if (mainBlock == 0 && infoBlock == 0)
        return 0;
    Params p;
    if (Loader() == kLoader1) {
        // Main alone gives 0x02, information alone 0x10, and both (8 | 1) << 1 = 0x12.
        p.U8(((infoBlock != 0 ? 8 : 0) | (mainBlock != 0 ? 1 : 0)) << 1);
        p.U8(0x00);
        // Loader 1 expects the erase code and chip ID only when the information block is involved;
        // a main-only erase is two bytes long.
        if (infoBlock != 0) {
            p.U16(kEraseCodeLoader1Info);
            p.U16(kChipId);
        }
    } else if (Loader() == kLoader2) {
        p.U16(kChipId);
        // Neither block was ruled out at the top, so mainBlock == 0 can only mean information
        // alone.
        p.U16(mainBlock == 0 ? kEraseCodeInfo : infoBlock == 0 ? kEraseCodeMain : kEraseCodeBoth);
    } else {
        return 0;
    }
    std::uint16_t status = 0;
    // The order matters: start the erase, give it 25 ms, then fetch the status. A status fetched
    // earlier would not yet describe the finished erase.
    if (!CmdReq(kCmdErase, p.Data(), static_cast<std::uint32_t>(p.Count()), nullptr) || !Timeout(25000) ||
        !Nop(&status))
        return 0;
    if (State(status) != kStateEraseDone)
        return 0;
    Trace("    OK: EraseFlash()");
    return 1;
}

// Loads a routine into chip memory at codeAddr and starts it at startAddr. It returns once the
// start command is sent, without waiting for the routine to finish, so callers add a Timeout of
// their own.
int CQx7306Chip::ExcCode(std::uint16_t codeAddr, const std::uint32_t* pCode, std::uint32_t dwordCount,
                         std::uint16_t startAddr)
{
    Trace("ExcCode(codeAddr=0x%04X, pCode=0x%08X, dwordCount=%u, startAddr=0x%04X) -> ?", codeAddr, P(pCode),
          dwordCount, startAddr);
    // Bounding the count first also keeps dwordCount * 4 below from overflowing.
    if (dwordCount > kMaxExcCodeWords || (pCode == nullptr && dwordCount > 0))
        return 0;
    Params code;
    for (std::uint32_t i = 0; i < dwordCount; ++i)
        code.U32(pCode[i]);
    Params start;
    start.U16(startAddr);
    // The chain stops at the first failure, so the start command is not sent if the code did not
    // get through.
    if (!SetAddr(codeAddr, nullptr) || !Write(code.Data(), dwordCount * 4, nullptr) ||
        !CmdReq(kCmdExecute, start.Data(), 2, nullptr))
        return 0;
    Trace("    OK: ExcCode()");
    return 1;
}

// Programs the used pages of the image one by one: fill a page, copy it to the chip's page buffer,
// start the programming in the way the loader needs, then check the status. Nothing is erased
// here. A failure stops the run and leaves the pages done so far in flash.
int CQx7306Chip::ProgramFlash(CHexImage* image, ProgressFunc progress)
{
    Trace("ProgramFlash(pImage=0x%08X) -> ?", P(image));
    const std::uint16_t loader = Loader();
    // The page size must match because the local buffer, the transfer length and the address
    // arithmetic all use kPageSize.
    if (image == nullptr || image->GetPageSize() != kPageSize || (loader != kLoader1 && loader != kLoader2))
        return 0;
    const int first = image->FirstUsedPage();
    const int last = image->LastUsedPage();
    // Page addresses reach the chip in 16 bits beside the information page's own code: a page past
    // the information page would land on another page.
    if (first < 0 || last < first || static_cast<std::uint32_t>(last) * kPageSize > kInfoPageAddress)
        return 0;
    // Counted in advance so that progress is measured against the pages really written and gaps in
    // the image do not distort it.
    int used = 0;
    for (int page = first; page <= last; ++page)
        used += image->IsPageUsed(page) ? 1 : 0;
    if (progress != nullptr)
        progress(0);
    int written = 0;
    for (int page = first; page <= last; ++page) {
        if (!image->IsPageUsed(page))
            continue;
        const std::uint32_t a = static_cast<std::uint32_t>(page) * kPageSize;
        std::uint8_t bytes[kPageSize];
        // Bytes the image does not define are sent as 0xFF, the erased state of flash, so
        // programming leaves them as they are.
        for (std::uint32_t i = 0; i < kPageSize; ++i)
            bytes[i] = image->IsSet(a + i) ? image->GetByte(a + i) : 0xFF;
        // Loader 1 gets the bytes of each 32-bit word in reverse: 11 22 33 44 becomes 44 33 22 11.
        if (loader == kLoader1) {
            for (std::uint32_t i = 0; i < kPageSize; i += 4) {
                std::swap(bytes[i], bytes[i + 3]);
                std::swap(bytes[i + 1], bytes[i + 2]);
            }
        }
        // The page must be in chip memory before programming starts, since both variants below
        // copy it from there to flash.
        if (!SetAddr(kPageBufferAddress, nullptr) || !Write(bytes, kPageSize, nullptr))
            return 0;
        // Loader 2 has a page write command of its own. Its parameters are the source buffer, the
        // low 16 bits of the target, a fixed word, the chip ID and a code that selects main or
        // information flash.
        if (loader == kLoader2) {
            Params p;
            p.U16(kPageBufferAddress);
            p.U16(a & 0xFFFF);
            p.U16(0x0100);
            p.U16(kChipId);
            p.U16(a < kInfoPageAddress ? kWriteCodeMain : kWriteCodeInfo);
            if (!CmdReq(kCmdWritePage, p.Data(), static_cast<std::uint32_t>(p.Count()), nullptr))
                return 0;
        } else {
            // Loader 1 runs a downloaded routine instead. The template is copied afresh for each
            // page, and words 46 to 48 are set to the page size, the source and the target
            // address.
            std::uint32_t routine[kProgramRoutineWords];
            std::copy(kProgramRoutine.begin(), kProgramRoutine.end(), routine);
            routine[46] = kPageSize;
            routine[47] = kProgramSourceWord;
            routine[48] = a;
            if (!ExcCode(kCodeAddress, routine, kProgramRoutineWords, kProgramRoutineStart))
                return 0;
        }
        // Both variants end alike: allow 10 ms, then ask for the status. A page counts only when
        // the chip reports it as programmed.
        std::uint16_t status = 0;
        if (!Timeout(10000) || !Nop(&status) || State(status) != kStatePageProgrammed)
            return 0;
        ++written;
        // used cannot be zero here, because this point is reached only for a page that was also
        // counted above. With 4 used pages the reports are 25, 50, 75 and 100.
        if (progress != nullptr)
            progress(100 * written / used);
    }
    Trace("    OK: ProgramFlash()");
    return 1;
}

// Reads flash page by page into the image by running a small routine that places a page in the
// chip's buffer, from where it is fetched. Pages stored before a failure remain in the image.
int CQx7306Chip::ReadFlash(CHexImage* image, ProgressFunc progress)
{
    Trace("ReadFlash(pImage=0x%08X) -> ?", P(image));
    const std::uint16_t loader = Loader();
    if (image == nullptr || image->GetPageSize() != kPageSize || (loader != kLoader1 && loader != kLoader2))
        return 0;
    if (progress != nullptr)
        progress(0);
    // The top byte depends on the loader variant and the remaining bits are shared by both.
    const std::uint32_t control =
        std::uint32_t{loader == kLoader2 ? kReadControlLoader2 : kReadControlLoader1} << 24 | kReadRoutineControl;
    for (std::uint32_t i = 0; i < kReadPageCount; ++i) {
        const std::uint32_t page = kNvmBase + i * kPageSize;
        // The routine's first two words are its arguments, the page address and the control word;
        // the code follows from word 2. They are rebuilt for each page because the address
        // changes.
        std::uint32_t routine[kReadRoutineWords] = {page, control};
        std::copy(kReadRoutineCode.begin(), kReadRoutineCode.end(), routine + 2);
        std::uint8_t bytes[kPageSize];
        // The 1 ms pause must come before the read, or the buffer could still hold the previous
        // page. The address is set again because ExcCode has moved it to the code area.
        if (!ExcCode(kCodeAddress, routine, kReadRoutineWords, kReadRoutineStart) || !Timeout(1000) ||
            !SetAddr(kPageBufferAddress, nullptr) || !Read(bytes, kPageSize, nullptr))
            return 0;
        for (std::uint32_t j = 0; j < kPageSize; ++j)
            image->SetByte(page + j, bytes[j]);
        // Dividing by the page count less one makes the first page report 0 and the last 100. It
        // requires kReadPageCount to be greater than 1.
        if (progress != nullptr)
            progress(static_cast<int>(100 * i / (kReadPageCount - 1)));
    }
    Trace("    OK: ReadFlash()");
    return 1;
}

// Compares without reading the flash back: the chip computes a CRC over its own contents, and that
// is matched with the CRC stored in the image. On failure *pError is -2 for a failed exchange or
// wrong chip ID, -1 for a missing image, an excessive size or an unexpected CRC state, and -3 for
// a mismatch. On success it is not written.
int CQx7306Chip::VerifyFlash(CHexImage* image, int* pError)
{
    Trace("VerifyFlash(pImage=0x%08X, pError=0x%08X) -> ?", P(image), P(pError));
    auto fail = [pError](int error) {
        if (pError != nullptr)
            *pError = error;
        return 0;
    };
    QX7306_CHIP_ID id;
    if (!GetChipId(0, &id))
        return fail(-2);
    // The size comes from the chip and is used below both as the CRC length and as an offset into
    // the image, so it is bounded first.
    if (image == nullptr || id.nvmSize > kNvmMainSize)
        return fail(-1);
    Params p;
    p.U32(kNvmBase);
    p.U32(id.nvmSize);
    std::uint8_t crc[4];
    std::uint16_t status = 0;
    // Status and CRC come from the same read, so the state checked next belongs to exactly these
    // four bytes.
    if (!CmdReq(kCmdCrc, p.Data(), 8, nullptr) || !Timeout(50000) || !Read(crc, 4, &status))
        return fail(-2);
    if (State(status) != kStateCrcDone)
        return fail(-1);
    std::uint8_t expected[4];
    // The image keeps its CRC directly behind the covered range: for an nvmSize of 0x1000, in the
    // four bytes starting at kNvmBase + 0x1000.
    image->ReadBytes(kNvmBase + id.nvmSize, 4, expected);
    std::uint8_t rev[4], size[4];
    image->ReadBytes(kNvmBase + kNvmRevOffset, 4, rev);
    image->ReadBytes(kNvmBase + kNvmSizeOffset, 4, size);
    // The revision and size fields in the image must also equal those the chip reported, so a
    // matching CRC alone is not enough.
    if (std::memcmp(crc, expected, 4) != 0 || Be32(rev) != id.nvmRev || Be32(size) != id.nvmSize)
        return fail(-3);
    Trace("    OK: VerifyFlash() => status=0x%04X, nvmRev=0x%04X, nvmSize=0x%04X", status, id.nvmRev, id.nvmSize);
    return 1;
}

// Has the chip compute a CRC over a given range and returns the value for the caller to judge.
// Where VerifyFlash relies on one fixed pause, this polls for as long as the chip reports itself
// busy.
int CQx7306Chip::Crc32Check(std::uint32_t startAddr, std::uint32_t byteCount, std::uint32_t* pCrc32)
{
    Trace("Crc32Check(startAddr=0x%08X, byteCount=%u, pCrc32=0x%08X) -> ?", startAddr, byteCount, P(pCrc32));
    if (byteCount == 0 || byteCount > kNvmMainSize)
        return 0;
    Params p;
    p.U32(startAddr);
    p.U32(byteCount);
    std::uint16_t status = 0;
    if (!CmdReq(kCmdCrc, p.Data(), 8, nullptr) || !Timeout(50000) || !Nop(&status))
        return 0;
    // A chip that stays busy would hold the caller for ever.
    for (int polls = 0; State(status) == kStateCrcBusy; ++polls) {
        // Tested before the sleep, so there are at most kCrcPollLimit pauses of 2 ms each before
        // the call gives up.
        if (polls == kCrcPollLimit)
            return 0;
        vnt::clock::Sleep(kCrcPollPauseMs);
        if (!Nop(&status))
            return 0;
    }
    std::uint8_t crc[4];
    int count = 4;
    // count returns as the chip's own number, so a value below 4 means the CRC is incomplete even
    // though the transfer succeeded.
    if (!Readbc(crc, &count, nullptr) || count < 4)
        return 0;
    if (pCrc32 != nullptr)
        *pCrc32 = Be32(crc);
    Trace("    OK:Crc32Check => status=%04X, *pCrc32=%08X", status, Be32(crc));
    return 1;
}

// Starts the chip's RAM test with the given pattern. A result of 0 with *pFailing2kBlock still at
// -1 means no block was identified, because the loader is unsupported or the exchange failed; a
// value from 0 to 15 names the failing block.
int CQx7306Chip::RamBist(std::uint32_t pattern, int* pFailing2kBlock)
{
    Trace("RamBist(pattern=0x%08X, pFailing2kBlock=0x%08X) -> ?", pattern, P(pFailing2kBlock));
    if (pFailing2kBlock != nullptr)
        *pFailing2kBlock = -1;
    Params p;
    // Loader 1 takes only the top byte of the pattern, so 0xA5000000 sends A5, while loader 2
    // takes all four bytes.
    if (Loader() == kLoader1)
        p.U8(pattern >> 24);
    else if (Loader() == kLoader2)
        p.U32(pattern);
    else
        return 0;
    std::uint16_t status = 0;
    // Three pauses of 50 ms make up 150 ms, more than the 16-bit argument of a single Timeout can
    // express.
    if (!CmdReq(kCmdRamBist, p.Data(), static_cast<std::uint32_t>(p.Count()), nullptr) || !Timeout(50000) ||
        !Timeout(50000) || !Timeout(50000) || !Nop(&status))
        return 0;
    if (State(status) == kStateRamTestPassed) {
        Trace("    OK: RamBist()");
        return 1;
    }
    if (pFailing2kBlock != nullptr)
        *pFailing2kBlock = status & 0x0F;
    return 0;
}

// ---- radio firmware commands ----

int CQx7306Chip::FwTransaction(int transType, std::uint32_t cmdType, std::uint16_t* pStatus, const std::uint8_t* params,
                               int count, std::uint8_t* data, int* pCount)
{
    // Without firmware the call is refused before any SPI traffic. Methods that validate or trim
    // their arguments first make the same check themselves and call SpiTransaction directly.
    if (!FirmwarePresent())
        return 0;
    return SpiTransaction(transType, cmdType, pStatus, params, count, data, pCount);
}

// The trailing arguments are ints, one per configuration byte, and at least numIoCfgs of them (up
// to 10) must be passed, because va_arg cannot tell when they run out. With par 0x030000, dev 5,
// addr 0x01020304 and the two values 6 and 7, the parameters are 03 05 01 02 03 04 06 07.
int CQx7306Chip::ExecGwcfg(std::uint32_t par, int dev, std::uint32_t addr, std::uint16_t* pStatus, int numIoCfgs, ...)
{
    Trace("ExecGwcfg(par=0x%08X, dev=%d, addr=0x%08X, numIoCfgs=%d, pStatus=0x%08X)", par, dev, addr, numIoCfgs,
          P(pStatus));
    if (!FirmwarePresent())
        return 0;
    // Both configuration methods send command 0x20, and this bit decides what follows the address:
    // single bytes here, three 16-bit values in ExecGwcfgApll. Each refuses the other's form so
    // that the bit and the layout agree.
    if ((par & kParApllEn) != 0) {
        Trace("ExecGwcfg() => Fail (APLL_EN parameter bit set, use ExecGwcfgApll() instead)");
        return 0;
    }
    Params p;
    p.Par(par);
    if ((par & kParDev) != 0) {
        // A negative dev stands for no device given, which contradicts the flag, so the call fails
        // before anything is sent.
        if (dev < 0)
            return 0;
        p.U8(static_cast<std::uint32_t>(dev));
    }
    if ((par & kParAddr) != 0)
        p.U32(addr);
    const int n = std::clamp(numIoCfgs, 0, 10);
    va_list args;
    va_start(args, numIoCfgs);
    for (int i = 0; i < n; ++i)
        p.U8(static_cast<std::uint32_t>(va_arg(args, int)));
    va_end(args);
    return SpiTransaction(0, 0x20, pStatus, p.Data(), p.Count(), nullptr, nullptr);
}

// Counterpart of ExecGwcfg for a par with the APLL_EN bit set. The optional device and address are
// handled the same way, then mdrx, bdr and wdr follow as fixed 16-bit fields.
int CQx7306Chip::ExecGwcfgApll(std::uint32_t par, int dev, std::uint32_t addr, std::uint16_t mdrx, std::uint16_t bdr,
                               std::uint16_t wdr, std::uint16_t* pStatus)
{
    Trace("ExecGwcfgApll(par=0x%08X, dev=%d, addr=0x%08X, mdrx=0x%04X, bdr=0x%04X, wdr=0x%04X, pStatus=0x%08X)", par,
          dev, addr, mdrx, bdr, wdr, P(pStatus));
    if (!FirmwarePresent())
        return 0;
    if ((par & kParApllEn) == 0) {
        Trace("ExecGwcfgApll() => Fail (APLL_EN parameter bit not set, use ExecGwcfg() instead)");
        return 0;
    }
    Params p;
    p.Par(par);
    if ((par & kParDev) != 0) {
        if (dev < 0)
            return 0;
        p.U8(static_cast<std::uint32_t>(dev));
    }
    if ((par & kParAddr) != 0)
        p.U32(addr);
    p.U16(mdrx);
    p.U16(bdr);
    p.U16(wdr);
    return SpiTransaction(0, 0x20, pStatus, p.Data(), p.Count(), nullptr, nullptr);
}

// The reply has a fixed layout: configuration bytes at 0-9, the device at 10 and the address at
// 11-14. pGioList receives at most 10 bytes even if numGio is larger.
int CQx7306Chip::ExecGrcfg(int numGio, std::uint8_t* pGioList, std::uint8_t* pDev, std::uint32_t* pAddr,
                           std::uint16_t* pStatus)
{
    Trace("ExecGrcfg(numGio=%d, pGioList=0x%08X, pDev=0x%08X, pAddr=0x%08X, pStatus=0x%08X)", numGio, P(pGioList),
          P(pDev), P(pAddr), P(pStatus));
    if (!FirmwarePresent() || (numGio > 0 && pGioList == nullptr))
        return 0;
    const int n = std::clamp(numGio, 0, 10);
    // Reads only as far as the last field wanted. An address needs all 15 bytes, even when pDev is
    // null, a device needs 11, and otherwise the requested configuration bytes are enough.
    int count = pAddr != nullptr ? 15 : pDev != nullptr ? 11 : n;
    std::uint8_t reply[15] = {};
    if (!SpiTransaction(2, 0x21, pStatus, nullptr, 0, reply, &count))
        return 0;
    if (n > 0)
        std::memcpy(pGioList, reply, static_cast<std::size_t>(n));
    if (pDev != nullptr)
        *pDev = reply[10];
    if (pAddr != nullptr)
        *pAddr = Be32(reply + 11);
    return 1;
}

// The outputs form a chain: the first null pointer ends it and later ones are ignored. With pCtime
// and pLastCmd set but pNumCrd null, 3 bytes are read and pNumCmd stays unwritten. With pCtime
// null only the status is fetched.
int CQx7306Chip::ExecGrpt(std::uint16_t* pCtime, std::uint8_t* pLastCmd, std::uint8_t* pNumCrd, std::uint8_t* pNumCmd,
                          std::uint16_t* pStatus)
{
    Trace("ExecGrpt(pCtime=0x%08X, pLastCmd=0x%08X, pNumCrd=0x%08X, pNumCmd=0x%08X, pStatus=0x%08X)", P(pCtime),
          P(pLastCmd), P(pNumCrd), P(pNumCmd), P(pStatus));
    int count = 0;
    if (pCtime != nullptr)
        count = pLastCmd == nullptr ? 2 : pNumCrd == nullptr ? 3 : pNumCmd == nullptr ? 4 : 5;
    std::uint8_t reply[5] = {};
    if (!FwTransaction(2, 0x29, pStatus, nullptr, 0, reply, &count))
        return 0;
    if (pCtime != nullptr)
        *pCtime = Be16(reply);
    if (pCtime != nullptr && pLastCmd != nullptr) {
        *pLastCmd = reply[2];
        if (pNumCrd != nullptr) {
            *pNumCrd = reply[3];
            if (pNumCmd != nullptr)
                *pNumCmd = reply[4];
        }
    }
    return 1;
}

// Writes to the chip's 8192-byte memory window. The length is trimmed at the end of the window and
// handed back through pNumDataBytes: at address 8000 a request for 300 becomes 192. The trimmed
// value stays there even if the transfer then fails.
int CQx7306Chip::ExecGwmem(std::uint32_t addr, int* pNumDataBytes, const std::uint8_t* pDataBuf, std::uint16_t* pStatus)
{
    Trace("ExecGwmem(addr=0x%04X, pNumDataBytes=0x%08X, pDataBuf=0x%08X, pStatus=0x%08X)", addr, P(pNumDataBytes),
          P(pDataBuf), P(pStatus));
    // Lengths of 4096 and more are refused because the data phase has a 12-bit count.
    if (!FirmwarePresent() || pNumDataBytes == nullptr || pDataBuf == nullptr || *pNumDataBytes < 0 ||
        *pNumDataBytes >= 4096 || addr >= 8192)
        return 0;
    *pNumDataBytes = std::min(static_cast<int>(8192 - addr), *pNumDataBytes);
    Trace("ExecGwmem(addr=0x%04X, *pNumDataBytes=%d, pDataBuf=0x%08X, pStatus=0x%08X)", addr, *pNumDataBytes,
          P(pDataBuf), P(pStatus));
    Params p;
    p.U16(addr & 0x1FFF);
    // The transaction only reads the data when it writes them.
    return SpiTransaction(1, 0x2D, pStatus, p.Data(), 2, const_cast<std::uint8_t*>(pDataBuf), pNumDataBytes);
}

// Reads under the same address and length rules as ExecGwmem, including the trimmed length in
// *pNumDataBytes, so pDataBuf may be filled with fewer bytes than requested.
int CQx7306Chip::ExecGrmem(std::uint32_t addr, int* pNumDataBytes, std::uint8_t* pDataBuf, std::uint16_t* pStatus)
{
    Trace("ExecGrmem(addr=0x%04X, pNumDataBytes=0x%08X, pDataBuf=0x%08X, pStatus=0x%08X)", addr, P(pNumDataBytes),
          P(pDataBuf), P(pStatus));
    if (!FirmwarePresent() || pNumDataBytes == nullptr || pDataBuf == nullptr || *pNumDataBytes < 0 ||
        *pNumDataBytes >= 4096 || addr >= 8192)
        return 0;
    *pNumDataBytes = std::min(static_cast<int>(8192 - addr), *pNumDataBytes);
    Trace("ExecGrmem(addr=0x%04X, *pNumDataBytes=%d, pDataBuf=0x%08X, pStatus=0x%08X)", addr, *pNumDataBytes,
          P(pDataBuf), P(pStatus));
    Params p;
    p.U16(addr & 0x1FFF);
    return SpiTransaction(2, 0x2C, pStatus, p.Data(), 2, pDataBuf, pNumDataBytes);
}

int CQx7306Chip::ExecGSTATUS(std::uint16_t* pStatus)
{
    Trace("ExecGSTATUS(pStatus=0x%08X)", P(pStatus));
    if (!FirmwarePresent())
        return 0;
    return Nop(pStatus);
}

// Resets the chip without entering the loader, then reports whether firmware is there to run the
// radio commands.
int CQx7306Chip::ExecGreset()
{
    Trace("ExecGreset()");
    if (!Reset(1, 0))
        return 0;
    // Reset(1, 0) does not read the ID, so it is read here if no valid record is held yet. The
    // result needs no check of its own, as the mark tested next decides the outcome.
    if (idRecord.chipId != kChipId)
        GetChipId(0, &idRecord);
    return FirmwarePresent() ? 1 : 0;
}

int CQx7306Chip::ExecGpwrdwn(std::uint32_t par, std::uint16_t* pStatus)
{
    Trace("ExecGpwrdwn(par=0x%08X, pStatus=0x%08X)", par, P(pStatus));
    Params p;
    p.Par(par);
    return FwTransaction(0, 0x34, pStatus, p.Data(), p.Count());
}

// Not the same as Nop: this sends a command word with parameter bytes, waits for the chip to be
// ready and requires firmware.
int CQx7306Chip::ExecGnop(std::uint32_t par, std::uint16_t* pStatus)
{
    Trace("ExecGnop(par=0x%08X, pStatus=0x%08X)", par, P(pStatus));
    Params p;
    p.Par(par);
    return FwTransaction(0, 0x37, pStatus, p.Data(), p.Count());
}

// Goes out through CmdReq directly, so it neither queues a ready wait nor looks for firmware.
int CQx7306Chip::ExecGIAK(std::uint8_t akMask)
{
    Trace("ExecGIAK(akMask=0x%02X)", akMask);
    return CmdReq(0x22, &akMask, 1, nullptr);
}

int CQx7306Chip::ExecGiq(std::uint32_t par, int IOVal, int QOVal, int QSkew, std::uint16_t* pStatus)
{
    Trace("ExecGiq(par=0x%08X, IOVal=0x%08X, QOVal=0x%08X, QSkew=0x%08X, pStatus=0x%08X)", par,
          static_cast<unsigned>(IOVal), static_cast<unsigned>(QOVal), static_cast<unsigned>(QSkew), P(pStatus));
    Params p;
    p.Par(par);
    if ((par & kParDev) != 0) {
        if (IOVal < 0 || QOVal < 0)
            return 0;
        p.U16(static_cast<std::uint32_t>(IOVal));
        p.U16(static_cast<std::uint32_t>(QOVal));
    }
    // The value 8 means that no skew is given and leaves the byte out. Other values are sent as
    // their low 8 bits.
    if (QSkew != 8)
        p.U8(static_cast<std::uint32_t>(QSkew));
    return FwTransaction(0, 0x36, pStatus, p.Data(), p.Count());
}

// Follows the same flag rule as ExecGiq for the two offsets and has no skew field.
int CQx7306Chip::ExecGdc(std::uint32_t par, int IOVal, int QOVal, std::uint16_t* pStatus)
{
    Trace("ExecGdc(par=0x%08X, IOVal=0x%08X, QOVal=0x%08X, pStatus=0x%08X)", par, static_cast<unsigned>(IOVal),
          static_cast<unsigned>(QOVal), P(pStatus));
    Params p;
    p.Par(par);
    if ((par & kParDev) != 0) {
        if (IOVal < 0 || QOVal < 0)
            return 0;
        p.U16(static_cast<std::uint32_t>(IOVal));
        p.U16(static_cast<std::uint32_t>(QOVal));
    }
    return FwTransaction(0, 0x38, pStatus, p.Data(), p.Count());
}

int CQx7306Chip::ExecGfs(std::uint32_t par, int fsOval, int freq, std::uint16_t* pStatus)
{
    Trace("ExecGfs(par=0x%08X, fsOval=%d, freq=%d, pStatus=0x%08X)", par, fsOval, freq, P(pStatus));
    Params p;
    p.Par(par);
    // The offset is sent only when both bits are set; one alone leaves it out. With par 0x030000,
    // fsOval 0x0120 and freq 2 the parameters are 03 01 20 02.
    if ((par & (kParDev | kParAddr)) == (kParDev | kParAddr)) {
        if (fsOval < 0)
            return 0;
        p.U16(static_cast<std::uint32_t>(fsOval));
    }
    if (freq >= 0)
        p.U8(static_cast<std::uint32_t>(freq));
    return FwTransaction(0, 0x30, pStatus, p.Data(), p.Count());
}

int CQx7306Chip::ExecGln(std::uint32_t par, int thr, std::uint16_t* pStatus)
{
    Trace("ExecGln(par=0x%08X, thr=%d, pStatus=0x%08X)", par, thr, P(pStatus));
    Params p;
    p.Par(par);
    // 128 lies just outside the range of a signed byte, so it can stand for no threshold while
    // -128 to 127 stay usable; -1 goes out as FF.
    if (thr != 128)
        p.U8(static_cast<std::uint32_t>(thr));
    return FwTransaction(0, 0x35, pStatus, p.Data(), p.Count());
}

int CQx7306Chip::ExecGtxtr(std::uint32_t par, int txPow, int ifFreqOffset, std::uint16_t* pStatus)
{
    Trace("ExecGtxtr(par=0x%08X, txPow=0x%08X, ifFreqOffset=%d, pStatus=0x%08X)", par, static_cast<unsigned>(txPow),
          ifFreqOffset, P(pStatus));
    Params p;
    p.Par(par);
    // The offset byte can only follow a power byte, so a negative txPow drops both. An
    // ifFreqOffset of 0x10000 means none is given.
    if (txPow >= 0) {
        p.U8(static_cast<std::uint32_t>(txPow));
        if (ifFreqOffset != 0x10000)
            p.U8(static_cast<std::uint32_t>(ifFreqOffset));
    }
    return FwTransaction(0, 0x3A, pStatus, p.Data(), p.Count());
}

int CQx7306Chip::ExecGrxtr(std::uint32_t par, int freqManOffset, std::uint16_t* pStatus)
{
    Trace("ExecGrxtr(par=0x%08X, freqManOffset=0x%02X, pStatus=0x%08X)", par, static_cast<unsigned>(freqManOffset),
          P(pStatus));
    Params p;
    p.Par(par);
    // A negative offset leaves the byte out, and the command then consists of the Par bytes alone.
    if (freqManOffset >= 0)
        p.U8(static_cast<std::uint32_t>(freqManOffset));
    return FwTransaction(0, 0x3B, pStatus, p.Data(), p.Count());
}

int CQx7306Chip::ExecGend(std::uint16_t* pStatus)
{
    Trace("ExecGend(pStatus=0x%08X)", P(pStatus));
    return FwTransaction(0, 0x3D, pStatus, nullptr, 0);
}

int CQx7306Chip::ExecGrxest(std::uint8_t* pRssi, std::uint16_t* pFreqErr, std::uint16_t* pStatus)
{
    Trace("ExecGrxest(pRssi=0x%08X, pFreqErr=0x%08X, pStatus=0x%08X)", P(pRssi), P(pFreqErr), P(pStatus));
    // pFreqErr counts only together with pRssi, since the error follows the RSSI byte in the
    // reply. The read is 0, 1 or 3 bytes long to match.
    int count = pRssi == nullptr ? 0 : pFreqErr == nullptr ? 1 : 3;
    std::uint8_t reply[3] = {};
    if (!FwTransaction(2, 0x3C, pStatus, nullptr, 0, reply, &count))
        return 0;
    if (pRssi != nullptr) {
        *pRssi = reply[0];
        if (pFreqErr != nullptr)
            *pFreqErr = Be16(reply + 1);
    }
    return 1;
}

// Payload address and length are cut to 13 bits, the address range of ExecGwmem. With par
// 0x010000, pldPtr 0x0100, length 20, mod 3 and txPow -1, the parameters are 01 01 00 00 14 03.
int CQx7306Chip::ExecGtx(std::uint32_t par, std::uint32_t pldPtr, std::uint32_t payloadLength, int mod, int txPow,
                         const std::uint32_t* pDestAddr, std::uint16_t* pStatus)
{
    Trace("ExecGtx(par=0x%08X, pldPtr=0x%04X, payloadLength=%u, mod=0x%02X, txPow=%d, pDestAddr=0x%08X, "
          "pStatus=0x%08X)",
          par, pldPtr, payloadLength, static_cast<unsigned>(mod), txPow, P(pDestAddr), P(pStatus));
    Params p;
    p.Par(par);
    p.U16(pldPtr & 0x1FFF);
    p.U16(payloadLength & 0x1FFF);
    // The optional fields have no tags and are known only by position, so each is sent only if the
    // one before it was. A negative txPow therefore drops the destination address too.
    if (mod >= 0) {
        p.U8(static_cast<std::uint32_t>(mod));
        if (txPow >= 0) {
            p.U8(static_cast<std::uint32_t>(txPow));
            if (pDestAddr != nullptr)
                p.U32(*pDestAddr);
        }
    }
    return FwTransaction(0, 0x31, pStatus, p.Data(), p.Count());
}

int CQx7306Chip::ExecGrx(std::uint32_t par, std::uint32_t pldPtr, std::uint32_t maxPldLength, int mod, int timeout,
                         std::uint16_t* pStatus)
{
    Trace("ExecGrx(par=0x%08X, pldPtr=0x%04X, maxPldLength=%u, mod=0x%02X, timeout=%d, pStatus=0x%08X)", par, pldPtr,
          maxPldLength, static_cast<unsigned>(mod), timeout, P(pStatus));
    Params p;
    p.Par(par);
    p.U16(pldPtr & 0x1FFF);
    p.U16(maxPldLength & 0x1FFF);
    // As in ExecGtx, the optional fields are positional: a negative mod also drops the timeout.
    if (mod >= 0) {
        p.U8(static_cast<std::uint32_t>(mod));
        if (timeout >= 0)
            p.U16(static_cast<std::uint32_t>(timeout));
    }
    return FwTransaction(0, 0x33, pStatus, p.Data(), p.Count());
}

// There are no optional fields, so the appends below are the whole layout: 15 bytes after the one
// or three that Par emits.
int CQx7306Chip::ExecGtxper(std::uint32_t par, std::uint16_t plen, std::uint16_t pcnt, std::uint8_t fbase,
                            std::uint8_t fpar, std::uint16_t pper, std::uint8_t mod, std::uint8_t txPow,
                            std::uint32_t destAddr, std::uint8_t uhb, std::uint16_t* pStatus)
{
    Trace("ExecGtxper(par=0x%08X, plen=%d, pcnt=%d, fbase=%d, fpar=0x%02X, pper=%d, mod=0x%02X, txPow=0x%02X, "
          "destAddr=0x%08X, uhb=0x%02X, pStatus=0x%08X)",
          par, plen, pcnt, fbase, fpar, pper, mod, txPow, destAddr, uhb, P(pStatus));
    Params p;
    p.Par(par);
    p.U16(plen);
    p.U16(pcnt);
    p.U8(fbase);
    p.U8(fpar);
    p.U16(pper);
    p.U8(mod);
    p.U8(txPow);
    p.U32(destAddr);
    p.U8(uhb);
    return FwTransaction(0, 0x32, pStatus, p.Data(), p.Count());
}

// A fixed layout like that of ExecGtxper but with fewer fields: 11 bytes follow those of Par.
int CQx7306Chip::ExecGrxper(std::uint32_t par, std::uint16_t pcnt, std::uint8_t fbase, std::uint8_t fpar,
                            std::uint16_t pper, std::uint8_t mod, std::uint32_t filtAddr, std::uint16_t* pStatus)
{
    Trace("ExecGrxper(par=0x%08X, pcnt=%d, fbase=%d, fpar=0x%02X, pper=%d, mod=0x%02X, filtAddr=0x%08X, "
          "pStatus=0x%08X)",
          par, pcnt, fbase, fpar, pper, mod, filtAddr, P(pStatus));
    Params p;
    p.Par(par);
    p.U16(pcnt);
    p.U8(fbase);
    p.U8(fpar);
    p.U16(pper);
    p.U8(mod);
    p.U32(filtAddr);
    return FwTransaction(0, 0x39, pStatus, p.Data(), p.Count());
}

// With pCrdReadLength this is a counted read: the value goes in as the number of bytes to fetch
// and comes out as the chip's count. Without it a fixed 15 bytes are read, so pCrdBuf must hold at
// least that many.
int CQx7306Chip::ExecGcrdfifo(std::uint8_t* pCrdBuf, int* pCrdReadLength, std::uint16_t* pStatus)
{
    Trace("ExecGcrdfifo(pCrdBuf=0x%08X, pCrdReadLength=%d, pStatus=0x%08X)", P(pCrdBuf),
          pCrdReadLength != nullptr ? *pCrdReadLength : -1, P(pStatus));
    if (!FirmwarePresent() || pCrdBuf == nullptr)
        return 0;
    if (pCrdReadLength != nullptr) {
        if (*pCrdReadLength < 0)
            return 0;
        *pCrdReadLength = std::min(*pCrdReadLength, 65535);
        return SpiTransaction(3, 0x2B, pStatus, nullptr, 0, pCrdBuf, pCrdReadLength);
    }
    int count = 15;
    return SpiTransaction(2, 0x2B, pStatus, nullptr, 0, pCrdBuf, &count);
}

// Takes two exchanges, the command and then a counted read. pBcnt follows the rule of Readbc:
// capacity in, the chip's count out.
int CQx7306Chip::ExecGRXFIFO(int* pBcnt, std::uint8_t* pRxData)
{
    Trace("ExecGRXFIFO(pBcnt=0x%08X, pRxData=0x%08X)", P(pBcnt), P(pRxData));
    return CmdReq(0x23, nullptr, 0, nullptr) && Readbc(pRxData, pBcnt, nullptr) ? 1 : 0;
}

int CQx7306Chip::ExecGTXFIFO(int plen, const std::uint8_t* pTxData)
{
    Trace("ExecGTXFIFO(plen=%d, pTxData=0x%08X)", plen, P(pTxData));
    // Checked before the command goes out, because a refusal in Write would come after the chip
    // had been told to expect plen bytes.
    if (plen < 0 || static_cast<std::uint32_t>(plen) > kMaxTransferBytes || (pTxData == nullptr && plen > 0))
        return 0;
    Params p;
    p.U16(static_cast<std::uint32_t>(plen));
    return CmdReq(0x24, p.Data(), 2, nullptr) && Write(pTxData, static_cast<std::uint32_t>(plen), nullptr) ? 1 : 0;
}

// Same sequence and same use of pBcnt as ExecGRXFIFO; only the command number differs.
int CQx7306Chip::ExecGRXPEEK(int* pBcnt, std::uint8_t* pRxData)
{
    Trace("ExecGRXPEEK(pBcnt=0x%08X, pRxData=0x%08X)", P(pBcnt), P(pRxData));
    return CmdReq(0x25, nullptr, 0, nullptr) && Readbc(pRxData, pBcnt, nullptr) ? 1 : 0;
}

int CQx7306Chip::ExecGDEL(std::uint8_t which, std::uint16_t len)
{
    Trace("ExecGDEL(which=0x%02X, len=%d)", which, len);
    // The length's high bits share a byte with `which`.
    if (len > 0x0FFF)
        return 0;
    // Two bits of which sit above the 12-bit length: which 2 with length 0x123 gives 21 23.
    const std::uint8_t params[2] = {static_cast<std::uint8_t>(((which & 3) << 4) | (len >> 8)),
                                    static_cast<std::uint8_t>(len & 0xFF)};
    return CmdReq(0x26, params, 2, nullptr);
}

int CQx7306Chip::ExecGflush(std::uint32_t par, std::uint16_t* pStatus)
{
    Trace("ExecGflush(par=0x%08X, pStatus=0x%08X)", par, P(pStatus));
    Params p;
    p.Par(par);
    return FwTransaction(0, 0x27, pStatus, p.Data(), p.Count());
}

int CQx7306Chip::ExecGexec(std::uint16_t* pStatus)
{
    Trace("ExecGexec(pStatus=0x%08X)", P(pStatus));
    return FwTransaction(0, 0x2A, pStatus, nullptr, 0);
}

// Sent through CmdReq with no ready wait queued ahead of it and no check for firmware.
int CQx7306Chip::ExecGABORT()
{
    Trace("ExecGABORT()");
    return CmdReq(0x28, nullptr, 0, nullptr);
}

// len counts bytes, not registers, so a len of 6 takes three values from pRfRegData.
int CQx7306Chip::ExecGRFCONFWR(std::uint8_t len, std::uint8_t offset, const std::uint16_t* pRfRegData)
{
    Trace("ExecGRFCONFWR(len=%d, offset=%d, pRfRegData=0x%08X)", len, offset, P(pRfRegData));
    if (len > 66 || (pRfRegData == nullptr && len >= 2))
        return 0;
    Params p;
    p.U8(len);
    p.U8(offset);
    for (int i = 0; i < len / 2; ++i)
        p.U16(pRfRegData[i]);
    return CmdReq(0x10, p.Data(), static_cast<std::uint32_t>(p.Count()), nullptr);
}

// Shared by ExecGRFCONFRD and ExecGRFSTATUS. It does not check len itself: callers must keep it
// within the 64-byte buffer and provide len / 2 elements in out.
int CQx7306Chip::RfRead(std::uint32_t type, std::uint8_t len, std::uint8_t offset, std::uint16_t* out)
{
    const std::uint8_t params[2] = {len, offset};
    std::uint8_t bytes[64];
    if (!CmdReq(type, params, 2, nullptr) || !Read(bytes, len, nullptr))
        return 0;
    for (int i = 0; i < len / 2; ++i)
        out[i] = Be16(bytes + 2 * i);
    return 1;
}

int CQx7306Chip::ExecGRFCONFRD(std::uint8_t len, std::uint8_t offset, std::uint16_t* pRfRegData)
{
    Trace("ExecGRFCONFRD(len=%d, offset=%d, pRfRegData=0x%08X)", len, offset, P(pRfRegData));
    // The limit of 64 is the size of the buffer in RfRead, so the two have to change together.
    if (len > 64 || (pRfRegData == nullptr && len >= 2))
        return 0;
    return RfRead(0x11, len, offset, pRfRegData);
}

int CQx7306Chip::ExecGRFSTATUS(std::uint8_t len, std::uint8_t offset, std::uint16_t* pRfStatusData)
{
    Trace("ExecGRFSTATUS(len=%d, offset=%d, pRfStatusData=0x%08X)", len, offset, P(pRfStatusData));
    if (len > 16 || (pRfStatusData == nullptr && len >= 2))
        return 0;
    return RfRead(0x12, len, offset, pRfStatusData);
}

int CQx7306Chip::ExecGPER(std::uint16_t numPkts, std::uint16_t deltaTimeRx, int madrFiltEn, std::uint8_t ptype,
                          int ptypeFiltEn)
{
    Trace("ExecGPER(numPkts=%d, deltaTimeRx=%d, madrFiltEn=%d, ptype=0x%02X, ptypeFiltEn=%d)", numPkts, deltaTimeRx,
          madrFiltEn, ptype, ptypeFiltEn);
    Params p;
    p.U16(numPkts);
    p.U16(deltaTimeRx);
    // The address filter is bit 7, ptype bits 6-3 and the type filter bit 2. With both filters on
    // and ptype 5 the byte is 0x80 | 0x28 | 0x04 = 0xAC.
    p.U8((madrFiltEn != 0 ? 0x80u : 0u) | (ptype & 0x0Fu) << 3 | (ptypeFiltEn != 0 ? 0x04u : 0u));
    return CmdReq(0x13, p.Data(), 5, nullptr);
}

int CQx7306Chip::ExecGtxtst(std::uint32_t par, int txPwr, int ifFreqOffset, std::uint16_t* pStatus)
{
    Trace("ExecGtxtst(par=0x%08X, txPwr=0x%02X, ifFreqOffset=%d, pStatus=0x%08X)", par, static_cast<unsigned>(txPwr),
          ifFreqOffset, P(pStatus));
    Params p;
    p.Par(par);
    // The two optional fields are tested separately here, so unlike in ExecGtxtr the offset can be
    // sent without a power byte.
    if (txPwr >= 0)
        p.U8(static_cast<std::uint32_t>(txPwr));
    if (ifFreqOffset != 0x10000)
        p.U16(static_cast<std::uint32_t>(ifFreqOffset));
    return FwTransaction(0, 0x14, pStatus, p.Data(), p.Count());
}

int CQx7306Chip::ExecGTXPKT(std::uint16_t numPkts, std::uint16_t pldLen, std::uint16_t deltaTimeTx, std::uint8_t ptype,
                            std::uint8_t modFmt, std::uint8_t txPwr, std::uint32_t destAddr)
{
    Trace("ExecGTXPKT(numPkts=%d, pldLen=%d, deltaTimeTx=%d, ptype=0x%02X, modFmt=0x%02X, txPwr=0x%02X, "
          "destAddr=0x%08X)",
          numPkts, pldLen, deltaTimeTx, ptype, modFmt, txPwr, destAddr);
    Params p;
    p.U16(numPkts);
    p.U16(pldLen);
    p.U16(deltaTimeTx);
    // ptype ends up in bits 7-4 and modFmt in bits 3-1, with bit 0 left at zero: ptype 2 and
    // modFmt 3 give (16 | 3) << 1 = 0x26. Higher bits of ptype are cut off by U8.
    p.U8(((std::uint32_t{ptype} << 3) | (modFmt & 7u)) << 1);
    p.U8(txPwr);
    p.U32(destAddr);
    // The count is written out by hand and must match the appends above: three 16-bit fields, two
    // bytes and a 32-bit address.
    return CmdReq(0x15, p.Data(), 12, nullptr);
}

int CQx7306Chip::ExecGTXTST(std::uint8_t trigEvent, const std::uint8_t* pShape, std::uint16_t eTime)
{
    Trace("ExecGTXTST(trigEvent=0x%02X, pShape=0x%08X, eTime=%d)", trigEvent, P(pShape), eTime);
    if (pShape == nullptr)
        return 0;
    Params p;
    // Only the low two bits of trigEvent survive, in bits 7-6, so 3 gives 0xC0.
    p.U8(std::uint32_t{trigEvent} << 6);
    // pShape must point to 16 readable bytes. With the trigger byte and eTime they make up the 19
    // bytes sent below.
    p.bytes.insert(p.bytes.end(), pShape, pShape + 16);
    p.U16(eTime);
    return CmdReq(0x16, p.Data(), 19, nullptr);
}

// Only mode 2 returns data: 256 counters of 16 bits, for which pHistData must have room. In other
// modes pHistData may be null and the call ends after the command.
int CQx7306Chip::ExecGHIS(std::uint8_t trigEvent, int produceCrd, int mode, std::uint16_t numSym, std::uint16_t eTime,
                          std::uint16_t* pHistData)
{
    Trace("ExecGHIS(trigEvent=0x%02X, produceCrd=%d, mode=0x%02X, numSym=%d, eTime=%d, pHistData=0x%08X)", trigEvent,
          produceCrd, static_cast<unsigned>(mode), numSym, eTime, P(pHistData));
    const bool histogram = (mode & 0xFF) == 2;
    if (histogram && pHistData == nullptr)
        return 0;
    Params p;
    // trigEvent starts at bit 6, produceCrd is bit 5 and mode fills bits 4-3. With trigEvent 1,
    // produceCrd set and mode 2 the byte is 0x70.
    p.U8(((((std::uint32_t{trigEvent} << 1) | (produceCrd != 0 ? 1u : 0u)) << 2) | (static_cast<unsigned>(mode) & 3u))
         << 3);
    p.U16(numSym);
    p.U16(eTime);
    if (!CmdReq(0x17, p.Data(), 5, nullptr))
        return 0;
    if (!histogram)
        return 1;
    std::uint8_t bytes[512];
    if (!Read(bytes, 512, nullptr))
        return 0;
    for (int i = 0; i < 256; ++i)
        pHistData[i] = Be16(bytes + 2 * i);
    return 1;
}

int CQx7306Chip::ExecGFWREV(std::uint16_t* pMacFwRev, std::uint16_t* pPcpFwRev)
{
    Trace("ExecGFWREV(pMacFwRev=0x%08X, pPcpFwRev=0x%08X)", P(pMacFwRev), P(pPcpFwRev));
    std::uint8_t bytes[4];
    // Both revisions are fetched even if only one pointer is given, so either output may be null
    // without affecting the other.
    if (!CmdReq(0x18, nullptr, 0, nullptr) || !Read(bytes, 4, nullptr))
        return 0;
    if (pMacFwRev != nullptr)
        *pMacFwRev = Be16(bytes);
    if (pPcpFwRev != nullptr)
        *pPcpFwRev = Be16(bytes + 2);
    return 1;
}

int CQx7306Chip::ExecGchipid(std::uint16_t* pChipId, std::uint16_t* pSiRev, std::uint32_t* pRomRev,
                             std::uint32_t* pNvmRev)
{
    Trace("ExecGchipid(pChipId=0x%08X, pSiRev=0x%08X, pRomRev=0x%08X, pNvmRev=0x%08X)", P(pChipId), P(pSiRev),
          P(pRomRev), P(pNvmRev));
    if (!FirmwarePresent())
        return 0;
    // Read into a local record, so this query leaves the cached idRecord, and the decisions based
    // on it, unchanged.
    QX7306_CHIP_ID id;
    if (!GetChipId(0, &id))
        return 0;
    // The outputs are nested as in ExecGrpt: the first null pointer ends the chain, so pNvmRev is
    // filled only if the other three are given as well.
    if (pChipId != nullptr) {
        *pChipId = id.chipId;
        if (pSiRev != nullptr) {
            *pSiRev = id.siRev;
            if (pRomRev != nullptr) {
                *pRomRev = id.romRev;
                if (pNvmRev != nullptr)
                    *pNvmRev = id.nvmRev;
            }
        }
    }
    return 1;
}
