/*
 * Passes a window's chip and board calls on to one of two kinds of hardware: a chip and board on
 * USB, or a radio behind the debug probe. A call that talks to the hardware first takes Hold() and
 * keeps it until it returns, so calls from the window's thread and from workers take turns.
 * Without a chip or radio, calls do nothing and return a fixed value that differs by method and by
 * side. The probe side also converts between the caller's 32-bit values and the radio's bytes, and
 * unpacks received frames in TakeFrame.
 */
#include "plugins/kit/shell/hostaccess.h"

#include "boards/chips/qx7302chip.h"
#include "boards/koralchip.h"
#include "boards/koraleb.h"
#include "boards/probe/toraleb.h"
#include "boards/probe/toralradio.h"

#include <algorithm>

// A board whose chip id has no chip class has no chip interface: every chip operation then does
// nothing and reads give 0.

void CUsbChipAccess::Reset()
{
    // The hold covers this one call. A caller whose steps must stay together takes Hold() around
    // them itself, as StatusPollReader::Exchange does.
    const auto hold = Hold();
    if (chip_)
        chip_->Reset();
}

int CUsbChipAccess::WriteRegister(std::uint32_t address, std::uint32_t value)
{
    const auto hold = Hold();
    return chip_ ? chip_->WriteRegister(address, value) : 0;
}

std::uint32_t CUsbChipAccess::ReadRegister(std::uint32_t address)
{
    const auto hold = Hold();
    return chip_ ? chip_->ReadRegister(address) : 0;
}

// Takes no lock, so the question does not wait for an exchange under way. A missing chip, or a
// chip without a board, counts as not gone.
bool CUsbChipAccess::BoardGone() const
{
    CKoralEb* board = chip_ ? chip_->GetEb() : nullptr;
    return board && board->DeviceLost();
}

void CUsbChipAccess::WriteRegisterRange(std::uint32_t first, std::uint32_t last, const std::uint32_t* values)
{
    const auto hold = Hold();
    if (chip_)
        chip_->WriteRegisterRange(first, last, values);
}

void CUsbChipAccess::ReadRegisterRange(std::uint32_t first, std::uint32_t last, std::uint32_t* values)
{
    const auto hold = Hold();
    if (chip_)
        chip_->ReadRegisterRange(first, last, values);
}

// The PATABLE slots exist only on the SPI radios.
void CUsbChipAccess::WritePaTable(const std::uint8_t table[8])
{
    const auto hold = Hold();
    if (auto* radio = dynamic_cast<CQx7302Chip*>(chip_))
        radio->WritePaTable(table);
}

// The cast gives null for another chip class and for no chip alike; table then keeps what the
// caller had in it.
void CUsbChipAccess::ReadPaTable(std::uint8_t table[8])
{
    const auto hold = Hold();
    if (auto* radio = dynamic_cast<CQx7302Chip*>(chip_))
        radio->ReadPaTable(table);
}

void CUsbChipAccess::Strobe(std::uint32_t command)
{
    const auto hold = Hold();
    if (chip_)
        chip_->Strobe(command);
}

// Nothing is received this way on USB: the outputs stay untouched and the caller must go by the 0
// returned.
int CUsbChipAccess::ReceivePacketDirect(int, std::uint8_t*, int*, std::uint8_t*)
{
    const auto hold = Hold();
    return 0;
}

void CUsbChipAccess::StartPacketRx(int channel, std::uint16_t count)
{
    const auto hold = Hold();
    if (chip_)
        chip_->StartPacketRx(channel, count);
}

int CUsbChipAccess::ReceivePacket(std::uint8_t* buffer, int* length, std::uint32_t timeoutMs, std::uint8_t* status)
{
    const auto hold = Hold();
    if (!chip_ || !length)
        return 0;
    // length is signed here and unsigned below, so a negative one is taken as 0; cast directly, -1
    // would claim room for 4294967295 bytes.
    std::uint32_t n = *length < 0 ? 0u : static_cast<std::uint32_t>(*length);
    const int rc = chip_->ReceivePacket(buffer, &n, timeoutMs, status);
    *length = static_cast<int>(n);
    return rc;
}

