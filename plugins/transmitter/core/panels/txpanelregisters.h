#pragma once
// What the transmitters' two test panels set on their own: the register values of the simple and
// packet TX tests, the preview texts that explain them, the registers each writes after the Normal
// View's FREND0, and the synthesizer calibration each chip needs before it transmits. Pure code.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vnt::transmitter {

using RegisterWrites = std::vector<std::pair<std::uint8_t, std::uint8_t>>;

// Simple TX: [0] PKTCTRL0, [1] IOCFG0, [2] IOCFG1, [3] MDMCFG2 bits, [4] DEVIATN.
inline constexpr std::array<std::uint8_t, 5> kSimpleTxAddresses{0x08, 0x02, 0x01, 0x12, 0x15};
// dataFormat: the record's word, list index + 1 (1 synchronous serial, 2 random, 3 asynchronous).
std::array<std::uint8_t, 5> SimpleTxRegisters(int dataFormat, bool unmodulated, std::uint8_t blockDeviatn);
std::string SimpleTxPreview(const std::array<std::uint8_t, 5>& values, int dataFormat, bool unmodulated,
                            std::uint32_t chipId);
// PKTCTRL0, IOCFG0, IOCFG1, in the order the start writes them.
RegisterWrites SimpleTxOwnRegisters(const std::array<std::uint8_t, 5>& values);

// Packet TX: [0] MDMCFG2 bits, [1] MDMCFG1 bits, [2] PKTCTRL0, [3] IOCFG0, [4] PKTLEN.
inline constexpr std::array<std::uint8_t, 5> kPacketTxAddresses{0x12, 0x13, 0x08, 0x02, 0x06};
std::array<std::uint8_t, 5> PacketTxRegisters(int preambleIndex, int syncWordIndex, int lengthConfigIndex, int fec,
                                              int crc);
std::string PacketTxPreview(const std::array<std::uint8_t, 5>& values);
// PKTCTRL0, IOCFG0, PKTLEN, in the order the start writes them.
RegisterWrites PacketTxOwnRegisters(const std::array<std::uint8_t, 5>& values);

// The calibration a test runs after the register set-up.
enum class StartCalibration : std::uint8_t {
    None,
    ScalTwice,   // the QX7372: SCAL strobed twice
    Synthesizer, // the QX8255 of revision 1: the synthesizer calibration loop
};
// simpleTest: the simple TX test (the packet test calibrates only the QX8255 of revision 1).
StartCalibration CalibrationAtStart(std::uint32_t chipId, int revision, bool simpleTest);

} // namespace vnt::transmitter
