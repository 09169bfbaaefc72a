#pragma once
// The simulated radio medium: every radio attached to one air hears what the others send on the
// same frequency, channel and sync word. Delivery is immediate; the sender has already left TX.
#include <cstdint>
#include <mutex>
#include <vector>

namespace vnt::sim {

class SimRadioBase;

// One packet on the air: the bytes as they leave the sender's TX FIFO (length byte included in
// variable-length mode) and where it was sent.
struct AirPacket {
    std::uint32_t frequencyWord = 0; // FREQ2..FREQ0
    std::uint8_t channel = 0;        // CHANNR
    std::uint16_t syncWord = 0;      // SYNC1..SYNC0
    std::vector<std::uint8_t> bytes;
    bool crcOk = true;
    int perUnit = -1; // board-run PER link packet for this unit id; -1 = an ordinary packet
};

class SimAir {
public:
    SimAir() = default;
    SimAir(const SimAir&) = delete;
    SimAir& operator=(const SimAir&) = delete;

    void Attach(SimRadioBase* radio);
    void Detach(SimRadioBase* radio);

    // Hands the packet to every other attached radio.
    void Send(SimRadioBase* sender, AirPacket packet);

    // Received signal strength as the RSSI register shows it (signed, half-dB steps).
    void SetLinkRssi(std::uint8_t raw);
    std::uint8_t LinkRssi() const;
    // Fault injection: the next n packets arrive with a CRC error.
    void CorruptNext(unsigned n);
    // Fault injection: the next n packets are lost on the way.
    void DropNext(unsigned n);

    // Radios on one air share this lock, so that a packet and the registers it touches change
    // together even when boards are driven from several threads.
    std::recursive_mutex& Lock() const { return lock_; }

private:
    mutable std::recursive_mutex lock_;
    std::vector<SimRadioBase*> radios_;
    std::uint8_t linkRssi_ = 0x30; // -50 dBm at the reference offset
    unsigned corrupt_ = 0;
    unsigned drop_ = 0;
};

// A radio that can be attached to an air.
class SimRadioBase {
public:
    virtual ~SimRadioBase() = default;
    virtual void OnAirPacket(const AirPacket& packet, std::uint8_t rssi) = 0;
};

} // namespace vnt::sim
