/*
 * Passes the window's chip and board calls on to the board object opened by the host, so panels
 * use one interface without knowing the board. Chip calls go through a pointer that may be null
 * and is tested on each call; board calls use the board pointer untested, so it must be valid for
 * as long as the adapter is used. The adapters hold no state of their own beyond these pointers.
 */
#include "plugins/reference/ui/shell/hostaccess.h"

#include "boards/chips/qx7302chip.h"
#include "boards/koralchip.h"
#include "boards/koraleb.h"

// A board whose chip id has no chip class has no chip interface: every chip operation then does
// nothing and reads give 0.

void CUsbChipAccess::Reset()
{
    if (chip_)
        chip_->Reset();
}

int CUsbChipAccess::WriteRegister(std::uint32_t address, std::uint32_t value)
{
    // With no chip the write is dropped and 0 comes back.
    return chip_ ? chip_->WriteRegister(address, value) : 0;
}

std::uint32_t CUsbChipAccess::ReadRegister(std::uint32_t address)
{
    return chip_ ? chip_->ReadRegister(address) : 0;
}

void CUsbChipAccess::WriteRegisterRange(std::uint32_t first, std::uint32_t last, const std::uint32_t* values)
{
    // The window fills the array from the start of the range: values[0] belongs to register first,
    // not to register 0.
    if (chip_)
        chip_->WriteRegisterRange(first, last, values);
}

void CUsbChipAccess::ReadRegisterRange(std::uint32_t first, std::uint32_t last, std::uint32_t* values)
{
    // With no chip the array is left untouched, so a caller that wants zeros clears it beforehand,
    // as ReadAllRegisters does.
    if (chip_)
        chip_->ReadRegisterRange(first, last, values);
}

// The PATABLE slots exist only on the SPI radios.
void CUsbChipAccess::WritePaTable(const std::uint8_t table[8])
{
    // The cast gives null both for no chip and for a chip of another class, so one test covers
    // both.
    if (auto* radio = dynamic_cast<CQx7302Chip*>(chip_))
        radio->WritePaTable(table);
}

void CUsbChipAccess::ReadPaTable(std::uint8_t table[8])
{
    // On other chips the table keeps its old bytes; the caller must initialise it.
    if (auto* radio = dynamic_cast<CQx7302Chip*>(chip_))
        radio->ReadPaTable(table);
}

void CUsbChipAccess::Strobe(std::uint32_t command)
{
    if (chip_)
        chip_->Strobe(command);
}

int CUsbChipAccess::ReceivePacketDirect(int, std::uint8_t*, int*, std::uint8_t*)
{
    // Receives nothing: the buffer, length and status stay as the caller left them.
    return 0;
}

void CUsbChipAccess::StartPacketRx(int channel, std::uint16_t count)
{
    if (chip_)
        chip_->StartPacketRx(channel, count);
}

int CUsbChipAccess::ReceivePacket(std::uint8_t* buffer, int* length, std::uint32_t timeoutMs, std::uint8_t* status)
{
    // length is read as well as written, so a null one ends the call before the chip is asked.
    if (!chip_ || !length)
        return 0;
    // A negative length becomes 0; cast directly, -1 would turn into 4294967295 and pass for a
    // huge buffer.
    std::uint32_t n = *length < 0 ? 0u : static_cast<std::uint32_t>(*length);
    // n carries the capacity in and the received length out, and is copied back whatever rc says.
    const int rc = chip_->ReceivePacket(buffer, &n, timeoutMs, status);
    *length = static_cast<int>(n);
    return rc;
}

void CUsbChipAccess::TransmitPacket(const std::uint8_t* data, std::uint32_t* length, int channel, std::uint16_t wordA,
                                    std::uint16_t wordB)
{
    if (chip_)
        chip_->TransmitPacket(data, length, channel, wordA, wordB);
}

int CUsbChipAccess::StartPerTest(int preset, int band, const std::uint8_t settings[34])
{
    // The failure value here is -1, unlike the 0 of the neighbouring calls.
    return chip_ ? chip_->WritePerPreset(preset, band, settings) : -1;
}

int CUsbChipAccess::ConfigPerTest(int preset, int band, int master, std::uint8_t unitId, std::uint8_t length,
                                  std::uint8_t countExponent)
{
    return chip_ ? chip_->ConfigPerTest(preset, band, master, unitId, length, countExponent) : 0;
}

int CUsbChipAccess::GetPerTestStatus(PER_TEST_STATUS* status)
{
    return chip_ ? chip_->GetPerTestStatus(status) : 0;
}

void CUsbChipAccess::WriteTxFifo(const std::uint8_t* data, std::uint32_t* length)
{
    if (chip_)
        chip_->WriteTxFifo(data, length);
}

void CUsbChipAccess::ReadRxFifo(std::uint8_t* data, std::uint32_t* length)
{
    if (chip_)
        chip_->ReadRxFifo(data, length);
}

void CUsbBoardAccess::SetDisplayText(const char* text)
{
    board_->SetDisplayText(text);
}

void CUsbBoardAccess::SetSpiSpeed(std::uint16_t speed)
{
    board_->SetSpiSpeed(speed);
}

// A board that has been found gone from the bus counts as no device.
std::uint16_t CUsbBoardAccess::GetBoardType()
{
    // SetUIState takes type 0 as its sign to fall back to the no-device state.
    return board_->DeviceLost() ? 0 : board_->GetEbType();
}

void CUsbBoardAccess::SetBoardMode(std::uint32_t mode)
{
    board_->SetEbMode(mode);
}

int CUsbBoardAccess::VendorRequest(std::uint8_t request, std::uint16_t index, std::uint16_t value, std::uint32_t length,
                                   const void* data)
{
    return board_->VendorRequestOut(request, index, value, length, data);
}
