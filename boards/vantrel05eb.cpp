/*
 * Drives a board with a three-line display and three sets of USB pipes, of which one is open at a
 * time. Each Get call closes the other two sets, reuses or opens its own, and hands out pointers
 * the board still owns, so pointers from an earlier call of another kind are no longer valid.
 */
#include <cstring>

#include "boards/koraleb.h"
#include "boards/koralinternal.h"

namespace {
// Identity map for CopyDisplayLine: this display gets the characters unchanged.
std::uint8_t Unmapped(char c)
{
    return static_cast<std::uint8_t>(c);
}
} // namespace

CVantrel05Eb::CVantrel05Eb(const CKoralEbInfo& info, std::unique_ptr<vnt::usb::UsbDevice> device)
    : CKoralEb(info, std::move(device))
{
    // A board in use keeps its present configuration.
    if (m_inUse)
        return;
    SelectConfiguration(true, true);
    m_spiSpeed = 0;
}

CVantrel05Eb::~CVantrel05Eb()
{
    ClosePipes();
    m_info.configured = 0;
}

void CVantrel05Eb::ClosePipes()
{
    for (CKoralPipe** p : {&m_pOutA, &m_pInA, &m_pInPipe, &m_pOutB, &m_pInB}) {
        ClosePipe(*p);
        *p = nullptr;
    }
}

void CVantrel05Eb::GetBulkPipes(CKoralPipe** out, CKoralPipe** in)
{
    // The auxiliary pair uses the same endpoints, 0x04 and 0x84, so it must be closed before these
    // are opened.
    for (CKoralPipe** p : {&m_pInPipe, &m_pOutB, &m_pInB}) {
        ClosePipe(*p);
        *p = nullptr;
    }
    if (!m_pOutA)
        m_pOutA = OpenPipe(0x04, 0);
    if (!m_pInA)
        m_pInA = OpenPipe(0x84, 0);
    if (out)
        *out = m_pOutA;
    if (in)
        *in = m_pInA;
}

void CVantrel05Eb::GetInPipe(CKoralPipe** in)
{
    for (CKoralPipe** p : {&m_pOutA, &m_pInA, &m_pOutB, &m_pInB}) {
        ClosePipe(*p);
        *p = nullptr;
    }
    if (!m_pInPipe)
        m_pInPipe = OpenPipe(0x83, 0);
    if (in)
        *in = m_pInPipe;
}

void CVantrel05Eb::GetAuxPipes(CKoralPipe** out, CKoralPipe** in)
{
    for (CKoralPipe** p : {&m_pOutA, &m_pInA, &m_pInPipe}) {
        ClosePipe(*p);
        *p = nullptr;
    }
    if (!m_pOutB)
        m_pOutB = OpenPipe(0x04, 0);
    if (!m_pInB)
        m_pInB = OpenPipe(0x84, 0);
    if (out)
        *out = m_pOutB;
    if (in)
        *in = m_pInB;
}

int CVantrel05Eb::SetResetPin(int level)
{
    // Inverted: level 0 sets bit 1 and any other level clears it.
    const std::uint8_t levels[4] = {static_cast<std::uint8_t>(level ? 0 : 0x02), 0, 0, 0};
    const std::uint8_t mask[4] = {0x02, 0, 0, 0};
    return SetPins(levels, mask);
}

int CVantrel05Eb::SetVregEnPin(int level)
{
    const std::uint8_t levels[4] = {0, static_cast<std::uint8_t>(level ? 0x80 : 0), 0, 0};
    const std::uint8_t mask[4] = {0, 0x80, 0, 0};
    return SetPins(levels, mask);
}

int CVantrel05Eb::SetDisplayText(const char* text)
{
    std::uint8_t buffer[48];
    std::memset(buffer, ' ', sizeof buffer);
    // Each call returns the start of the next line; once the text ends, the remaining lines keep
    // their blanks.
    if (text)
        for (int line = 0; line < 3; ++line)
            text = vnt::boards::CopyDisplayLine(text, buffer + 16 * line, Unmapped);
    return VendorRequestOut(KORAL_REQ_BOARD_WRITE, KORAL_C8_DISPLAY, 1, sizeof buffer, buffer);
}
