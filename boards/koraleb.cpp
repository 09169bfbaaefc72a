/*
 * Turns board operations such as restart, mode, pins and SPI into USB vendor requests. They go
 * through VendorRequestOut or VendorRequestIn, which hand the driver's answer to Result so that a
 * vanished board is remembered. Setting a mode also opens the chip's matching pipes and updates
 * the display. Data pipes do not use the open device: the board is looked up again and the pipe is
 * bound from that listing. A named claim held for the object's life marks the board as in use.
 */
#include "boards/koraleb.h"

#include <cstdio>
#include <cstring>

#include "boards/koralchip.h"
#include "boards/koralinternal.h"
#include "framework/chipnames.h"
#include "platform/fileio.h"
#include "platform/namedlock.h"

using vnt::usb::Direction;

CKoralEb::CKoralEb(const CKoralEbInfo& info, std::unique_ptr<vnt::usb::UsbDevice> device)
    : m_pDevice(std::move(device)), m_info(info)
{
    // Only the base part of the board exists here, so a chip constructor must not call the board's
    // pure virtual operations.
    m_pChip = KoralCreateChip(m_info.chipId, this);
    char name[64];
    // Type 0x0012 with id 0x003A gives KORAL_MUTEX_EB0012_DID003A, so two boards of one type are
    // claimed separately.
    std::snprintf(name, sizeof name, "KORAL_MUTEX_EB%04X_DID%04X", m_info.ebType, m_info.deviceId);
    m_pMutex = std::make_unique<vnt::NamedLock>(name);
    // A failed claim does not stop construction; the object stays usable and IsInUse reports 1.
    if (!m_pMutex->TryClaim()) {
        m_pMutex.reset();
        m_inUse = 1;
    }
}

CKoralEb::~CKoralEb()
{
    // The chip goes first because its destructor closes pipes; the claim goes last, so nobody else
    // can take it while this device is still open.
    delete m_pChip;
    m_pChip = nullptr;
    m_pDevice.reset();
    m_pMutex.reset();
}

void CKoralEb::DropClaim()
{
    m_pMutex.reset();
}

int CKoralEb::Result(std::uint32_t rc)
{
    // The flag is only ever raised here; a later successful request does not lower it.
    if (rc == vnt::usb::kErrDeviceGone)
        m_deviceLost = true;
    return static_cast<int>(rc);
}

int CKoralEb::RestartEb(std::uint16_t arg)
{
    return VendorRequestOut(KORAL_REQ_RESTART, arg, 5000, 0, nullptr);
}

int CKoralEb::ConfirmRestart()
{
    return VendorRequestOut(KORAL_REQ_CONFIRM_RESTART, 0, 0, 0, nullptr);
}

int CKoralEb::SetPins(const std::uint8_t level[4], const std::uint8_t mask[4])
{
    std::uint8_t data[8];
    std::memcpy(data, level, 4);
    std::memcpy(data + 4, mask, 4);
    VendorRequestOut(KORAL_REQ_BOARD_WRITE, KORAL_C8_PINS, 0, sizeof data, data);
    return 0;
}

std::uint8_t CKoralEb::GetEbMode()
{
    std::uint8_t mode = 0;
    std::uint32_t length = 1;
    // A failed request reads as mode 0 rather than whatever the buffer held.
    if (VendorRequestIn(KORAL_REQ_GET_MODE, 0, 0, &length, &mode) != 0 || length != 1)
        return 0;
    return mode;
}

int CKoralEb::SetEbMode(std::uint32_t mode)
{
    const int rc = VendorRequestOut(KORAL_REQ_SET_MODE, static_cast<std::uint16_t>(mode), 0, 0, nullptr);
    // ShowModeText uses the chip without a check, so a board without one stops here.
    if (rc != 0 || !m_pChip)
        return rc;
    return ShowModeText(mode, rc);
}

int CKoralEb::ShowModeText(std::uint32_t mode, int modeResult)
{
    const std::uint16_t type = GetEbType();
    const bool board05 = type == KORAL_EBTYPE_VANTREL05EB || type == KORAL_EBTYPE_QXDEBUGGER;
    if (board05 && mode == 4) {
        char text[64];
        std::snprintf(text, sizeof text, "Packet Sniffer\nQX%04X\nDID: %04X", m_info.chipId, m_info.deviceId);
        return SetDisplayText(text);
    }
    if (board05 && mode == 6)
        return modeResult;
    if (mode == 1) {
        // The pipes are opened before the text announces the mode. Both lines of the text are
        // padded to 16 characters.
        m_pChip->OpenPacketPipes();
        return SetDisplayText(" PC-controlled  \n Packet profile ");
    }
    if (mode == 3) {
        m_pChip->OpenPerPipe();
        return SetDisplayText(" PC-controlled  \n  PER profile   ");
    }
    char text[300];
    std::snprintf(text, sizeof text, "%s\nDID: %04X", GetChipName(m_info.chipId, false), m_info.deviceId);
    return SetDisplayText(text);
}

std::uint32_t CKoralEb::SetSpiSpeed(std::uint32_t speed)
{
    // Other words leave the stored speed alone but are still returned; GetSpiSpeed tells which one
    // is in force.
    if (speed == KORAL_SPI_FAST || speed == KORAL_SPI_SLOW)
        m_spiSpeed = static_cast<std::uint16_t>(speed);
    return speed;
}

std::uint16_t CKoralEb::GetSpiSpeed()
{
    return m_spiSpeed;
}

int CKoralEb::SetDebugSpeed(std::uint32_t slow)
{
    return VendorRequestOut(KORAL_REQ_DEBUG_SPEED, 0, slow != 0 ? 1 : 0, 0, nullptr);
}

