#pragma once
// The chip models a simulated board carries on its SPI bus, as the board sees them.
#include <cstdint>
#include <memory>

#include "sim/chips/packetradio.h"
#include "sim/chips/qx6546radio.h"
#include "sim/chips/qx6592radio.h"
#include "sim/chips/radiofirmware.h"
#include "sim/simspi.h"

namespace vnt::sim {

// The air that chip models made by SimCreateChipModel share: simulated boards in one process hear
// each other.
SimAir& DefaultAir();

// Runs a chip-select frame through a byte-level chip.
void TransferFrame(SimSpiSlave& chip, const std::uint8_t* out, std::uint8_t* in, std::size_t length);

// A packet radio with the board firmware's packet and PER side.
class SimPacketRadioModel : public SimSpiDevice {
public:
    explicit SimPacketRadioModel(std::uint16_t chipId, SimAir* air = nullptr);

    SimPacketRadio& Radio() { return radio_; }
    SimRadioFirmware& Firmware() { return firmware_; }

    void Transfer(const std::uint8_t* out, std::uint8_t* in, std::size_t length) override;
    bool VendorRequest(const SimRequest& req, std::uint8_t* data, std::uint32_t* length,
                       std::uint32_t* result) override;
    std::uint32_t BulkOut(std::uint8_t endpoint, const std::uint8_t* data, std::uint32_t length) override;
    std::uint32_t BulkIn(std::uint8_t endpoint, std::uint8_t* data, std::uint32_t* length,
                         std::uint32_t timeoutMs) override;
    void BoardModeChanged(std::uint32_t mode) override;

private:
    SimPacketRadio radio_;
    SimRadioFirmware firmware_;
};

class SimQx6546Model : public SimSpiDevice {
public:
    SimQx6546Radio& Radio() { return radio_; }
    void Transfer(const std::uint8_t* out, std::uint8_t* in, std::size_t length) override;

private:
    SimQx6546Radio radio_;
};

// The QX6592 on the 802.15.4 radio core; its board also answers requests 0xD3 (one byte back) and
// 0xD4 (one byte in wValue).
class SimQx6592Model : public SimSpiDevice {
public:
    // air null: DefaultAir().
    explicit SimQx6592Model(SimAir* air = nullptr);
    SimQx6592Radio& Radio() { return radio_; }
    void Transfer(const std::uint8_t* out, std::uint8_t* in, std::size_t length) override;
    bool VendorRequest(const SimRequest& req, std::uint8_t* data, std::uint32_t* length,
                       std::uint32_t* result) override;
    void Attached(SimBoard& board) override;
    // RESET_N or VREG_EN low holds the chip in reset. Vantrel04EB: RESET_N port 2 bit 3, VREG_EN
    // port 0 bit 6, both as driven; Vantrel05EB: RESET_N port 0 bit 1 (inverted, high = in reset),
    // VREG_EN port 1 bit 7.
    void PinsChanged(const std::uint8_t levels[4]) override;
    std::uint8_t LastD4() const { return d4_; }

private:
    SimQx6592Radio radio_;
    std::uint8_t d4_ = 0;
    bool family04_ = false;
};

} // namespace vnt::sim
