/*
 * Collects several SPI commands in one buffer, sends them in a single pipe write and then fetches
 * their combined reply. The Add methods first reserve space for the command and its expected
 * reply, then append the bytes. Send empties the command side and Receive the reply side, so a
 * batch is built, sent and received in that order. The reply total kept while building is what
 * Receive checks the answer against.
 */
#include "boards/cmdset/qx7306chip.h"
#include "boards/cmdset/qx7306protocol.h"
#include "boards/koralpipe.h"

#include <algorithm>
#include <cstring>

using namespace vnt::qx7306;

CQx7306SpiBatch::CQx7306SpiBatch(std::uint32_t capacity_, std::uint32_t slow_)
    : buffer(new std::uint8_t[capacity_]), slow(slow_), capacity(capacity_)
{
}

CQx7306SpiBatch::~CQx7306SpiBatch()
{
    delete[] buffer;
}

std::uint8_t CQx7306SpiBatch::Header(std::uint8_t code, bool noStatus, bool reply) const
{
    return static_cast<std::uint8_t>((slow != 0 ? kHeaderSlow : 0) | (reply ? kHeaderReply : 0) |
                                     (noStatus ? kHeaderNoStatus : 0) | code);
}

bool CQx7306SpiBatch::Reserve(std::uint32_t bytes, std::uint32_t replyBytes)
{
    // Comparing with the space left, rather than adding first, avoids wraparound for large sizes.
    // Once overflow is set, later commands are refused too, so no command can slip in behind a
    // dropped one.
    if (overflow || bytes > capacity - length || replyBytes > kReplyCapacity - replyLength)
        overflow = true;
    else
        replyLength += replyBytes;
    return !overflow;
}

void CQx7306SpiBatch::AddWord(std::uint16_t word, bool noStatus, bool reply)
{
    // The two reply bytes are the status, expected only if a reply is wanted and status is not
    // suppressed.
    if (!Reserve(3, reply && !noStatus ? 2 : 0))
        return;
    Put(Header(kCodeWord, noStatus, reply));
    Put(static_cast<std::uint8_t>(word >> 8));
    Put(static_cast<std::uint8_t>(word));
}

void CQx7306SpiBatch::AddWrite(std::uint16_t word, const std::uint8_t* data, std::uint32_t count, bool noStatus,
                               bool reply)
{
    if (count > 0xFFFF || !Reserve(5 + count, reply && !noStatus ? 2 : 0))
        return;
    Put(Header(kCodeWrite, noStatus, reply));
    // The count goes low byte first but the word high byte first: count 0x0102 and word 0x2345
    // give 02 01 23 45.
    Put(static_cast<std::uint8_t>(count));
    Put(static_cast<std::uint8_t>(count >> 8));
    Put(static_cast<std::uint8_t>(word >> 8));
    Put(static_cast<std::uint8_t>(word));
    if (count > 0)
        std::memcpy(buffer + length, data, count);
    length += count;
}

void CQx7306SpiBatch::AddRead(std::uint16_t word, std::uint32_t count, bool noStatus, bool reply)
{
    // Four bytes with status reserve 6 reply bytes, or 4 without it. With no reply nothing is
    // reserved.
    if (count > 0xFFFF || !Reserve(5, reply ? count + (noStatus ? 0 : 2) : 0))
        return;
    Put(Header(kCodeRead, noStatus, reply));
    Put(static_cast<std::uint8_t>(count));
    Put(static_cast<std::uint8_t>(count >> 8));
    Put(static_cast<std::uint8_t>(word >> 8));
    Put(static_cast<std::uint8_t>(word));
}

void CQx7306SpiBatch::AddReadCounted(std::uint16_t word, std::uint32_t count, bool noStatus, bool reply)
{
    // Two further bytes are reserved compared with AddRead, so four bytes with status need 8.
    if (count > 0xFFFF || !Reserve(5, reply ? count + 2 + (noStatus ? 0 : 2) : 0))
        return;
    Put(Header(kCodeReadCounted, noStatus, reply));
    Put(static_cast<std::uint8_t>(count));
    Put(static_cast<std::uint8_t>(count >> 8));
    Put(static_cast<std::uint8_t>(word >> 8));
    Put(static_cast<std::uint8_t>(word));
}

void CQx7306SpiBatch::AddWaitReady(std::uint32_t maxTimeoutUs)
{
    if (!Reserve(5, 0))
        return;
    Put(Header(kCodeWaitReady, true, false));
    // Low byte first: 1000 is sent as E8 03 00 00.
    for (int i = 0; i < 4; ++i)
        Put(static_cast<std::uint8_t>(maxTimeoutUs >> (8 * i)));
}

void CQx7306SpiBatch::AddReset(bool doSpiReset, bool enterSpiLoader)
{
    if (!Reserve(3, 0))
        return;
    Put(Header(kCodeReset, true, false));
    Put(static_cast<std::uint8_t>((doSpiReset ? 1 : 0) | (enterSpiLoader ? 2 : 0)));
    Put(0x00);
}

void CQx7306SpiBatch::AddTimeout(std::uint16_t timeoutUs)
{
    if (!Reserve(3, 0))
        return;
    Put(Header(kCodeTimeout, true, false));
    Put(static_cast<std::uint8_t>(timeoutUs));
    Put(static_cast<std::uint8_t>(timeoutUs >> 8));
}

bool CQx7306SpiBatch::Send(CKoralPipe* pipe)
{
    if (length == 0)
        return true;
    if (overflow || pipe == nullptr)
        return false;
    std::uint32_t n = length;
    // Cleared before the write, so a failed batch is not sent again by the next call.
    length = 0;
    return pipe->Write(buffer, &n, kTransferTimeoutMs) == 0;
}

bool CQx7306SpiBatch::Receive(std::uint8_t* out, std::uint32_t* received, CKoralPipe* pipe)
{
    if (replyLength == 0)
        return true;
    const std::uint32_t expected = replyLength;
    replyLength = 0;
    if (pipe == nullptr)
        return false;
    std::uint32_t n = sizeof replyBuffer;
    // A shorter reply is accepted and *received tells its size; a longer one is rejected, so out
    // needs room for the reserved total at most.
    if (pipe->Read(replyBuffer, &n, kTransferTimeoutMs) != 0 || n > expected)
        return false;
    std::memcpy(out, replyBuffer, n);
    *received = n;
    return true;
}
