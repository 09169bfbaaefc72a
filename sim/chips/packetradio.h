#pragma once
// Simulated packet radio of the reference family: the register file with its reset values, the
// status registers, strobes driving the radio state, 64-byte TX and RX FIFOs, the 8-byte output
// power table, and packets to and from the other radios on its air.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "sim/chips/air.h"
#include "sim/chips/packetradiodata.h"
#include "sim/chips/spislave.h"

namespace vnt::sim {

// One packet taken out of the RX FIFO.
struct RxPacket {
    std::vector<std::uint8_t> data; // payload (the length byte is not part of it)
    std::uint8_t rssi = 0;
    std::uint8_t lqi = 0; // bit 7 = CRC OK
    bool crcOk() const { return (lqi & 0x80) != 0; }
};

class SimPacketRadio : public SimSpiSlave, public SimRadioBase {
public:
    // chipId picks PARTNUM/VERSION and whether the chip can receive; air null = alone. The layout
    // says where the registers lie and which codes the strobes have.
    explicit SimPacketRadio(std::uint16_t chipId, SimAir* air = nullptr,
                            const radio::Layout& layout = radio::kSpiLayout);
    ~SimPacketRadio() override;

    // SPI bus side.
    void Select() override;
    std::uint8_t Exchange(std::uint8_t mosi) override;
    void Deselect() override;

    // Direct side, for the board firmware and for tests.
    std::uint16_t ChipId() const { return identity_.chipId; }
    const radio::Layout& RegisterLayout() const { return layout_; }
    // Power-on state: reset values, empty FIFOs, IDLE.
    void ChipReset();
    std::uint8_t Register(std::uint8_t address) const; // configuration or status register
    void SetRegister(std::uint8_t address, std::uint8_t value);
    void DoStrobe(std::uint8_t command);
    radio::State MarcState() const;
    std::array<std::uint8_t, radio::kPaTableSize> PaTable() const;
    std::size_t TxBytes() const;
    std::size_t RxBytes() const;
    bool RxOverflow() const;
    // Appends to the TX FIFO; bytes beyond its size are lost and flag an underflow, as on the chip.
    void WriteTxFifo(const std::uint8_t* data, std::size_t length);
    // Takes the oldest byte of the RX FIFO (0 when it is empty), as a FIFO read does.
    std::uint8_t ReadRxByte();
    // Bytes received that nobody took: the FIFO is dropped and the radio stops in RX_OVERFLOW.
    void OverflowRx();
    // Told after every packet that reached the RX FIFO, with the air's lock held.
    void SetReceiveListener(std::function<void()> listener);
    // Sends `bytes` as one packet as STX would from the TX FIFO: the board firmware refills the
    // FIFO while it drains, so a packet longer than the FIFO goes out whole. False when the radio
    // is in no state to transmit.
    bool TransmitStream(const std::vector<std::uint8_t>& bytes);
    // Board-run PER link: packets tagged with a unit id reach the radio whose firmware runs the PER
    // test as that unit, whatever its registers say (the firmware tunes both ends itself).
    void SetPerLink(int unit, std::function<void(const AirPacket&)> listener);
    void SendPer(int unit, std::vector<std::uint8_t> payload);
    // The board firmware's side of reception: offered every received packet first; when it takes
    // the packet (it empties the FIFO while the packet comes in) the FIFO stays as it was.
    void SetPacketSink(std::function<bool(const RxPacket&)> sink);
    SimAir& Air() const { return *air_; }

    void OnAirPacket(const AirPacket& packet, std::uint8_t rssi) override;

    // Whether the radio has the clock it runs on. A radio whose chip must first start its crystal
    // (the systems-on-chip) is kept without until then: it neither calibrates, sends nor listens.
    void SetClockRunning(bool running);
    bool ClockRunning() const;

    // Fault injection: a stuck bit in what every later register read returns (0 = none).
    void SetStuckReadBits(std::uint8_t orMask);

private:
    std::uint8_t ReadAt(std::uint8_t address);
    void WriteAt(std::uint8_t address, std::uint8_t value);
    void Reset();
    void EnterState(radio::State s);
    void StartTx();
    void SendBytes(std::vector<std::uint8_t> bytes);
    std::uint8_t StatusByte(bool read) const;
    std::uint8_t StatusRegister(std::uint8_t address) const;
    bool IsStatusAddress(std::uint8_t address) const;
    std::uint32_t Carrier() const;
    std::uint32_t RateWord() const;
    std::uint32_t FormatWord() const;

    const radio::Layout& layout_;
    radio::Identity identity_;
    std::unique_ptr<SimAir> ownAir_;
    SimAir* air_;
    std::array<std::uint8_t, 64> regs_{}; // the layout's configuration registers
    std::array<std::uint8_t, radio::kPaTableSize> paTable_{};
    std::deque<std::uint8_t> txFifo_, rxFifo_;
    bool txUnderflow_ = false, rxOverflow_ = false;
    radio::State state_ = radio::State::Idle;
    std::uint8_t rssi_ = radio::kNoiseRssi, lqi_ = 0;
    std::uint8_t stuck_ = 0;
    bool clockRunning_ = true;
    std::function<bool(const RxPacket&)> sink_;
    std::function<void()> receiveListener_;
    int perUnit_ = -1;
    std::function<void(const AirPacket&)> perListener_;

    // Chip-select frame decoding.
    int frameByte_ = 0;
    std::uint8_t address_ = 0;
    bool read_ = false, burst_ = false;
    unsigned paIndex_ = 0;
    bool powerDownOnDeselect_ = false;
};

} // namespace vnt::sim
