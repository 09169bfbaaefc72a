/*
 * Drives the packet radios in two ways. Register, FIFO and power table calls are direct SPI
 * transfers, whose header bits choose between write, read and burst. Packets and the PER test go
 * through board requests and USB pipes, and the pipe pointers are the shared state: the packet
 * pipes and the PER pipe exclude each other, so the methods that use them open their own group
 * first. Result codes differ between the methods, and some return 1 for success where others
 * return 0.
 */
#include "boards/chips/qx7302chip.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "boards/chips/packetradioregs.h"
#include "boards/koraleb.h"
#include "platform/clock.h"

using namespace vnt::chips::packet;

namespace {

std::uint8_t Low(std::uint32_t v)
{
    return static_cast<std::uint8_t>(v & 0xFF);
}

std::uint32_t Be32(const std::uint8_t* p)
{
    // Each byte is widened before the shift, so a first byte of 0x80 or more does not shift into a
    // sign bit.
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

} // namespace

int CQx7302Chip::Reset()
{
    return Strobe(kStrobeReset);
}

int CQx7302Chip::WriteRegister(std::uint32_t address, std::uint32_t data)
{
    // The mask clears the read and burst bits, which makes this a single write whatever the caller
    // passes.
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(address & kAddressMask), Low(data)};
    return m_pEb->SpiWrite(bytes, 1, kModeItem1x1);
}

std::uint32_t CQx7302Chip::ReadRegister(std::uint32_t address)
{
    // Address 0x0D is sent as 0xCD. The transfer result is dropped, so a caller sees a failure
    // only as 0xFF.
    std::uint8_t value = kReadFailed;
    // Every register is read with the read and burst bits, so status registers answer too.
    ReadStatus(Low(address | kReadBurst), &value);
    return value;
}

int CQx7302Chip::ReadStatus(std::uint8_t header, std::uint8_t* value)
{
    *value = kReadFailed;
    // The header is sent as given, so it must already contain the read and burst bits.
    const int rc = m_pEb->SpiRead(value, header, 1, kModeItem1x1);
    if (rc != 0)
        *value = kReadFailed;
    return rc;
}

void CQx7302Chip::WriteRegisterRange(std::uint32_t firstAddress, std::uint32_t lastAddress, const std::uint32_t* values)
{
    if (lastAddress < firstAddress)
        return;
    const std::uint32_t n = lastAddress - firstAddress + 1;
    std::vector<std::uint8_t> bytes(n + 1);
    // A run starting at 0x02 has the header 0x42, followed by one byte per register; the count
    // leaves the header out.
    bytes[0] = static_cast<std::uint8_t>((firstAddress & kAddressMask) | kBurst);
    for (std::uint32_t i = 0; i < n; ++i)
        bytes[i + 1] = Low(values[i]);
    m_pEb->SpiWrite(bytes.data(), n, kModeStream1);
}

void CQx7302Chip::ReadRegisterRange(std::uint32_t firstAddress, std::uint32_t lastAddress, std::uint32_t* values)
{
    if (lastAddress < firstAddress)
        return;
    // Number of values filled by the burst, and so the offset of the first status value. For 0x2E
    // to 0x31 the burst fills values[0] and values[1], and the status part fills values[2] and
    // values[3].
    std::uint32_t m = 0;
    // Configuration registers in one burst; the burst bit turns 0x30 and up into status reads.
    if ((firstAddress & kAddressMask) < kFirstStatus &&
        std::min<std::uint32_t>(lastAddress, kLastConfig) >= firstAddress) {
        m = std::min<std::uint32_t>(lastAddress, kLastConfig) - firstAddress + 1;
        std::vector<std::uint8_t> buffer(m, kReadFailed);
        if (m_pEb->SpiRead(buffer.data(), Low(firstAddress | kReadBurst), m, kModeStream1) != 0)
            std::fill(buffer.begin(), buffer.end(), kReadFailed);
        for (std::uint32_t i = 0; i < m; ++i)
            values[i] = buffer[i];
    }
    // Status registers one by one.
    if ((lastAddress & kAddressMask) >= kFirstStatus) {
        // A range that starts among the status registers, say at 0x35, skips the burst; m stays 0
        // and the results begin at values[0].
        const std::uint32_t s = std::max<std::uint32_t>(firstAddress, kFirstStatus);
        if (lastAddress < s)
            return;
        const std::uint32_t k = lastAddress - s + 1;
        std::vector<std::uint8_t> buffer(k, kReadFailed);
        // Item mode repeats a header for each byte, which status registers need because the burst
        // bit has another meaning at these addresses.
        if (m_pEb->SpiRead(buffer.data(), static_cast<std::uint16_t>(s | kReadBurst), k, kModeItem1x1) != 0)
            std::fill(buffer.begin(), buffer.end(), kReadFailed);
        for (std::uint32_t i = 0; i < k; ++i)
            values[m + i] = buffer[i];
    }
}

