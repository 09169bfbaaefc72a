/*
 * Programs the debug chip's flash when its contents differ from an image, and reads a stream of
 * records from the board's input pipe. For streaming, SetModeAndWait must have fetched the pipe
 * and Start must have cleared the parser before ReadRecord is called. ReadRecord appends pipe data
 * to the buffer and ParseRecord takes records out of it. Between these steps filled equals readPos
 * plus available.
 */
#include "boards/soc/koraldebugchannel.h"

#include <cstring>

#include "boards/koraleb.h"
#include "boards/koralpipe.h"
#include "platform/clock.h"

namespace {
// The time-out code of the pipe.
constexpr int kPipeTimeout = KORAL_ERR_TIMEOUT;
// A board time at most this far below the last one is a late record, not a wrap of the counter.
constexpr std::uint32_t kLateWindow = 0x20000000;

// Low byte first: 0x12345678 is stored as 78 56 34 12.
void PutLe32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
} // namespace

BOOL CKoralDebugChannel::WaitForMode(std::uint8_t mode)
{
    for (int i = 0; i < kModePolls; ++i) {
        if (GetEb()->GetEbMode() == mode)
            return 1;
        // There is no sleep after the last poll, since nothing would be checked afterwards.
        if (i + 1 < kModePolls)
            vnt::clock::Sleep(kModePollMs);
    }
    return 0;
}

BOOL CKoralDebugChannel::ProgramIfChanged(CHexImage* image, ProgressFunc progress)
{
    CKoralDebugIf* dbg = GetDebugIf();
    if (!dbg || !image)
        return 0;
    CKoralEb* eb = GetEb();
    // Setting the mode does not mean it is in effect, so the debug interface is used only after
    // the board reports mode 0.
    eb->SetEbMode(0);
    if (!WaitForMode(0))
        return 0;
    if (!dbg->Reset(1))
        return 0;
    dbg->SetDebugInterfaceSpeed(0);
    int rc = dbg->VerifyFlash(image, progress);
    // Only a real mismatch leads to an erase. Any other verify error ends the call with the flash
    // untouched.
    if (rc == DBGERR_VERIFY_MISMATCH) {
        if (!dbg->EraseFlash())
            return 0;
        if (dbg->ProgramFlash(image, progress, 0) != DBGERR_SUCCESS)
            return 0;
        rc = dbg->VerifyFlash(image, progress);
    }
    if (rc != DBGERR_SUCCESS)
        return 0;
    std::uint8_t status = 0;
    dbg->ReadStatus(&status);
    return dbg->Reset(0) ? 1 : 0;
}

BOOL CKoralDebugChannel::SetModeAndWait(std::uint8_t mode)
{
    CKoralEb* eb = GetEb();
    CKoralPipe* pipe = nullptr;
    eb->GetInPipe(&pipe);
    // The pipe is stored before the mode changes; without a pipe the board keeps its mode and
    // ReadRecord finds no data.
    inPipe = pipe;
    if (!inPipe)
        return 0;
    eb->SetEbMode(mode);
    return WaitForMode(mode);
}

BOOL CKoralDebugChannel::ResetChip()
{
    return GetEb()->VendorRequestOut(KORAL_REQ_DEBUG_RESET, 0, 0, 0, nullptr) == 0 ? 1 : 0;
}

BOOL CKoralDebugChannel::Configure(std::uint8_t selector, const void* data, std::uint32_t length)
{
    return GetEb()->VendorRequestOut(KORAL_REQ_STREAM_CONFIG, selector, 0, length, data) == 0 ? 1 : 0;
}

BOOL CKoralDebugChannel::Start(std::uint8_t startParam, std::uint32_t maxLength)
{
    // A longer limit would let a held partial record and the next read overrun the buffer.
    maxRecordLength = maxLength > kMaxRecordLength ? kMaxRecordLength : maxLength;
    recordBuffer.fill(0);
    filled = readPos = available = 0;
    // A new stream counts time from zero; values left from the last one could be taken for a wrap.
    lastTimestamp = timestampHigh = 0;
    if (!Configure(1, &startParam, 1))
        return 0;
    return GetEb()->VendorRequestOut(KORAL_REQ_STREAM_START, 0, 0, 0, nullptr) == 0 ? 1 : 0;
}

BOOL CKoralDebugChannel::Stop()
{
    return GetEb()->VendorRequestOut(KORAL_REQ_STREAM_STOP, 0, 0, 0, nullptr) == 0 ? 1 : 0;
}

