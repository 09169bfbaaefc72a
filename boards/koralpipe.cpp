/*
 * Wraps one USB bulk pipe whose direction is fixed at construction: Read and Write check direction
 * and arguments, pass the transfer on, and reset the pipe after a failed transfer.
 */
#include "boards/koralpipe.h"

using namespace vnt::usb;

// Bit 7 of the endpoint address gives the direction: 0x83 is an in pipe, 0x03 an out pipe.
CKoralPipe::CKoralPipe(std::unique_ptr<UsbPipe> pipe, std::uint8_t endpoint, int bufferCount)
    : pipe_(std::move(pipe)), endpoint_(endpoint), in_((endpoint & 0x80) != 0)
{
    // Only the synchronous mode is offered; no caller asks for buffers.
    (void)bufferCount;
}

CKoralPipe::~CKoralPipe()
{
    if (pipe_)
        pipe_->Abort();
}

int CKoralPipe::Read(std::uint8_t* buffer, std::uint32_t* length, std::uint32_t timeoutMs)
{
    if (!length)
        return static_cast<int>(kErrInvalidParameter);
    if (!in_) {
        *length = 0;
        return static_cast<int>(kErrReadOnOutPipe);
    }
    // A null buffer is accepted only with length 0.
    if (!buffer && *length) {
        *length = 0;
        return static_cast<int>(kErrInvalidParameter);
    }
    const std::uint32_t rc = pipe_->BulkRead(buffer, length, timeoutMs);
    if (rc != kSuccess)
        pipe_->Reset();
    return static_cast<int>(rc);
}

int CKoralPipe::Write(const std::uint8_t* buffer, std::uint32_t* length, std::uint32_t timeoutMs)
{
    if (!length)
        return static_cast<int>(kErrInvalidParameter);
    if (in_) {
        *length = 0;
        return static_cast<int>(kErrWriteOnInPipe);
    }
    if (!buffer && *length) {
        *length = 0;
        return static_cast<int>(kErrInvalidParameter);
    }
    const std::uint32_t rc = pipe_->BulkWrite(buffer, length, timeoutMs);
    // The caller gets the transfer's own result; the reset does not change it.
    if (rc != kSuccess)
        pipe_->Reset();
    return static_cast<int>(rc);
}