int CQx7302Chip::Strobe(std::uint32_t command)
{
    // The burst bit must stay clear: with it set, the same address would name a status register
    // instead of a command.
    const std::uint8_t byte = static_cast<std::uint8_t>(command & kAddressMask);
    return m_pEb->SpiWrite(&byte, 0, kModeStream1);
}

int CQx7302Chip::WriteTxFifo(const std::uint8_t* data, std::uint32_t* length)
{
    // The fill level is read first so that the write can't exceed the free space. With 60 bytes
    // waiting and 10 offered, *length becomes 4 and the caller has to send the other 6 later.
    std::uint8_t inFifo = 0;
    const int rc = ReadStatus(kTxBytesHeader, &inFifo);
    if (rc != 0) {
        *length = 0;
        return rc;
    }
    // An underflow (bit 7) makes the room negative: nothing is sent until the FIFO is flushed.
    const int room = static_cast<int>(kFifoSize) - inFifo;
    // A TXBYTES value of 0x80 gives 64 - 128 = -64. The result is still 0, so the caller must look
    // at *length to see that nothing was taken.
    if (room < 0) {
        *length = 0;
        return 0;
    }
    *length = std::min<std::uint32_t>(*length, static_cast<std::uint32_t>(room));
    std::vector<std::uint8_t> bytes(*length + 1);
    bytes[0] = kFifo | kBurst;
    if (*length > 0)
        std::memcpy(bytes.data() + 1, data, *length);
    return m_pEb->SpiWrite(bytes.data(), *length, kModeStream1);
}

int CQx7302Chip::ReadRxFifo(std::uint8_t* data, std::uint32_t* length)
{
    // *length is the buffer size on entry and the number of bytes read on return. A RXBYTES value
    // of 0x85 counts as 5 bytes, so data can still be fetched after an overflow.
    std::uint8_t inFifo = 0;
    const int rc = ReadStatus(kRxBytesHeader, &inFifo);
    if (rc != 0) {
        *length = 0;
        return rc;
    }
    // Bit 7 of RXBYTES is the overflow flag, not a count.
    const std::uint32_t available = std::min<std::uint32_t>(inFifo & kByteCountMask, kFifoSize);
    *length = std::min(*length, available);
    const int result = m_pEb->SpiRead(data, kFifo | kReadBurst, *length, kModeStream1);
    if (result != 0)
        *length = 0;
    return result;
}

void CQx7302Chip::WritePaTable(const std::uint8_t table[8])
{
    std::uint8_t bytes[1 + kPaTableSize];
    bytes[0] = kPaTable | kBurst;
    // The whole table is always sent, so table must point to eight bytes.
    std::memcpy(bytes + 1, table, kPaTableSize);
    m_pEb->SpiWrite(bytes, kPaTableSize, kModeStream1);
}