void CUsbChipAccess::TransmitPacket(const std::uint8_t* data, std::uint32_t* length, int channel, std::uint16_t wordA,
                                    std::uint16_t wordB)
{
    const auto hold = Hold();
    if (chip_)
        chip_->TransmitPacket(data, length, channel, wordA, wordB);
}

// No chip gives -1 here, where ConfigPerTest and GetPerTestStatus give 0.
int CUsbChipAccess::StartPerTest(int preset, int band, const std::uint8_t settings[34])
{
    const auto hold = Hold();
    return chip_ ? chip_->WritePerPreset(preset, band, settings) : -1;
}

int CUsbChipAccess::ConfigPerTest(int preset, int band, int master, std::uint8_t unitId, std::uint8_t length,
                                  std::uint8_t countExponent)
{
    const auto hold = Hold();
    return chip_ ? chip_->ConfigPerTest(preset, band, master, unitId, length, countExponent) : 0;
}

int CUsbChipAccess::GetPerTestStatus(PER_TEST_STATUS* status)
{
    const auto hold = Hold();
    return chip_ ? chip_->GetPerTestStatus(status) : 0;
}

void CUsbChipAccess::WriteTxFifo(const std::uint8_t* data, std::uint32_t* length)
{
    const auto hold = Hold();
    if (chip_)
        chip_->WriteTxFifo(data, length);
}

void CUsbChipAccess::ReadRxFifo(std::uint8_t* data, std::uint32_t* length)
{
    const auto hold = Hold();
    if (chip_)
        chip_->ReadRxFifo(data, length);
}

// The board methods use board_ without a null test, so this object may exist only over a board.
void CUsbBoardAccess::SetDisplayText(const char* text)
{
    const auto hold = Hold();
    board_->SetDisplayText(text);
}

void CUsbBoardAccess::SetSpiSpeed(std::uint16_t speed)
{
    const auto hold = Hold();
    board_->SetSpiSpeed(speed);
}

// A board that has been found gone from the bus counts as no device.
std::uint16_t CUsbBoardAccess::GetBoardType()
{
    // No exchange and no lock: the type is the board class's, the loss flag atomic. The window's
    // thread asks at every UI state change and must not wait while a worker talks to the board.
    return board_->DeviceLost() ? 0 : board_->GetEbType();
}

void CUsbBoardAccess::SetBoardMode(std::uint32_t mode)
{
    const auto hold = Hold();
    board_->SetEbMode(mode);
}

int CUsbBoardAccess::SetResetPin(int level)
{
    const auto hold = Hold();
    return board_->SetResetPin(level);
}

int CUsbBoardAccess::SetVregEnPin(int level)
{
    const auto hold = Hold();
    return board_->SetVregEnPin(level);
}

int CUsbBoardAccess::VendorRequest(std::uint8_t request, std::uint16_t index, std::uint16_t value, std::uint32_t length,
                                   const void* data)
{
    const auto hold = Hold();
    return board_->VendorRequestOut(request, index, value, length, data);
}

// --- a part behind the debug probe ---

CProbeChipAccess::CProbeChipAccess(CToralEb* board) : radio_(board ? board->GetRadio() : nullptr) {}

// radio_ is fetched once, in the constructor, so a radio the board gains later is not seen here;
// SetBoardMode below asks the board at each call.
void CProbeChipAccess::Reset()
{
    const auto hold = Hold();
    if (radio_)
        radio_->Reset();
}

int CProbeChipAccess::WriteRegister(std::uint32_t address, std::uint32_t value)
{
    const auto hold = Hold();
    return radio_ ? radio_->WriteRegister(address, value) : 0;
}

// All ones without a radio, unlike the 0 on USB. The radio readouts rely on it: the low byte is
// 255, which they show as NA.
std::uint32_t CProbeChipAccess::ReadRegister(std::uint32_t address)
{
    const auto hold = Hold();
    return radio_ ? static_cast<std::uint32_t>(radio_->ReadRegister(address)) : 0xFFFFFFFFu;
}

