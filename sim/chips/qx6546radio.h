#pragma once
// Simulated QX6546: 16-bit registers behind 7-bit addresses, read flag 0x80. Each frame is one
// header byte followed by the register's two bytes, high byte first.
#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "sim/chips/spislave.h"

namespace vnt::sim {

class SimQx6546Radio : public SimSpiSlave {
public:
    SimQx6546Radio();

    void Select() override;
    std::uint8_t Exchange(std::uint8_t mosi) override;
    void Deselect() override;

    std::uint16_t Register(std::uint8_t address) const;
    void SetRegister(std::uint8_t address, std::uint16_t value);
    // Header bytes that came alone in a frame (command strobes), oldest first.
    std::vector<std::uint8_t> Strobes() const;

    static std::uint16_t ResetValue(std::uint8_t address);
    static bool IsStatus(std::uint8_t address);

private:
    void ResetRegisters();
    void Store(std::uint8_t address, std::uint16_t value);

    mutable std::mutex lock_;
    std::array<std::uint16_t, 128> regs_{};
    std::vector<std::uint8_t> strobes_;
    int frameByte_ = 0;
    std::uint8_t header_ = 0;
    std::uint8_t high_ = 0;
    bool dataSeen_ = false;
};

} // namespace vnt::sim