void CQx7302Chip::ReadPaTable(std::uint8_t table[8])
{
    std::fill(table, table + kPaTableSize, kReadFailed);
    if (m_pEb->SpiRead(table, kPaTable | kReadBurst, kPaTableSize, kModeStream1) != 0)
        std::fill(table, table + kPaTableSize, kReadFailed);
}

void CQx7302Chip::OpenPacketPipes()
{
    // The PER pipe shares the IN endpoint: one group is open at a time.
    if (m_pPerInPipe != nullptr) {
        m_pEb->ClosePipe(m_pPerInPipe);
        m_pPerInPipe = nullptr;
    }
    if (m_pPacketInPipe == nullptr)
        m_pPacketInPipe = m_pEb->OpenPipe(kPacketInEndpoint, 0);
    if (m_pPacketOutPipe == nullptr)
        m_pPacketOutPipe = m_pEb->OpenPipe(kPacketOutEndpoint, 0);
}

void CQx7302Chip::OpenPerPipe()
{
    // The packet pipes must go first, because the PER pipe uses the same IN endpoint number.
    // Clearing the pointers makes OpenPacketPipes open them again later.
    m_pEb->ClosePipe(m_pPacketInPipe);
    m_pEb->ClosePipe(m_pPacketOutPipe);
    m_pPacketInPipe = m_pPacketOutPipe = nullptr;
    if (m_pPerInPipe == nullptr)
        m_pPerInPipe = m_pEb->OpenPipe(kPerInEndpoint, 0);
}

void CQx7302Chip::TransmitPacket(const std::uint8_t* data, std::uint32_t* length, int channel, std::uint16_t wordA,
                                 std::uint16_t wordB)
{
    OpenPacketPipes();
    if (m_pPacketOutPipe == nullptr)
        return;
    // The frame carries the length in one byte: never more data than that byte announces.
    const std::uint32_t n = std::min<std::uint32_t>(*length, 0xFF);
    std::vector<std::uint8_t> frame;
    // Seven is the largest overhead: control byte, two words, channel and length byte.
    frame.reserve(7 + n);
    // The control byte announces which optional fields follow, so its bits and the pushes below
    // must agree in condition and order. Channel 5, wordA 0x1234, wordB 0 and three data bytes
    // give 33 12 34 05 03 and then the data. A zero word or negative channel means the field is
    // left out.
    frame.push_back(static_cast<std::uint8_t>(kTxFrame | (channel >= 0 ? kTxChannel : 0) | (wordA != 0 ? kTxWordA : 0) |
                                              (wordB != 0 ? kTxWordB : 0)));
    if (wordA != 0) {
        frame.push_back(static_cast<std::uint8_t>(wordA >> 8));
        frame.push_back(Low(wordA));
    }
    if (wordB != 0) {
        frame.push_back(static_cast<std::uint8_t>(wordB >> 8));
        frame.push_back(Low(wordB));
    }
    if (channel >= 0)
        frame.push_back(Low(static_cast<std::uint32_t>(channel)));
    frame.push_back(static_cast<std::uint8_t>(n));
    frame.insert(frame.end(), data, data + n);
    std::uint32_t written = static_cast<std::uint32_t>(frame.size());
    m_pPacketOutPipe->Write(frame.data(), &written, kPacketWriteTimeoutMs);
}

int CQx7302Chip::StartPacketRx(int channel, std::uint16_t count)
{
    OpenPacketPipes();
    // The channel sits in the high byte. Channel 3 with count 1 gives 0x0314; channel -1 with the
    // endless count gives 0xFF19, where the missing channel bit marks the 0xFF as no channel.
    const auto index = static_cast<std::uint16_t>(
        kRxAlways | (static_cast<std::uint32_t>(channel) & 0xFF) << 8 | (channel >= 0 ? kRxChannelGiven : 0) |
        (count == kCountEndless ? kRxEndless : 0) | (count != 1 ? kRxMany : 0));
    return m_pEb->VendorRequestOut(kReqPacketRx, index, count, 0, nullptr);
}

