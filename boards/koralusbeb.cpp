/*
 * Configures a USB board, sends its mode, and opens its input pipe on the first request, sharing
 * that one pipe until destruction.
 */
#include "boards/koraleb.h"

CKoralUsbEb::CKoralUsbEb(const CKoralEbInfo& info, std::unique_ptr<vnt::usb::UsbDevice> device)
    : CKoralEb(info, std::move(device))
{
    // With m_inUse set, the device's configuration is left alone.
    if (m_inUse)
        return;
    SelectConfiguration(true, true);
}

CKoralUsbEb::~CKoralUsbEb()
{
    ClosePipe(m_pInPipe);
    m_pInPipe = nullptr;
    m_info.configured = 0;
}

int CKoralUsbEb::SetEbMode(std::uint32_t mode)
{
    return VendorRequestOut(KORAL_REQ_SET_MODE, static_cast<std::uint16_t>(mode), 0, 0, nullptr);
}

void CKoralUsbEb::GetInPipe(CKoralPipe** in)
{
    if (!m_pInPipe)
        m_pInPipe = OpenPipe(0x83, 0);
    if (in)
        *in = m_pInPipe;
}
