#pragma once
// The board firmware's radio side for the packet radios: board-run packet transmission and
// reception over the packet pipes, and the board-run PER test between a master and a slave
// board, each reporting status records on the PER pipe.
#include <cstdint>
#include <deque>
#include <vector>

#include "sim/chips/packetradio.h"

namespace vnt::sim {

class SimRadioFirmware {
public:
    static constexpr std::uint8_t kPacketOutEndpoint = 0x02;
    static constexpr std::uint8_t kPacketInEndpoint = 0x82;
    static constexpr std::size_t kMaxQueuedFrames = 32;
    static constexpr std::uint32_t kFrameResultPacket = 3; // result code of a received frame
    static constexpr unsigned kPerPacketsPerReport = 64;

    explicit SimRadioFirmware(SimPacketRadio& radio);
    ~SimRadioFirmware();
    SimRadioFirmware(const SimRadioFirmware&) = delete;
    SimRadioFirmware& operator=(const SimRadioFirmware&) = delete;

    void ModeChanged(std::uint32_t mode);
    // 0xCC (taken, no effect), 0xCD arms reception, 0xCE configures and starts the PER test.
    // False for a request the firmware does not take.
    bool VendorOut(std::uint8_t request, std::uint16_t value, std::uint16_t index, const std::uint8_t* data,
                   std::uint32_t length, std::uint32_t* result);
    // One frame on the packet OUT pipe; false when it is malformed (nothing sent).
    bool PacketOut(const std::uint8_t* frame, std::uint32_t length);
    // The next frame for the IN pipe in the current profile; empty when there is none yet.
    std::vector<std::uint8_t> NextInFrame();

private:
    struct PerCounters {
        std::uint32_t smReceived = 0, msReceived = 0, smCrcErrors = 0, msCrcErrors = 0, msSent = 0, smSent = 0;
    };

    bool OnRadioPacket(const RxPacket& p);
    void OnPerPacket(const AirPacket& packet);
    void RunPerExchanges(unsigned n);
    std::vector<std::uint8_t> PerReport() const;
    void SendPer(std::vector<std::uint8_t> payload);

    SimPacketRadio& radio_;
    std::uint32_t mode_ = 0;
    // Packet profile.
    bool armed_ = false;
    std::uint32_t remaining_ = 0; // packets still to receive; 0xFFFF = without end
    std::deque<std::vector<std::uint8_t>> frames_;
    // PER profile.
    enum class PerRole { None, Master, Slave };
    PerRole role_ = PerRole::None;
    std::uint8_t unit_ = 0;
    std::uint8_t packetLength_ = 0;
    std::uint32_t count_ = 0;
    bool slaveFound_ = false;
    bool replyArrived_ = false;
    PerCounters per_;
};

} // namespace vnt::sim
