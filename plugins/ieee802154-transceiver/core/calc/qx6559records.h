#pragma once
// The QX6559 window's records in its configuration file, written and read field by field,
// little-endian. Decoding reads what the data holds; a field the data does not reach keeps its
// default.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/fileio.h"

namespace vnt::qx6559 {

// Sizes of the eight records of the configuration file, in file order.
inline constexpr std::size_t kMainRecordSize = 8;
inline constexpr std::size_t kNormalViewRecordSize = 16;
inline constexpr std::size_t kTxTestModeRecordSize = 4;
inline constexpr std::size_t kPacketRxRecordSize = 16;
inline constexpr std::size_t kPacketTxRecordSize = 144;
inline constexpr std::size_t kRegisterViewRecordSize = 1100;
inline constexpr std::size_t kMemoryViewRecordSize = 205;
inline constexpr std::size_t kNotesRecordSize = 32768;
inline constexpr std::size_t kConfigurationSize = kMainRecordSize + kNormalViewRecordSize + kTxTestModeRecordSize +
                                                  kPacketRxRecordSize + kPacketTxRecordSize + kRegisterViewRecordSize +
                                                  kMemoryViewRecordSize + kNotesRecordSize;
static_assert(kConfigurationSize == 34261);

struct NormalViewRecord {
    std::uint32_t frequency = 2405;
    std::uint32_t powerItem = 0;
    std::uint32_t channelItem = 0;
    std::uint32_t testTab = 0; // 0 TX test modes, 1 Packet RX, 2 Packet TX
};

struct TxTestModeRecord {
    std::int32_t mode = 0; // -1: no selection
};

struct PacketRxRecord {
    std::uint32_t maxPayload = 123;
    std::uint32_t count = 100;
    std::uint32_t format = 1; // 0 text, 1 hex
    std::uint32_t manualInit = 0;
};

struct PacketTxRecord {
    std::int32_t payloadSize = 30;
    std::int32_t count = 100;
    std::int32_t source = 0; // 0 random, 1 text, 2 hex
    std::string text;        // at most 121 characters
    std::uint32_t manualInit = 0;
    std::uint32_t compliant = 0;
};
inline constexpr std::size_t kPacketTxTextField = 122;

io::Bytes Encode(const NormalViewRecord& r);
io::Bytes Encode(const TxTestModeRecord& r);
io::Bytes Encode(const PacketRxRecord& r);
io::Bytes Encode(const PacketTxRecord& r);
NormalViewRecord DecodeNormalView(std::span<const std::uint8_t> data);
TxTestModeRecord DecodeTxTestMode(std::span<const std::uint8_t> data);
PacketRxRecord DecodePacketRx(std::span<const std::uint8_t> data);
PacketTxRecord DecodePacketTx(std::span<const std::uint8_t> data);

} // namespace vnt::qx6559
