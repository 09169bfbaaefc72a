#pragma once
// Simulated QX6592 behind its instruction interface, on the 802.15.4 radio core: a 12-bit memory
// space (MEMRD 0x1a aa, MEMWR 0x2a aa) whose 0x000-0x07F are the registers and 0x100-0x3FF the RAM
// with the TX FIFO at 0x100 and the RX FIFO at 0x180, the registers 0x00-0x3F also by REGRD 0x80 |
// address and REGWR 0xC0 | address, the FIFOs by RXBUF 0x30 and TXBUF 0x3A, the command strobes
// (0x40-0x4D and the no-operation ones), which are recorded, and reset (SRES 0x0F).
#include <cstdint>
#include <vector>

#include "sim/boundedlog.h"
#include "sim/chips/spislave.h"
#include "sim/ieee802154/radio154.h"

namespace vnt::sim {

class SimQx6592Radio : public SimSpiSlave {
public:
    static constexpr std::size_t kMemorySize = 0x1000;

    // air null: a private air.
    explicit SimQx6592Radio(SimAir* air = nullptr);

    void Select() override;
    std::uint8_t Exchange(std::uint8_t mosi) override;
    void Deselect() override;

    ieee802154::SimIeee802154Radio& Core() { return core_; }
    // The memory space as MEMRD and MEMWR see it.
    std::uint8_t Memory(std::uint16_t address) const;
    void SetMemory(std::uint16_t address, std::uint8_t value);
    // Strobe codes given, oldest first.
    std::vector<std::uint8_t> Strobes() const;
    unsigned ResetCount() const;

private:
    enum class Op { None, MemRead, MemWrite, RegRead, RegWrite, RxBuf, TxBuf, Ignore };

    std::uint8_t StatusByte() const;

    ieee802154::SimIeee802154Radio core_;
    std::vector<std::uint8_t> memory_; // the space outside the registers and RAM
    BoundedLog<std::uint8_t> strobes_{true};
    unsigned resets_ = 0;
    Op op_ = Op::None;
    int frameByte_ = 0;
    std::uint16_t address_ = 0;
};

} // namespace vnt::sim