int CQx7302Chip::ReceivePacket(std::uint8_t* buffer, std::uint32_t* length, std::uint32_t timeoutMs,
                               std::uint8_t* status)
{
    OpenPacketPipes();
    // *length is both input and output, so the capacity is saved before it is cleared; every early
    // return then reports no data.
    const std::uint32_t capacity = *length;
    *length = 0;
    if (m_pPacketInPipe == nullptr)
        return 2;
    std::uint8_t frame[kMaxFrame];
    std::uint32_t n = kMaxFrame;
    const int rc = m_pPacketInPipe->Read(frame, &n, timeoutMs);
    // Results: 0 when nothing arrived in time, 1 for an empty read, 2 for a pipe error, malformed
    // frame or bad CRC, otherwise the board's own code.
    if (rc == KORAL_ERR_TIMEOUT)
        return 0;
    if (rc != 0)
        return 2;
    if (n == 0)
        return 1;
    // The frame must hold what its length byte announces, with RSSI and status behind it.
    n = std::min(n, kMaxFrame);
    if (n < kFrameHeader)
        return 2;
    // Ten data bytes need 5 + 10 + 2 = 17 bytes. The largest length, 255, needs 262 and still fits
    // the frame buffer.
    const std::uint32_t dataLength = frame[4];
    if (n < kFrameHeader + dataLength + kFrameTrailer)
        return 2;
    // A small buffer gets only the first part, while *length still reports the full packet length;
    // a caller can compare the two to notice a cut. A null buffer just skips the copy.
    if (buffer != nullptr)
        std::memcpy(buffer, frame + kFrameHeader, std::min(capacity, dataLength));
    *length = dataLength;
    const std::uint8_t rssi = frame[kFrameHeader + dataLength];
    const std::uint8_t crc = frame[kFrameHeader + dataLength + 1];
    if (status != nullptr)
        *status = rssi;
    // Codes above 3 are reported as 3, which also keeps the conversion to int in range. A failed
    // CRC overrides the code with 2, but data and RSSI have already been delivered.
    const std::uint32_t code = std::min<std::uint32_t>(Be32(frame), 3);
    return (crc & kCrcOk) != 0 ? static_cast<int>(code) : 2;
}

int CQx7302Chip::ReceivePacketNow(std::uint8_t* buffer, std::uint32_t* length, int channel, std::uint16_t count,
                                  std::uint8_t* status)
{
    // Reception has to be requested before the pipe is read; the short wait then makes this close
    // to a poll.
    StartPacketRx(channel, count);
    return ReceivePacket(buffer, length, kReceiveNowTimeoutMs, status);
}

int CQx7302Chip::ReadPerPresets(std::uint8_t* table)
{
    // The caller's table must hold 476 bytes. A short answer counts as failure, and here 1 means
    // success.
    std::uint32_t n = kPresetTableSize;
    const int rc = m_pEb->VendorRequestIn(kReqReadPage, kPresetPage, 0, &n, table);
    return rc == 0 && n == kPresetTableSize ? 1 : 0;
}

int CQx7302Chip::WritePerPreset(int preset, int band, const std::uint8_t* settings)
{
    // Only presets 2 and 3 can be stored, each for seven bands, which makes the 14 records.
    if ((preset != 2 && preset != 3) || band < 0 || band > 6)
        return -2;
    // Preset 2 of band 0 is record 0; preset 3 of band 6 is 3 + 12 - 2 = 13, the last one, ending
    // at byte 476.
    const std::uint32_t record = static_cast<std::uint32_t>(preset + 2 * band - 2);
    // Must be read before the mode is changed, or there would be nothing to restore.
    const std::uint8_t mode = m_pEb->GetEbMode();
    m_pEb->SetEbMode(kPresetMode);
    vnt::clock::Sleep(kModeChangeWaitMs); // real time unless the simulator runs virtual time

    int result = preset;
    std::uint8_t page[kPageSize];
    std::uint32_t n = kPageSize;
    // The page is written back as a whole, so a short read must stop here; otherwise the other
    // records and the 36 bytes behind the table would be overwritten with undefined data.
    if (m_pEb->VendorRequestIn(kReqReadPage, kPresetPage, 0, &n, page) != 0 || n != kPageSize) {
        result = -1;
    } else if (std::memcmp(page + record * kPresetSize, settings, kPresetSize) != 0) {
        // Reached only when the record differs; equal settings return the preset number without a
        // flash write.
        std::memcpy(page + record * kPresetSize, settings, kPresetSize);
        if (m_pEb->VendorRequestOut(kReqWritePage, kPresetPage, 0, kPageSize, page) != 0)
            result = -1;
    }
    // The board goes back to its mode whatever happened to the page.
    m_pEb->SetEbMode(mode);
    return result;
}