// Ranges go through a 256-byte buffer; a range of one register (or none) is not sent, nor is
// one longer than the buffer.
void CProbeChipAccess::WriteRegisterRange(std::uint32_t first, std::uint32_t last, const std::uint32_t* values)
{
    const auto hold = Hold();
    // The order of the tests matters: last <= first goes first, because the unsigned difference of
    // 3 and 5 would wrap to 4294967294. Registers 0 to 255 differ by 255 and just fit the buffer.
    if (!radio_ || last <= first || last - first >= kFrameSize)
        return;
    std::uint8_t buffer[kFrameSize] = {};
    // Both ends are included, so values needs last - first + 1 entries. The low byte of each is
    // sent: 0x1A5 goes out as 0xA5.
    for (std::uint32_t i = 0; i <= last - first; ++i)
        buffer[i] = static_cast<std::uint8_t>(values[i] & 0xFF);
    radio_->WriteRegisterRange(first, last, buffer);
}

void CProbeChipAccess::ReadRegisterRange(std::uint32_t first, std::uint32_t last, std::uint32_t* values)
{
    const auto hold = Hold();
    if (!radio_ || last <= first || last - first >= kFrameSize)
        return;
    // Zeroed first, so bytes the radio does not fill reach the caller as 0. A refused range
    // returns earlier and leaves values alone.
    std::uint8_t buffer[kFrameSize] = {};
    radio_->ReadRegisterRange(first, last, buffer);
    for (std::uint32_t i = 0; i <= last - first; ++i)
        values[i] = buffer[i];
}

void CProbeChipAccess::WritePaTable(const std::uint8_t table[8])
{
    const auto hold = Hold();
    if (radio_)
        radio_->WritePaTable(table);
}

void CProbeChipAccess::ReadPaTable(std::uint8_t table[8])
{
    const auto hold = Hold();
    if (radio_)
        radio_->ReadPaTable(table);
}

void CProbeChipAccess::Strobe(std::uint32_t command)
{
    const auto hold = Hold();
    if (radio_)
        radio_->Strobe(command);
}

// Splits a frame into length byte, payload, RSSI byte and status byte: with a payload of 10 these
// are at 0, 1 to 10, 11 and 12. The longest payload is 253, which puts the status byte at 255, the
// last index. frame must be a full kFrameSize buffer, and buffer and length must not be null.
int CProbeChipAccess::TakeFrame(const std::uint8_t* frame, long payload, std::uint8_t* buffer, int* length,
                                std::uint8_t* rssi)
{
    // The payload, its RSSI byte and its status byte must lie inside the frame after its length byte.
    if (payload <= 0 || payload > kFrameSize - 3) {
        *length = 0;
        return 0;
    }
    const int n = static_cast<int>(payload);
    std::copy(frame + 1, frame + 1 + n, buffer);
    if (rssi)
        *rssi = frame[n + 1];
    *length = n;
    // *length holds the payload size either way; the return value gives it only when bit 7 of the
    // status byte is set, and is 2 otherwise.
    return (frame[n + 2] & 0x80) != 0 ? n : 2;
}

int CProbeChipAccess::ReceivePacketDirect(int channel, std::uint8_t* buffer, int* length, std::uint8_t* rssi)
{
    const auto hold = Hold();
    if (!length)
        return 0;
    // A capacity above kFrameSize is refused because it is handed to the radio as the room in
    // frame, which has just kFrameSize bytes.
    if (*length > kFrameSize || !radio_ || !buffer) {
        *length = 0;
        return 0;
    }
    const int capacity = *length;
    std::uint8_t frame[kFrameSize] = {};
    // Carries the capacity in and the payload size out.
    long n = capacity;
    if (!radio_->ReceivePacketNow(static_cast<std::uint32_t>(channel), frame, &n)) {
        *length = 0;
        return 0;
    }
    // Never more than the caller's buffer holds.
    if (n > capacity) {
        *length = 0;
        return 0;
    }
    return TakeFrame(frame, n, buffer, length, rssi);
}

