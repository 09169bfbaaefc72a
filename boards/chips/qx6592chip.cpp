/*
 * Maps register, memory, FIFO and raw instruction access onto SPI transfers. Register and memory
 * writes share one frame builder, and the matching reads share one header builder, so both sides
 * mask addresses to 12 bits. The transfer mode decides what the count means: in instruction mode
 * it covers every byte sent, in the other modes only the data behind the header. Reads of
 * registers and memory give 0xFF on failure. Two vendor requests bypass SPI altogether.
 */
#include "boards/chips/qx6592chip.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "boards/koraleb.h"

namespace {

constexpr std::uint8_t kSres = 0x0F;
constexpr std::uint8_t kMemWrite = 0x20;
constexpr std::uint16_t kMemRead = 0x1000;
constexpr std::uint16_t kAddressMask = 0x0FFF;
constexpr std::uint8_t kRxBuf = 0x30;
constexpr std::uint8_t kTxBuf = 0x3A;
constexpr std::uint8_t kReqD3 = 0xD3;
constexpr std::uint8_t kReqD4 = 0xD4;
constexpr std::uint32_t kModeInstruction = 0; // instruction bytes as they are
constexpr std::uint32_t kModeStream1 = 1;     // one header byte, then the data
constexpr std::uint32_t kModeStream2 = 2;     // two header bytes, then the data
constexpr std::uint32_t kModeItem2x1 = 6;     // items of two header bytes and one data byte
constexpr std::uint8_t kReadFailed = 0xFF;    // a read that did not happen reads as a floating bus

std::uint16_t MemReadHeader(std::uint32_t address)
{
    // Address 0x123 becomes 0x1123. The mask keeps higher address bits from altering the
    // instruction part of the header.
    return static_cast<std::uint16_t>(kMemRead | (address & kAddressMask));
}

// MEMWR header bytes followed by `count` data bytes.
std::vector<std::uint8_t> MemWriteFrame(std::uint32_t address, std::uint32_t count)
{
    // The data bytes start at index 2 and are zero until the caller fills them. Address 0x123
    // gives the header 21 23.
    std::vector<std::uint8_t> bytes(2 + count);
    bytes[0] = static_cast<std::uint8_t>(kMemWrite | ((address >> 8) & 0x0F));
    bytes[1] = static_cast<std::uint8_t>(address & 0xFF);
    return bytes;
}

} // namespace

int CQx6592Chip::Reset()
{
    const std::uint8_t bytes[2] = {kSres, 0x00};
    // The count is 2 because instruction mode has no separate header.
    return m_pEb->SpiWrite(bytes, 2, kModeInstruction);
}

int CQx6592Chip::WriteRegister(std::uint32_t address, std::uint32_t data)
{
    auto bytes = MemWriteFrame(address, 1);
    bytes[2] = static_cast<std::uint8_t>(data & 0xFF);
    // The buffer holds three bytes, but the count is 1: the two header bytes are implied by the
    // mode.
    return m_pEb->SpiWrite(bytes.data(), 1, kModeStream2);
}

std::uint32_t CQx6592Chip::ReadRegister(std::uint32_t address)
{
    std::uint8_t value = kReadFailed;
    if (m_pEb->SpiRead(&value, MemReadHeader(address), 1, kModeItem2x1) != 0)
        return kReadFailed;
    return value;
}

void CQx6592Chip::WriteRegisterRange(std::uint32_t firstAddress, std::uint32_t lastAddress, const std::uint32_t* values)
{
    if (lastAddress < firstAddress)
        return;
    const std::uint32_t n = lastAddress - firstAddress + 1;
    // One header serves the whole run, and values[0] belongs to firstAddress. Only the low byte of
    // each value is sent.
    auto bytes = MemWriteFrame(firstAddress, n);
    for (std::uint32_t i = 0; i < n; ++i)
        bytes[2 + i] = static_cast<std::uint8_t>(values[i] & 0xFF);
    m_pEb->SpiWrite(bytes.data(), n, kModeStream2);
}

