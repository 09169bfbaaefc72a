#pragma once
// The settings records of the simple (continuous) RX and TX test panels. Each is also a block of the
// configuration file: three little-endian 32-bit words.
#include <cstddef>
#include <cstdint>

#include "platform/fileio.h"

struct CSimpleRxSettings {
    static constexpr std::size_t kSize = 12;

    // Word 0 is reserved: written as 0, not read.
    std::int32_t dataFormat = 0; // 0 serial synchronous, 1 asynchronous transparent
    std::int32_t manualInit = 0; // "Manual init"

    vnt::io::Bytes ToBytes() const;
    // False (record unchanged) when fewer than kSize bytes are given.
    bool FromBytes(const std::uint8_t* data, std::size_t size);
    bool operator==(const CSimpleRxSettings&) const = default;
};

struct CSimpleTxSettings {
    static constexpr std::size_t kSize = 12;

    std::int32_t pktFormat = 1;   // list index + 1; the PKTCTRL0.PKT_FORMAT written (1 sync, 2 random, 3 async)
    std::int32_t unmodulated = 0; // "Unmodulated"
    std::int32_t manualInit = 0;  // "Manual init"

    vnt::io::Bytes ToBytes() const;
    bool FromBytes(const std::uint8_t* data, std::size_t size);
    bool operator==(const CSimpleTxSettings&) const = default;
};
