#pragma once
// One bulk pipe of a board, read and written with a time-out.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/usb/usbdevice.h"

class CKoralPipe {
public:
    // Only the synchronous mode is offered: a buffer count above 0 is treated as 0.
    CKoralPipe(std::unique_ptr<vnt::usb::UsbPipe> pipe, std::uint8_t endpoint, int bufferCount);
    ~CKoralPipe();
    CKoralPipe(const CKoralPipe&) = delete;
    CKoralPipe& operator=(const CKoralPipe&) = delete;

    int Read(std::uint8_t* buffer, std::uint32_t* length, std::uint32_t timeoutMs);
    int Write(const std::uint8_t* buffer, std::uint32_t* length, std::uint32_t timeoutMs);

    std::uint8_t Endpoint() const { return endpoint_; }
    bool IsIn() const { return in_; }

private:
    std::unique_ptr<vnt::usb::UsbPipe> pipe_;
    std::uint8_t endpoint_;
    bool in_;
};