void CQx6592Chip::ReadRegisterRange(std::uint32_t firstAddress, std::uint32_t lastAddress, std::uint32_t* values)
{
    if (lastAddress < firstAddress)
        return;
    const std::uint32_t n = lastAddress - firstAddress + 1;
    std::vector<std::uint8_t> buffer(n, kReadFailed);
    if (m_pEb->SpiRead(buffer.data(), MemReadHeader(firstAddress), n, kModeStream2) != 0)
        std::fill(buffer.begin(), buffer.end(), kReadFailed);
    for (std::uint32_t i = 0; i < n; ++i)
        values[i] = buffer[i];
}

int CQx6592Chip::Strobe(std::uint32_t command)
{
    const std::uint8_t byte = static_cast<std::uint8_t>(command & 0xFF);
    return m_pEb->SpiWrite(&byte, 1, kModeInstruction);
}

int CQx6592Chip::WriteTxFifo(const std::uint8_t* data, std::uint32_t* length)
{
    // One extra byte makes room for the TXBUF instruction, which is counted in the transfer below.
    // The fill level is not checked here, so the caller must know that the data fits.
    std::vector<std::uint8_t> bytes(*length + 1);
    bytes[0] = kTxBuf;
    if (*length > 0)
        std::memcpy(bytes.data() + 1, data, *length);
    return m_pEb->SpiWrite(bytes.data(), *length + 1, kModeInstruction);
}

int CQx6592Chip::ReadRxFifo(std::uint8_t* data, std::uint32_t* length)
{
    // The count goes to the board as 16 bits; more is never read.
    *length &= 0xFFFF;
    // The caller's buffer must hold *length bytes; on failure the length is set to 0 so that stale
    // bytes are not taken for data.
    const int rc = m_pEb->SpiRead(data, kRxBuf, *length, kModeStream1);
    if (rc != 0)
        *length = 0;
    return rc;
}

std::uint8_t CQx6592Chip::ReadRequestD3()
{
    std::uint8_t value = 0;
    std::uint32_t n = 1;
    // A failed or short request gives 0, the same as a genuine zero answer.
    if (m_pEb->VendorRequestIn(kReqD3, 0, 0, &n, &value) != 0 || n != 1)
        return 0;
    return value;
}

int CQx6592Chip::WriteRequestD4(std::uint8_t value)
{
    return m_pEb->VendorRequestOut(kReqD4, 0, value, 0, nullptr);
}

int CQx6592Chip::WriteInstruction(const std::uint8_t* bytes, std::uint8_t count, int mode)
{
    return m_pEb->SpiWrite(bytes, count, static_cast<std::uint32_t>(mode));
}

int CQx6592Chip::ReadInstruction(const std::uint8_t* header, std::uint8_t count, int mode, std::uint8_t* buffer)
{
    // The header bytes the mode sends, high byte first.
    std::uint16_t h = 0;
    // The low two bits of the mode give the header size: modes 1, 5 and 9 take one byte, modes 2
    // and 6 take two. For the rest header is not read and 0 is passed.
    switch (mode & 3) {
    case 1: h = header[0]; break;
    case 2: h = static_cast<std::uint16_t>(header[0] << 8 | header[1]); break;
    default: break;
    }
    return m_pEb->SpiRead(buffer, h, count, static_cast<std::uint32_t>(mode));
}

void CQx6592Chip::ReadMemory(std::uint16_t address, std::uint32_t count, std::uint8_t* buffer)
{
    std::fill(buffer, buffer + count, kReadFailed);
    // The second fill wipes whatever a failed transfer may have left in the buffer.
    if (m_pEb->SpiRead(buffer, MemReadHeader(address), count, kModeStream2) != 0)
        std::fill(buffer, buffer + count, kReadFailed);
}

void CQx6592Chip::WriteMemory(std::uint16_t address, std::uint32_t count, const std::uint8_t* data)
{
    // With count 0 data may be null, and the transfer then announces no data bytes.
    auto bytes = MemWriteFrame(address, count);
    if (count > 0)
        std::memcpy(bytes.data() + 2, data, count);
    m_pEb->SpiWrite(bytes.data(), count, kModeStream2);
}
