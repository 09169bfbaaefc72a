/*
 * Puts the simulated radio chips behind the board's SPI, vendor request, bulk and pin interfaces,
 * and picks a model by chip id. SPI traffic of the radio models here goes through one frame
 * helper, while the packet radio's USB requests go to its firmware object. Models created without
 * an air of their own share a process-wide one, so their radios can hear each other.
 */
#include "sim/chips/chipmodels.h"

#include <algorithm>
#include <cstring>

#include "sim/chips/packetradiodata.h"
#include "sim/cmdset/qx7306sim.h"
#include "sim/simboard.h"
#include "sim/soc/simsoc.h"
#include "sim/soc2/simsoc2.h"

namespace vnt::sim {

SimAir& DefaultAir()
{
    // Never destroyed: boards on the process-wide bus may outlive every other static at exit.
    static SimAir* air = new SimAir;
    return *air;
}

// The chip stays selected for the whole frame, so its bytes form one transaction. A null out sends
// zeros and a null in discards the answers; a length of 0 still selects and deselects.
void TransferFrame(SimSpiSlave& chip, const std::uint8_t* out, std::uint8_t* in, std::size_t length)
{
    chip.Select();
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t r = chip.Exchange(out != nullptr ? out[i] : 0);
        if (in != nullptr)
            in[i] = r;
    }
    chip.Deselect();
}

SimPacketRadioModel::SimPacketRadioModel(std::uint16_t chipId, SimAir* air)
    : radio_(chipId, air != nullptr ? air : &DefaultAir()), firmware_(radio_)
{
}

void SimPacketRadioModel::Transfer(const std::uint8_t* out, std::uint8_t* in, std::size_t length)
{
    TransferFrame(radio_, out, in, length);
}

bool SimPacketRadioModel::VendorRequest(const SimRequest& req, std::uint8_t* data, std::uint32_t* length,
                                        std::uint32_t* result)
{
    if (req.dir != usb::Direction::Out)
        return false;
    return firmware_.VendorOut(req.request, req.value, req.index, data, *length, result);
}

std::uint32_t SimPacketRadioModel::BulkOut(std::uint8_t endpoint, const std::uint8_t* data, std::uint32_t length)
{
    if (endpoint != SimRadioFirmware::kPacketOutEndpoint)
        return usb::kErrRequestFailed;
    firmware_.PacketOut(data, length); // the firmware drops a malformed frame; the transfer itself went fine
    return usb::kSuccess;
}

// Does not wait: with no frame ready it reports a timeout at once. On entry *length is the
// buffer's capacity and on return the bytes copied, so a 64-byte frame with room for 32 is cut to
// 32.
std::uint32_t SimPacketRadioModel::BulkIn(std::uint8_t endpoint, std::uint8_t* data, std::uint32_t* length,
                                          std::uint32_t /*timeoutMs*/)
{
    if (endpoint != SimRadioFirmware::kPacketInEndpoint) {
        *length = 0;
        return usb::kErrTimeout;
    }
    const auto frame = firmware_.NextInFrame();
    if (frame.empty()) {
        *length = 0;
        return usb::kErrTimeout;
    }
    *length = std::min<std::uint32_t>(*length, static_cast<std::uint32_t>(frame.size()));
    std::memcpy(data, frame.data(), *length);
    return usb::kSuccess;
}

void SimPacketRadioModel::BoardModeChanged(std::uint32_t mode)
{
    firmware_.ModeChanged(mode);
}

void SimQx6546Model::Transfer(const std::uint8_t* out, std::uint8_t* in, std::size_t length)
{
    TransferFrame(radio_, out, in, length);
}

SimQx6592Model::SimQx6592Model(SimAir* air) : radio_(air != nullptr ? air : &DefaultAir()) {}

void SimQx6592Model::Transfer(const std::uint8_t* out, std::uint8_t* in, std::size_t length)
{
    TransferFrame(radio_, out, in, length);
}

// The pin meanings in PinsChanged depend on this, so it has to be set before pin levels are
// interpreted.
void SimQx6592Model::Attached(SimBoard& board)
{
    family04_ = board.IsFamily04();
}

// The two board families use different pins, and reset is active low on family 04 but active high
// on the other. The core runs only when powered and out of reset: on the other family, levels[0] =
// 0 with levels[1] = 0x80 runs, and setting bit 0x02 of levels[0] holds it.
void SimQx6592Model::PinsChanged(const std::uint8_t levels[4])
{
    const bool inReset = family04_ ? (levels[2] & 0x08) == 0 : (levels[0] & 0x02) != 0;
    const bool powered = family04_ ? (levels[0] & 0x40) != 0 : (levels[1] & 0x80) != 0;
    radio_.Core().SetHeld(inReset || !powered);
}

// Request 0xD4 stores the low byte of its value and 0xD3 reads it back, so 0x1234 returns 0x34. A
// read with no room succeeds without writing data.
bool SimQx6592Model::VendorRequest(const SimRequest& req, std::uint8_t* data, std::uint32_t* length,
                                   std::uint32_t* result)
{
    *result = usb::kSuccess;
    if (req.request == 0xD4 && req.dir == usb::Direction::Out) {
        d4_ = static_cast<std::uint8_t>(req.value);
        return true;
    }
    if (req.request == 0xD3 && req.dir == usb::Direction::In) {
        if (*length >= 1) {
            data[0] = d4_;
            *length = 1;
        }
        return true;
    }
    return false;
}

// The first match wins: the packet radio identities, then the fixed ids, then the two SoC
// factories. An id none of them knows gives null, which the caller must check.
std::unique_ptr<SimSpiDevice> SimCreateChipModel(std::uint16_t chipId)
{
    if (radio::FindIdentity(chipId))
        return std::make_unique<SimPacketRadioModel>(chipId);
    if (chipId == 0x6546)
        return std::make_unique<SimQx6546Model>();
    if (chipId == 0x6592)
        return std::make_unique<SimQx6592Model>();
    if (chipId == 0x7306)
        return std::make_unique<SimQx7306>();
    if (auto soc = SimCreateSocModel(chipId))
        return soc;
    if (auto soc = SimCreateSoc2Model(chipId))
        return soc;
    return nullptr;
}

} // namespace vnt::sim
