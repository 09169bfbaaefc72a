#pragma once
// The packet RX and TX panels' configuration records, and the QX6583/QX6586 panels' register
// values with their previews.
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/fileio.h"

namespace vnt::ieee802154soc {

// Packet RX (24 bytes): maximum payload size, expected count, viewing format, two unused words,
// manual init.
struct PacketRxRecord {
    std::uint32_t maxPayload = 123;
    std::uint32_t count = 100;
    std::uint32_t format = 1;
    std::uint32_t manualInit = 0;
};
inline constexpr std::size_t kPacketRxRecordSize = 24;
io::Bytes Encode(const PacketRxRecord& r);
PacketRxRecord DecodePacketRx(std::span<const std::uint8_t> data);

// Packet TX (144 bytes): payload size, count, data source, the payload text (124 bytes, at most
// 121 characters), manual init, the frame-format box.
struct PacketTxRecord {
    std::uint32_t payloadSize = 30;
    std::uint32_t count = 100;
    std::uint32_t source = 0;
    std::string text;
    std::uint32_t manualInit = 0;
    std::uint32_t numberBox = 0;
};
inline constexpr std::size_t kPacketTxRecordSize = 144;
inline constexpr std::size_t kPacketTxTextField = 124;
inline constexpr std::size_t kPacketTxTextMax = 121;
io::Bytes Encode(const PacketTxRecord& r);
PacketTxRecord DecodePacketTx(std::span<const std::uint8_t> data);

using RegisterValues = std::vector<std::pair<std::uint16_t, std::uint8_t>>;

// The registers a packet test sets and their preview; what a family gives each panel.
struct PacketPanelRegisters {
    RegisterValues registers;
    std::string (*preview)(const RegisterValues& values);
};

// QX6583/QX6586: RX MDMCTRL0H/L, MDMCTRL1H/L, RXCTRL0H/L, FSMTC1; TX MDMCTRL0H/L, MDMCTRL1H/L, FSMTC1.
const PacketPanelRegisters& Qx6583PacketRxRegisters();
const PacketPanelRegisters& Qx6583PacketTxRegisters();

} // namespace vnt::ieee802154soc
