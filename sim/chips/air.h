#pragma once
// The simulated radio medium: every radio attached to one air hears what the others of its kind
// send, and takes what it is set to take: reference radios match on carrier, data rate,
// modulation, sync word and packet format; IEEE 802.15.4 radios on the frequency in MHz, SFD and
// modulation mode. Delivery is immediate; the sender has already left TX. A radio sending without
// end (a test carrier) holds the air on its frequency until it stops.
#include <cstdint>
#include <mutex>
#include <vector>

namespace vnt::sim {

class SimRadioBase;

// What a listener hears where no one sends.
inline constexpr int kNoiseFloorDbm = -110;

// The kind of radio a packet is for: only radios of the same kind hear it. Qx6546Fpga: packets the
// QX6546 board's FPGA sends and collects in its buffered packet mode.
enum class AirPhy : std::uint8_t { Reference, Ieee802154, Qx6546Fpga };

// One packet on the air: the bytes as they leave the sender's TX FIFO (length byte included in
// variable-length mode and for 802.15.4 frames) and where it was sent.
struct AirPacket {
    AirPhy phy = AirPhy::Reference;
    std::uint32_t frequencyWord = 0; // reference radios: the carrier (FREQ, CHANNR and spacing)
    std::uint8_t channel = 0;        // the QX6546's sync word size
    std::uint16_t syncWord = 0;      // SYNC1..SYNC0; the 802.15.4 radios' SFD
    int frequencyMhz = 0;            // 802.15.4 radios
    std::uint32_t longSyncWord = 0;  // the QX6546's SYNCH:SYNCL
    // The data rate and modulation, and the packet format, as the sender's registers set them (the
    // reference radios' MDMCFG4..MDMCFG1 and PKTCTRL0; the QX6546's GRDEC decimation, GRMDM's data
    // and modulation formats, pin and packet modes and CRC_ON): a receiver set otherwise cannot
    // take the packet.
    std::uint32_t rate = 0;
    std::uint32_t format = 0;
    // The sender's output power as its PA setting gives it; 0 dBm where its model does not tell.
    double powerDbm = 0.0;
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
    // Also ends the radio's carrier.
    void Detach(SimRadioBase* radio);

    // Hands the packet to every other attached radio of its kind.
    void Send(SimRadioBase* sender, AirPacket packet);

    // The level every radio receives a 0 dBm sender with (the air's path loss, negated; -50 dBm
    // unless set); a packet is heard that much above or below it as its sender's power is. The
    // reference radios read it as their RSSI register shows it (signed, half-dB steps, offset 74
    // dB); the 802.15.4 radios each show it with their own offset.
    void SetLevelDbm(int dbm);
    int LevelDbm() const;
    void SetLinkRssi(std::uint8_t raw);
    // The reference radios' RSSI for a sender of that output power.
    std::uint8_t LinkRssi(double senderDbm = 0.0) const;
    // Fault injection: the next n packets arrive with a CRC error.
    void CorruptNext(unsigned n);
    // Fault injection: the next n packets are lost on the way.
    void DropNext(unsigned n);

    // An endless transmission on a frequency, until StopCarrier (or Detach) of the same radio.
    void StartCarrier(const SimRadioBase* radio, AirPhy phy, int frequencyMhz);
    void StopCarrier(const SimRadioBase* radio);
    // True when another radio's carrier is on that frequency.
    bool CarrierOn(const SimRadioBase* listener, AirPhy phy, int frequencyMhz) const;

    // Radios on one air share this lock, so that a packet and the registers it touches change
    // together even when boards are driven from several threads. It is the innermost lock: nothing
    // done under it takes a board's own lock while a board may hold that lock to reach a radio.
    std::recursive_mutex& Lock() const { return lock_; }

private:
    struct Carrier {
        const SimRadioBase* radio;
        AirPhy phy;
        int frequencyMhz;
    };

    mutable std::recursive_mutex lock_;
    std::vector<SimRadioBase*> radios_;
    std::vector<Carrier> carriers_;
    int levelHalfDb_ = -100; // -50 dBm
    unsigned corrupt_ = 0;
    unsigned drop_ = 0;
};

// A radio that can be attached to an air.
class SimRadioBase {
public:
    virtual ~SimRadioBase() = default;
    virtual AirPhy Phy() const { return AirPhy::Reference; }
    // `rssi` is the air's level in the reference radios' RSSI form.
    virtual void OnAirPacket(const AirPacket& packet, std::uint8_t rssi) = 0;
};

} // namespace vnt::sim
