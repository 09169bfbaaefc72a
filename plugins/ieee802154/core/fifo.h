#pragma once
// The QX6559's FIFOs as register accesses: the TX FIFO takes writes of register 0x3E, two bytes a
// word with the first byte high; an odd last byte goes as a write of 0x3E00 | byte to address 0x00
// (a one-byte SPI access to the FIFO). The RX FIFO gives two bytes per read of 0x3F, high first.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/fileio.h"

namespace vnt::ieee802154 {

struct RegisterWrite {
    std::uint8_t address = 0;
    std::uint16_t value = 0;
    bool operator==(const RegisterWrite&) const = default;
};

inline constexpr std::uint8_t kTxFifoRegister = 0x3E;
inline constexpr std::uint8_t kRxFifoRegister = 0x3F;
inline constexpr std::size_t kFifoSize = 128;
inline constexpr int kRxFifoReads = 64;

std::vector<RegisterWrite> TxFifoWrites(std::span<const std::uint8_t> bytes);

// The 128 bytes of 64 RX FIFO words.
std::array<std::uint8_t, kFifoSize> RxFifoBytes(std::span<const std::uint16_t, kRxFifoReads> words);

// The Memory View's "Write TX FIFO": the hex text's bytes n as one frame, the length byte n + 2
// (counting the two check bytes the chip appends) written first on its own, then the n bytes.
// None when the text gives no byte or the frame would not fit the 128-byte FIFO.
std::optional<std::vector<RegisterWrite>> MemoryViewTxFifoWrites(std::string_view text);

// The Memory View record (205 bytes): the TX FIFO text (200 bytes, at most 199 characters) and the
// length text (5 bytes, at most 4), each NUL-terminated. The 802.15.4 transceivers' memory views
// share it.
struct MemoryViewRecord {
    std::string txText;
    std::string lengthText;
};
inline constexpr std::size_t kMemoryViewRecordSize = 205;
io::Bytes EncodeMemoryViewRecord(const MemoryViewRecord& record);
// Reads what the data holds (a short record gives empty texts where it ends).
MemoryViewRecord DecodeMemoryViewRecord(std::span<const std::uint8_t> data);

// The number of hex bytes in the TX data text, as ParseHexBytes counts them (0 for a bad token).
int TxDataByteCount(std::string_view text);
// Whether a length text's decimal value lies in 1..maxLength (126 for the QX6559).
bool TxLengthAccepted(std::string_view lengthText, int maxLength);

} // namespace vnt::ieee802154