// Adds the upper 32 bits to a board time. After 0xFFFFFF00, a time of 0x10 lies far below and
// counts as a wrap, giving 0x100000010. After 0x1000, a time of 0xF00 is only 0x100 lower, so it
// is a late record: the upper half and the last time stay as they are.
std::uint64_t CKoralDebugChannel::ExtendTimestamp(std::uint32_t t)
{
    if (t > lastTimestamp) {
        lastTimestamp = t;
    } else if (lastTimestamp - t > kLateWindow) {
        ++timestampHigh;
        lastTimestamp = t;
    }
    return static_cast<std::uint64_t>(timestampHigh) << 32 | t;
}

// A record is a type byte, a two-byte length with the low byte first, and the body. False means
// that no complete record is left, and a partial one stays in place. The caller's data must hold
// maxRecordLength + 4 bytes, because a timed record grows by four.
bool CKoralDebugChannel::ParseRecord(std::uint8_t* type, std::uint32_t* length, std::uint8_t* data)
{
    for (;;) {
        if (available < 3)
            return false;
        const std::uint8_t* p = recordBuffer.data() + readPos;
        const std::uint8_t t = p[0];
        const std::uint32_t len = static_cast<std::uint32_t>(p[1] | p[2] << 8);
        if (len > maxRecordLength) {
            // Stays in the buffer: every later call refuses it again until Start clears it.
            *type = KORAL_RECORD_REFUSED;
            *length = 0;
            return true;
        }
        if (available < 3 + len)
            return false;
        readPos += 3 + len;
        available -= 3 + len;
        const std::uint8_t* body = p + 3;
        if (t == KORAL_RECORD_TIME_HIGH) {
            // Carries just the top byte of the time: 0x12 stands for 0x12000000. It updates the
            // wrap tracking and is not passed to the caller.
            if (len > 0)
                ExtendTimestamp(static_cast<std::uint32_t>(body[0]) << 24);
            continue;
        }
        if (t == KORAL_RECORD_TIMED) {
            if (len < 4) {
                // No time to extend: refused rather than read past its body.
                *type = KORAL_RECORD_REFUSED;
                *length = 0;
                return true;
            }
            // The top byte is widened to unsigned before the shift, as shifting an int by 24 could
            // reach its sign bit.
            const std::uint32_t t32 = static_cast<std::uint32_t>(body[0] | body[1] << 8 | body[2] << 16) |
                                      static_cast<std::uint32_t>(body[3]) << 24;
            const std::uint64_t t64 = ExtendTimestamp(t32);
            // The four time bytes become eight, so a body of 10 bytes yields 6 bytes at offset 8
            // and a length of 14.
            std::memmove(data + 8, body + 4, len - 4);
            PutLe32(data, static_cast<std::uint32_t>(t64));
            PutLe32(data + 4, static_cast<std::uint32_t>(t64 >> 32));
            *type = t;
            *length = len + 4;
            return true;
        }
        std::memmove(data, body, len);
        *type = t;
        *length = len;
        return true;
    }
}

// Reads the pipe at most once per call, and not at all while a complete record is buffered.
// KORAL_RECORD_INCOMPLETE means the data read did not complete a record for the caller; it is kept
// for the next call.
int CKoralDebugChannel::ReadRecord(std::uint8_t* type, std::uint32_t* length, std::uint8_t* data,
                                   std::uint32_t timeoutMs)
{
    bool readPipe = false;
    for (;;) {
        if (ParseRecord(type, length, data))
            return KORAL_RECORD_OK;
        if (readPipe)
            return KORAL_RECORD_INCOMPLETE;
        if (!inPipe)
            return KORAL_RECORD_NO_DATA;
        if (readPos > 0) {
            // Moves the unread rest to the front to make room: with readPos 100 and available 20,
            // those 20 bytes go to the start and filled becomes 20.
            std::memmove(recordBuffer.data(), recordBuffer.data() + readPos, available);
            readPos = 0;
            filled = available;
        }
        std::uint32_t room = kBufferSize - filled;
        if (room > kReadSize)
            room = kReadSize;
        if (room == 0)
            return KORAL_RECORD_INCOMPLETE;
        std::uint32_t got = room;
        const int rc = inPipe->Read(recordBuffer.data() + filled, &got, timeoutMs);
        readPipe = true;
        if (rc == kPipeTimeout || (rc == 0 && got == 0))
            return KORAL_RECORD_NO_DATA;
        // Pipe errors other than the time-out reach the caller unchanged.
        if (rc != 0)
            return rc;
        // Keeps filled within the buffer even if the pipe reports more than was asked for.
        if (got > room)
            got = room;
        filled += got;
        available += got;
    }
}