int CKoralEb::SetRequestD5(std::uint8_t arg)
{
    return VendorRequestOut(KORAL_REQ_D5, 0, arg, 0, nullptr);
}

int CKoralEb::VendorRequestOut(std::uint8_t request, std::uint16_t index, std::uint16_t value, std::uint32_t length,
                               const void* data)
{
    if (!m_pDevice)
        return static_cast<int>(vnt::usb::kErrDeviceGone);
    // Without data the length is forced to 0, whatever the caller passed. The driver call takes
    // value before index, the reverse of this method's order.
    std::uint32_t n = data ? length : 0;
    return Result(m_pDevice->VendorRequest(Direction::Out, request, value, index, const_cast<void*>(data), &n));
}

int CKoralEb::VendorRequestIn(std::uint8_t request, std::uint16_t index, std::uint16_t value, std::uint32_t* length,
                              void* data)
{
    if (!length)
        return static_cast<int>(vnt::usb::kErrInvalidParameter);
    // A null buffer is accepted only with a zero length; on these early exits the caller reads a
    // length of 0.
    if (!m_pDevice || (!data && *length)) {
        *length = 0;
        return static_cast<int>(m_pDevice ? vnt::usb::kErrInvalidParameter : vnt::usb::kErrDeviceGone);
    }
    return Result(m_pDevice->VendorRequest(Direction::In, request, value, index, data, length));
}

CKoralPipe* CKoralEb::CreatePipe(std::uint8_t endpoint, int bufferCount, const KoralBoardType* iface,
                                 KoralFillFunc fill)
{
    if (!m_pDevice || !iface || !fill)
        return nullptr;
    vnt::boards::FoundBoard found;
    {
        vnt::NamedLock lock(KORAL_MUTEX_ENUMEBS);
        if (!lock.Claim(KORAL_ENUM_WAIT_MS))
            return nullptr;
        if (!vnt::boards::FindBoard(*iface, fill, m_info.ebType, m_info.deviceId, &found))
            return nullptr;
        // Only the listing and index are needed for binding, so the device opened by the search is
        // closed while the enumeration lock is still held.
        found.device.reset();
    }
    std::unique_ptr<vnt::usb::UsbPipe> pipe;
    if (found.list->BindPipe(found.index, endpoint, &pipe) != vnt::usb::kSuccess || !pipe)
        return nullptr;
    return new CKoralPipe(std::move(pipe), endpoint, bufferCount);
}

CKoralPipe* CKoralEb::OpenPipe(std::uint8_t endpoint, int bufferCount)
{
    const KoralBoardType* type = KoralFindBoardType(m_info.ebType);
    return type ? CreatePipe(endpoint, bufferCount, type, type->fill) : nullptr;
}

void CKoralEb::ClosePipe(CKoralPipe* pipe)
{
    delete pipe;
}

std::uint32_t CKoralEb::SpiWriteLength(std::uint32_t count, std::uint32_t mode)
{
    // Bits 0-1 of mode give the header bytes, bits 2-5 the data bytes per item. Mode 0x09 is 1 and
    // 2, so 3 items take 9 bytes; mode 0x01 sends one header for the whole run, so 10 bytes take
    // 11.
    const std::uint32_t header = mode & 3;
    const std::uint32_t data = (mode >> 2) & 0x0F;
    return data == 0 ? header + count : (header + data) * count;
}

std::uint32_t CKoralEb::SpiReadLength(std::uint32_t count, std::uint32_t mode)
{
    const std::uint32_t data = (mode >> 2) & 0x0F;
    return data == 0 ? count : data * count;
}

int CKoralEb::SpiWrite(const std::uint8_t* bytes, std::uint32_t count, std::uint32_t mode)
{
    // The speed word lies above the low byte, so it combines with the mode bits without overlap.
    const std::uint16_t value = static_cast<std::uint16_t>(m_spiSpeed | (mode & 0xFF));
    return VendorRequestOut(KORAL_REQ_SPI_WRITE, 0, value, SpiWriteLength(count, mode), bytes);
}

int CKoralEb::SpiRead(std::uint8_t* buffer, std::uint16_t header, std::uint32_t count, std::uint32_t mode)
{
    const std::uint16_t value = static_cast<std::uint16_t>(m_spiSpeed | (mode & 0xFF));
    // The header travels in the request's index, so only data bytes are counted: mode 0x09 with 3
    // items reads 6.
    std::uint32_t length = SpiReadLength(count, mode);
    return VendorRequestIn(KORAL_REQ_SPI_READ, header, value, &length, buffer);
}

void CKoralEb::SelectConfiguration(bool interfaceFromPath, bool retry)
{
    if (!m_pDevice)
        return;
    vnt::usb::InterfaceSetting iface;
    iface.maxTransferSize = 4096;
    if (interfaceFromPath) {
        const std::string path = m_pDevice->DevicePath();
        if (const auto at = path.find("&mi_"); at != std::string::npos) {
            int number = 0;
            // Skips the four characters of the marker and reads up to two digits, so "&mi_02"
            // selects interface 2. Skipped input does not count, hence the expected result of 1.
            if (std::sscanf(path.c_str() + at, "%*4c%2d", &number) == 1 && number >= 0)
                iface.interfaceIndex = static_cast<std::uint16_t>(number);
        }
    }
    std::uint32_t rc = m_pDevice->SetConfiguration(0, {iface});
    if (retry && rc == vnt::usb::kErrAlreadyConfigured) {
        m_pDevice->Unconfigure();
        rc = m_pDevice->SetConfiguration(0, {iface});
    }
    Result(rc);
    // A device that was configured already counts as configured, even without a retry.
    m_info.configured = (rc == vnt::usb::kSuccess || rc == vnt::usb::kErrAlreadyConfigured) ? 1 : 0;
}
