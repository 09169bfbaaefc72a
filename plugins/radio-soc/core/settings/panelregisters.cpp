/*
 * Turns the stored settings of four test panels into register bytes. The packet functions read
 * 32-bit fields from a raw record through Word, flag values that are out of range and still pack
 * the bytes, so a caller must look at valid before it uses values. The simple functions need no
 * record, and the two previews print their lists as text.
 */
#include "plugins/radio-soc/core/settings/panelregisters.h"

#include <cstdio>

namespace vnt::radiosoc {
namespace {

// Reads little-endian, so the bytes 2C 01 00 00 give 300, and word 5 is bytes 20 to 23. A record
// too short for the word gives 0, which the length and count checks below then reject.
std::int32_t Word(std::span<const std::uint8_t> record, std::size_t word)
{
    const std::size_t at = word * 4;
    if (record.size() < at + 4)
        return 0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(record[at]) | record[at + 1] << 8 |
                                     record[at + 2] << 16 | static_cast<std::uint32_t>(record[at + 3]) << 24);
}

std::uint8_t Byte(std::int32_t v)
{
    return static_cast<std::uint8_t>(v & 0xFF);
}

} // namespace

PanelRegisters SimpleRxRegisters()
{
    PanelRegisters p;
    p.values = {0x04, 0xE5, 0x03};
    p.size = 3;
    return p;
}

PanelRegisters SimpleTxRegisters(bool unmodulated, const std::uint8_t* normalViewBlock, int deviatnIndex)
{
    PanelRegisters p;
    p.size = 3;
    if (normalViewBlock == nullptr) {
        // Refused even when unmodulated, although that case takes nothing from the block.
        p.valid = false;
        return p;
    }
    // deviatnIndex must lie within the block, whose length isn't known here.
    p.values = {0x22, static_cast<std::uint8_t>(unmodulated ? 0x30 : 0x00),
                static_cast<std::uint8_t>(unmodulated ? 0x00 : normalViewBlock[deviatnIndex])};
    return p;
}

std::string SimpleRxPreview(const std::array<std::uint8_t, 6>& v)
{
    char text[512];
    // Prints v[2] first, unlike the list order. For the bytes of SimpleRxRegisters, 0xE5 shows as
    // PQT 7 and ADR_CHK 1, and 0x04 as CRC_EN 1.
    std::snprintf(text, sizeof text,
                  "MDMCFG2 = 0x%02X\r\n   Sync mode -> SYNC_MODE[2:0]\r\n"
                  "PKTCTRL1 = 0x%02X\r\n   Preamble quality threshold -> PQT[2:0] = %d\r\n   Address check -> "
                  "ADR_CHK[1:0] = %d\r\n"
                  "PKTCTRL0 = 0x%02X\r\n   Format of RX/TX data -> PKT_FORMAT[1:0] = %d\r\n   CRC operation -> "
                  "CRC_EN = %d\r\n   Length configuration -> LENGTH_CONFIG[1:0] = %d\r\n",
                  v[2], v[1], v[1] >> 5, v[1] & 3, v[0], (v[0] >> 4) & 3, (v[0] >> 2) & 1, v[0] & 3);
    return text;
}

std::string SimpleTxPreview(const std::array<std::uint8_t, 6>& v, bool unmodulated)
{
    char text[512];
    int n = std::snprintf(text, sizeof text,
                          "\r\nMDMCFG2 = 0x%02X\r\n   Sync mode -> SYNC_MODE[2:0]%s\r\n"
                          "PKTCTRL0 = 0x%02X\r\n   Format of RX/TX data -> PKT_FORMAT[1:0]\r\n   CRC operation -> "
                          "CRC_EN\r\n   Length configuration -> LENGTH_CONFIG\r\n",
                          v[1], unmodulated ? "\r\n   Modulation -> MOD_FORMAT[2:0]" : "", v[0]);
    // Starts at the first part's terminator to join on to it; both parts together fit in the
    // buffer.
    if (unmodulated)
        std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n),
                      "DEVIATN = 0x%02X\r\n   Frequency dev. (exponent) -> DEVIATN_E\r\n   Frequency dev. (mantissa) "
                      "-> DEVIATN_M\r\n",
                      v[2]);
    return text;
}

PanelRegisters PacketRxRegisters(std::span<const std::uint8_t> record, double rate)
{
    PanelRegisters p;
    p.size = 6;
    const std::int32_t length = Word(record, 5);
    if (length < 1 || length > 255) {
        p.valid = false;
        p.message = "Maximum packet size: Use values between 1 and 255!";
    }
    if (Word(record, 6) < 1) {
        p.valid = false;
        p.message = "Maximum packet count: Use values 1+";
    }
    // A negative address is no address either.
    const std::int32_t address = Word(record, 10);
    // With word 8 at 0 the address goes unchecked and its low byte is kept, so 300 becomes 0x2C.
    if (Word(record, 8) != 0 && (address >= 256 || address < 0)) {
        p.valid = false;
        p.message = "Invalid packet address: Use values < 255";
    }
    // Word 4 = 1 at 250 kBaud packs to 0x80 | 0x20 = 0xA0; a rate of exactly 300 still takes 0x20.
    // Word 2 moves up by 3 while PQT starts at bit 5, so a stored 4 means PQT 1.
    p.values = {
        static_cast<std::uint8_t>(Word(record, 0) & 7),
        static_cast<std::uint8_t>((Word(record, 4) << 7) | (rate > 300.0 ? 0x40 : 0x20)),
        static_cast<std::uint8_t>((Word(record, 2) << 3) | (Word(record, 8) & 3) | 0x04),
        static_cast<std::uint8_t>(((Word(record, 1) & 1) << 2) | (Word(record, 9) & 3)),
        Byte(address),
        Byte(length),
    };
    return p;
}

PanelRegisters PacketTxRegisters(std::span<const std::uint8_t> record)
{
    PanelRegisters p;
    p.size = 6;
    const std::int32_t length = Word(record, 8);
    if (length < 1 || length > 255) {
        p.valid = false;
        p.message = "Packet size: Use values between 1 and 255!";
    }
    if (Word(record, 9) < 1) {
        p.valid = false;
        p.message = "Packet count: Use values 1+";
    }
    const std::int32_t address = Word(record, 3);
    if (Word(record, 4) != 0 && (address >= 256 || address < 0)) {
        p.valid = false;
        p.message = "Invalid packet address: Use values < 255";
    }
    // A stored 0 in word 1 becomes 2. The address is checked above but isn't in this list. The 0
    // at index 2 holds its place, because kPacketTxList and the code export pick the later bytes
    // by position.
    p.values = {
        static_cast<std::uint8_t>((Word(record, 1) & 7) + 2),
        static_cast<std::uint8_t>(((Word(record, 0) & 7) << 4) | (Word(record, 5) << 7)),
        0,
        static_cast<std::uint8_t>((Word(record, 2) & 3) | ((Word(record, 6) & 1) << 2)),
        0x06,
        Byte(length),
    };
    return p;
}

} // namespace vnt::radiosoc