void CProbeChipAccess::StartPacketRx(int channel, std::uint16_t)
{
    const auto hold = Hold();
    if (radio_)
        radio_->StartPacketRx(static_cast<std::uint32_t>(channel));
}

// The timeout is not used: FetchPacket is asked once, and no packet gives length 0 and return 0 at
// once.
int CProbeChipAccess::ReceivePacket(std::uint8_t* buffer, int* length, std::uint32_t, std::uint8_t* status)
{
    const auto hold = Hold();
    if (!length)
        return 0;
    std::uint8_t frame[kFrameSize] = {};
    long n = 0;
    if (!radio_ || !buffer || !radio_->FetchPacket(frame, &n)) {
        *length = 0;
        return 0;
    }
    return TakeFrame(frame, n, buffer, length, status);
}

void CProbeChipAccess::TransmitPacket(const std::uint8_t* data, std::uint32_t* length, int channel, std::uint16_t,
                                      std::uint16_t)
{
    const auto hold = Hold();
    if (radio_ && length)
        radio_->TransmitPacket(data, *length, static_cast<std::uint32_t>(channel));
}

void CProbeChipAccess::WriteTxFifo(const std::uint8_t* data, std::uint32_t* length)
{
    const auto hold = Hold();
    if (!radio_ || !length)
        return;
    // The radio counts in a long, in and out. A negative count coming back is reported as 0, so it
    // cannot turn into a huge unsigned length.
    long n = static_cast<long>(*length);
    radio_->WriteTxFifo(data, &n);
    *length = n < 0 ? 0u : static_cast<std::uint32_t>(n);
}

void CProbeChipAccess::ReadRxFifo(std::uint8_t* data, std::uint32_t* length)
{
    const auto hold = Hold();
    if (!radio_ || !length)
        return;
    long n = static_cast<long>(*length);
    radio_->ReadRxFifo(data, &n);
    *length = n < 0 ? 0u : static_cast<std::uint32_t>(n);
}

// The state comes out of HaltCpu, the call SetBoardMode makes for mode 10. No radio and a failed
// call both give -1.
int CProbeChipAccess::GetCpuState()
{
    const auto hold = Hold();
    long state = 0;
    if (radio_ && radio_->HaltCpu(&state))
        return static_cast<int>(state);
    return -1;
}

int CProbeChipAccess::SetUnbufferedTx(int dataFormat)
{
    const auto hold = Hold();
    if (!radio_)
        return 0;
    return dataFormat == 3 ? radio_->SetTxPinsA() : radio_->SetTxPinsB();
}

// Tests for 1 where the TX side tests for 3, so one format can differ by direction: 3 picks TX
// pins A but RX pins B.
int CProbeChipAccess::SetUnbufferedRx(int dataFormat)
{
    const auto hold = Hold();
    if (!radio_)
        return 0;
    return dataFormat == 1 ? radio_->SetRxPinsA() : radio_->SetRxPinsB();
}

bool CProbeChipAccess::GetHwVersion(std::uint8_t* version)
{
    const auto hold = Hold();
    return radio_ && radio_->GetHwVersion(version) != 0;
}

// Unlike the USB version this asks the probe under the lock, so it can wait for a worker's
// exchange. Results other than 1 from IsChipPresent give 0, which DeviceUsable takes as no device.
std::uint16_t CProbeBoardAccess::GetBoardType()
{
    const auto hold = Hold();
    return board_->IsChipPresent() == 1 ? 1 : 0;
}

void CProbeBoardAccess::SetBoardMode(std::uint32_t mode)
{
    const auto hold = Hold();
    CToralRadio* radio = board_->GetRadio();
    if (!radio)
        return;
    // Modes other than 1 and 10 do nothing here. For 10 the state read back is dropped.
    if (mode == 1) {
        radio->PreparePacketMode();
    } else if (mode == 10) {
        long state = 0;
        radio->HaltCpu(&state);
    }
}
