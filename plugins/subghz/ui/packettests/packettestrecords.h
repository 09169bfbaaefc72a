#pragma once
// The settings records of the packet RX, packet TX and PER test panels. Each is also a block of the
// configuration file, written and read field by field as little-endian 32-bit words.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/fileio.h"

struct CPacketRxSettings {
    static constexpr std::size_t kSize = 44;

    std::int32_t syncMode = 3;      // "Sync word:" index 0..7, MDMCFG2.SYNC_MODE
    std::int32_t crc = 1;           // "CRC"
    std::int32_t fifoAutoflush = 0; // "FIFO Autoflush"
    std::int32_t manualInit = 0;    // "Manual Init"
    std::int32_t fec = 0;           // "FEC" (hidden)
    std::int32_t packetLength = 61; // "Packet length:"
    std::int32_t packetCount = 200; // "Packet count:", packets expected
    std::int32_t viewFormat = 1;    // 0 Text, 1 Hex
    std::int32_t addressConfig = 0; // "Address config:" index 0..3, PKTCTRL1.ADR_CHK
    std::int32_t lengthConfig = 1;  // "Length config:" index 0..2, PKTCTRL0.LENGTH_CONFIG
    std::int32_t address = 0;       // "Address:", ADDR

    vnt::io::Bytes ToBytes() const;
    // False (record unchanged) when fewer than kSize bytes are given.
    bool FromBytes(const std::uint8_t* data, std::size_t size);
    bool operator==(const CPacketRxSettings&) const = default;
};

struct CPacketTxSettings {
    static constexpr std::size_t kSize = 344;
    static constexpr std::size_t kPayloadAreaSize = 300;
    static constexpr std::size_t kPayloadTextMax = 60; // bytes the panel writes, NUL included

    std::int32_t preambleCount = 2; // "Preamble count:" index 0..7, MDMCFG1.NUM_PREAMBLE
    std::int32_t syncWord = 1;      // 0 "16 bit", 1 "32 bit"
    std::int32_t lengthConfig = 1;  // "Length config:" index 0..2
    std::int32_t address = 0;       // address field
    std::int32_t addressEnable = 0; // "Address" check box
    std::int32_t fec = 0;           // "FEC" (hidden)
    std::int32_t crc = 1;           // "CRC"
    std::int32_t manualInit = 0;    // "Manual init"
    std::int32_t packetLength = 10; // with the address byte
    std::int32_t packetCount = 200;
    std::int32_t payloadKind = 0;                             // 0 random, 1 text, 2 hex
    std::array<std::uint8_t, kPayloadAreaSize> payloadText{}; // NUL-terminated text
    // Characters of text a panel keeps (not stored): a family whose panel takes a longer text
    // sets its own.
    std::size_t textLimit = kPayloadTextMax - 1;

    // The text cut to textLimit characters (and the area), NUL-terminated, the rest of the area
    // cleared.
    void SetPayloadText(std::string_view text);

    vnt::io::Bytes ToBytes() const;
    bool FromBytes(const std::uint8_t* data, std::size_t size);
    bool operator==(const CPacketTxSettings&) const = default;
};

struct CPerTestSettings {
    static constexpr std::size_t kSize = 36;

    std::int32_t mode = 0;          // 0 "Slave", 1 "Master"
    std::int32_t lengthIndex = 2;   // "16 bytes", "32 bytes", "61 bytes"
    std::int32_t countIndex = 11;   // 2^index packets
    std::int32_t unitId = 1;        // "ID 0".."ID 7"
    std::int32_t preambleCount = 3; // "Preamble count:" index 0..7
    std::int32_t syncWord = 1;      // 0 "16 bit", 1 "32 bit"
    std::int32_t fec = 0;
    std::int32_t crc = 1;
    std::int32_t manualInit = 0;

    vnt::io::Bytes ToBytes() const;
    bool FromBytes(const std::uint8_t* data, std::size_t size);
    bool operator==(const CPerTestSettings&) const = default;
};
