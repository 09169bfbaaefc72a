/*
 * Turns register and strobe calls for this chip into SPI transfers on the board, which needs a
 * mode number telling it how to group header and data bytes. Writes build the header bytes into
 * the buffer, while reads pass the header as a separate argument. Registers travel as two bytes,
 * high byte first. The class adds no state of its own to the board pointer, so each call stands
 * alone.
 */
#include "boards/chips/qx6546chip.h"

#include <vector>

#include "boards/koraleb.h"

namespace {

constexpr std::uint8_t kAddressMask = 0x7F;
constexpr std::uint8_t kRead = 0x80;
constexpr std::uint32_t kModeStrobe = 1;      // one header byte, nothing behind it
constexpr std::uint32_t kModeItem1x2 = 9;     // items of one header and two data bytes
constexpr std::uint32_t kReadFailed = 0xFFFF; // a read that did not happen reads as a floating bus

// Reset sequence: MAIN with the crystal forced on, MAIN out of reset, then IOCFG.
struct Write {
    std::uint8_t address;
    std::uint16_t value;
};
// The order matters: address 0x00 is written twice, and the second value replaces the first.
constexpr Write kResetSequence[] = {{0x00, 0x0010}, {0x00, 0x8000}, {0x08, 0x7FF8}};

std::uint8_t High(std::uint32_t v)
{
    return static_cast<std::uint8_t>((v >> 8) & 0xFF);
}
std::uint8_t Low(std::uint32_t v)
{
    return static_cast<std::uint8_t>(v & 0xFF);
}

} // namespace

int CQx6546Chip::Reset()
{
    int rc = 0;
    for (const auto& w : kResetSequence)
        rc = WriteRegister(w.address, w.value);
    return rc;
}

int CQx6546Chip::WriteRegister(std::uint32_t address, std::uint32_t data)
{
    // Address 0x08 with 0x7FF8 goes out as 08 7F F8; data bits above 15 are dropped.
    const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(address & kAddressMask), High(data), Low(data)};
    return m_pEb->SpiWrite(bytes, 1, kModeItem1x2);
}

std::uint32_t CQx6546Chip::ReadRegister(std::uint32_t address)
{
    // A register that really holds 0xFFFF can't be told from a failed read.
    std::uint8_t buffer[2] = {0xFF, 0xFF};
    if (m_pEb->SpiRead(buffer, Low(address | kRead), 1, kModeItem1x2) != 0)
        return kReadFailed;
    return std::uint32_t{buffer[0]} << 8 | buffer[1];
}

void CQx6546Chip::WriteRegisterRange(std::uint32_t firstAddress, std::uint32_t lastAddress, const std::uint32_t* values)
{
    if (lastAddress < firstAddress)
        return;
    // Both ends are included, so 0x02 to 0x04 gives three items in nine bytes. The board is told
    // the number of items, not of bytes.
    const std::uint32_t n = lastAddress - firstAddress + 1;
    std::vector<std::uint8_t> items(3 * n);
    for (std::uint32_t i = 0; i < n; ++i) {
        items[3 * i] = static_cast<std::uint8_t>((firstAddress + i) & kAddressMask);
        items[3 * i + 1] = High(values[i]);
        items[3 * i + 2] = Low(values[i]);
    }
    m_pEb->SpiWrite(items.data(), n, kModeItem1x2);
}

void CQx6546Chip::ReadRegisterRange(std::uint32_t firstAddress, std::uint32_t lastAddress, std::uint32_t* values)
{
    if (lastAddress < firstAddress)
        return;
    const std::uint32_t n = lastAddress - firstAddress + 1;
    std::vector<std::uint8_t> buffer(2 * n, 0xFF);
    const bool ok =
        m_pEb->SpiRead(buffer.data(), static_cast<std::uint16_t>(Low(firstAddress) | kRead), n, kModeItem1x2) == 0;
    // One failed transfer marks the whole range as 0xFFFF; no partial values are handed out.
    for (std::uint32_t i = 0; i < n; ++i)
        values[i] = ok ? (std::uint32_t{buffer[2 * i]} << 8 | buffer[2 * i + 1]) : kReadFailed;
}

int CQx6546Chip::Strobe(std::uint32_t command)
{
    const std::uint8_t byte = static_cast<std::uint8_t>(command & kAddressMask);
    // The count covers data bytes only, hence 0 for a lone header.
    return m_pEb->SpiWrite(&byte, 0, kModeStrobe);
}

int CQx6546Chip::WriteTxFifo(const std::uint8_t*, std::uint32_t* length)
{
    *length = 0; // nothing is written
    return 0;
}

int CQx6546Chip::ReadRxFifo(std::uint8_t*, std::uint32_t* length)
{
    *length = 0;
    return 0;
}
