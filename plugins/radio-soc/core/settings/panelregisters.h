#pragma once
// The registers each radio-SoC test panel sets, from its record: the byte list the Normal View
// merges, writes and exports, and whether the panel's input is valid. Pure code.
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace vnt::radiosoc {

// A panel's register list: the values and their (16-bit) addresses in list order; message is the
// last failing check's text (empty when valid).
struct PanelRegisters {
    std::array<std::uint8_t, 6> values{};
    std::size_t size = 0;
    bool valid = true;
    std::string message;
};

// Simple RX: PKTCTRL0, PKTCTRL1, the MDMCFG2 sync bits; always valid.
PanelRegisters SimpleRxRegisters();
// Simple TX: PKTCTRL0, the MDMCFG2 bits, DEVIATN (0 unmodulated, else the Normal View's);
// invalid without the Normal View's block.
PanelRegisters SimpleTxRegisters(bool unmodulated, const std::uint8_t* normalViewBlock, int deviatnIndex);
// Packet RX from its 44-byte record: MDMCFG2 sync bits, MDMCFG1 bits, PKTCTRL1, PKTCTRL0, ADDR,
// PKTLEN. rate is the Normal View's data rate (kBaud).
PanelRegisters PacketRxRegisters(std::span<const std::uint8_t> record, double rate);
// Packet TX from its 344-byte record: MDMCFG2 sync bits, MDMCFG1 bits, (unused), PKTCTRL0,
// IOCFG0, PKTLEN.
PanelRegisters PacketTxRegisters(std::span<const std::uint8_t> record);

// The simple panels' previews of their values.
std::string SimpleRxPreview(const std::array<std::uint8_t, 6>& values);
std::string SimpleTxPreview(const std::array<std::uint8_t, 6>& values, bool unmodulated);

// The registers' addresses in each list (0 for the unused byte of the packet TX list).
inline constexpr std::array<std::uint16_t, 3> kSimpleRxList = {0xDF04, 0xDF03, 0xDF0E};
inline constexpr std::array<std::uint16_t, 3> kSimpleTxList = {0xDF04, 0xDF0E, 0xDF11};
inline constexpr std::array<std::uint16_t, 6> kPacketRxList = {0xDF0E, 0xDF0F, 0xDF03, 0xDF04, 0xDF05, 0xDF02};
inline constexpr std::array<std::uint16_t, 6> kPacketTxList = {0xDF0E, 0xDF0F, 0, 0xDF04, 0xDF31, 0xDF02};

} // namespace vnt::radiosoc