int CQx7302Chip::ConfigPerTest(int preset, int band, int master, std::uint8_t b2, std::uint8_t b3, std::uint8_t b4)
{
    if (preset < 0 || preset > 3 || band < 0 || band > 6 || b4 > 20)
        return 0;
    // The mode change and its wait come before the pipe is opened and the settings are sent.
    m_pEb->SetEbMode(kModePer);
    vnt::clock::Sleep(kModeChangeWaitMs); // real time unless the simulator runs virtual time
    if (m_pPerInPipe == nullptr)
        OpenPerPipe();
    // With master zero, b3, b4 and preset are replaced by fixed values, though they must still
    // pass the range check. Band 4 and b2 1 then give 02 04 01 40 06 02 00.
    const std::uint8_t bytes[7] = {
        static_cast<std::uint8_t>(master ? 1 : 2),
        static_cast<std::uint8_t>(band),
        b2,
        static_cast<std::uint8_t>(master ? b3 : 0x40),
        static_cast<std::uint8_t>(master ? b4 : 6),
        static_cast<std::uint8_t>(master ? preset : 2),
        static_cast<std::uint8_t>(master ? 1 : 0),
    };
    return m_pEb->VendorRequestOut(kReqPerConfig, 0, 0, sizeof bytes, bytes) == 0 ? 1 : 0;
}

int CQx7302Chip::GetPerTestStatus(PER_TEST_STATUS* status)
{
    if (m_pPerInPipe == nullptr)
        OpenPerPipe();
    if (m_pPerInPipe == nullptr)
        return -3;
    // Larger than a report, so one that is too long shows up as a wrong size.
    std::uint8_t report[kPerReadSize];
    std::uint32_t n = kPerReadSize;
    const int rc = m_pPerInPipe->Read(report, &n, kPerStatusTimeoutMs);
    // A timeout has its own code, -5, so that a caller can tell a missing report from a broken
    // pipe. On any error *status is left untouched.
    if (rc == KORAL_ERR_TIMEOUT)
        return -5;
    if (rc != 0)
        return -3;
    if (n != kPerReportSize)
        return -6;
    // One state byte, seven 32-bit counters and a 16-bit value, high byte first: 1 + 28 + 2 = 31
    // bytes.
    status->state = report[0];
    status->expected = Be32(report + 1);
    status->smReceived = Be32(report + 5);
    status->msReceived = Be32(report + 9);
    status->smCrcErrors = Be32(report + 13);
    status->msCrcErrors = Be32(report + 17);
    status->msSent = Be32(report + 21);
    status->smSent = Be32(report + 25);
    status->value = static_cast<std::uint16_t>(report[29] << 8 | report[30]);
    return 0;
}

std::uint16_t CQx8203Chip::GetChipId()
{
    // A failed read leaves 0xFF here, which matches neither variant and so ends as 0x8203.
    std::uint8_t version = 0;
    ReadStatus(kVersionHeader, &version);
    if (version == kVersionQx8214)
        return 0x8214;
    ReadStatus(kVersionHeader, &version);
    return version == kVersionQx8209 ? 0x8209 : 0x8203;
}
