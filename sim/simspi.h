#pragma once
// What a simulated chip model offers the simulated board it sits on: its SPI bus, and the
// vendor requests and bulk pipes the board firmware hands to the radio side (packet and PER
// runs, debug interface). Chip models live in sim/chips/.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/usb/usbdevice.h"

namespace vnt::sim {

class SimBoard;

struct SimRequest {
    usb::Direction dir = usb::Direction::Out;
    std::uint8_t request = 0;
    std::uint16_t value = 0;
    std::uint16_t index = 0;
};

class SimSpiDevice {
public:
    virtual ~SimSpiDevice() = default;

    // The board it is attached to; called once when attached (the board outlives the device).
    virtual void Attached(SimBoard& /*board*/) {}

    // One chip-select frame: `length` bytes shifted out of `out` while the chip's answer is shifted
    // into `in` (which may be null). The board splits its SPI requests into frames: a stream
    // transfer is one frame, an item transfer one frame per item.
    virtual void Transfer(const std::uint8_t* out, std::uint8_t* in, std::size_t length) = 0;

    // A vendor request the board does not answer itself (0xC9, 0xCC to 0xD4). *length in: the
    // data stage's size; for IN requests set it to the bytes filled. Return false when the chip
    // side does not take the request (the board then stalls it), else true with *result set.
    virtual bool VendorRequest(const SimRequest& /*req*/, std::uint8_t* /*data*/, std::uint32_t* /*length*/,
                               std::uint32_t* /*result*/)
    {
        return false;
    }

    // Bulk transfers on the board's endpoints. An IN read that has nothing to give returns
    // usb::kErrTimeout; the board then lets the time-out pass on the simulator's clock.
    virtual std::uint32_t BulkOut(std::uint8_t /*endpoint*/, const std::uint8_t* /*data*/, std::uint32_t /*length*/)
    {
        return usb::kErrRequestFailed;
    }
    virtual std::uint32_t BulkIn(std::uint8_t /*endpoint*/, std::uint8_t* /*data*/, std::uint32_t* length,
                                 std::uint32_t /*timeoutMs*/)
    {
        *length = 0;
        return usb::kErrTimeout;
    }

    // Board events: mode set with 0xC5, pin levels after 0xC8 (ports 0 to 3), restart.
    virtual void BoardModeChanged(std::uint32_t /*mode*/) {}
    virtual void PinsChanged(const std::uint8_t /*levels*/[4]) {}
    virtual void BoardRestarted() {}
};

// Makes the chip model for a chip id (sim/chips/); null when there is none.
std::unique_ptr<SimSpiDevice> SimCreateChipModel(std::uint16_t chipId);

} // namespace vnt::sim
