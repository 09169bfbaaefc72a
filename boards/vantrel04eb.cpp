/*
 * Drives a board with a two-line display, an I/O expander and six sockets over USB. Bus traffic is
 * built as byte lists in which each item starts with its byte count and a zero ends the list;
 * BusWrite sends such a list, and BusRead sends one and then polls for the answer. The socket pin
 * calls act on the socket held in m_socket, so SelectSocket has to come before them. The bulk pair
 * and the single in-pipe share an endpoint, so opening one side closes the other. The constructors
 * of the USB classes run Init04, which puts all this into a known state.
 */
#include <cstring>

#include "boards/koraleb.h"
#include "boards/koralinternal.h"
#include "platform/usb/usbdevice.h"

namespace {

// Display codes of the 04 board's character display.
std::uint8_t DisplayCode(char ch)
{
    // Unsigned, so that characters from 0x80 up do not compare as negative and slip past the range
    // tests.
    const auto c = static_cast<unsigned char>(ch);
    if (c == 0)
        return 0x9B;
    if (c == '$')
        return 0x82;
    if (c == '@')
        return 0x80;
    // The ranges leave out '$' (0x24) and '@' (0x40), which have codes of their own. 'A' (0x41)
    // becomes 0xC1, while 'a' matches no range and goes out unchanged as 0x61.
    if ((c >= ' ' && c <= '#') || (c >= '%' && c <= '?') || (c >= 'A' && c <= 'Z'))
        return static_cast<std::uint8_t>(c + 0x80);
    return c;
}

// 0xA0, the same code DisplayCode gives for a space.
constexpr std::uint8_t kBlank04 = ' ' + 0x80;
constexpr std::uint8_t kExpanderIo = 0x42;
constexpr std::uint8_t kExpanderSockets = 0x40;
// Indexed by socket number; entry 0 stands in while m_socket is 0 or above 6.
constexpr std::uint8_t kSocketAddress[7] = {0x00, 0xD0, 0xD2, 0xDC, 0xD6, 0xD8, 0xDA};

std::uint8_t PortA(std::uint32_t w)
{
    return static_cast<std::uint8_t>(w & 0xFF);
}

// Packs bits 9-11 into bits 0-2, bit 16 into bit 3 and bits 19-20 into bits 4-5; bits 6 and 7 stay
// 0. The pin word 0x10200 gives 0x09 here and 0x00 from PortA.
std::uint8_t PortB(std::uint32_t w)
{
    return static_cast<std::uint8_t>(((w >> 9) & 0x07) | ((w >> 16) & 1) << 3 | ((w >> 19) & 0x03) << 4);
}

// Inverse of PortA and PortB: a = 0x00 and b = 0x09 give 0x10200 again. Bits 6 and 7 of b are
// dropped.
std::uint32_t PinWord(std::uint8_t a, std::uint8_t b)
{
    return a | (b & 0x07u) << 9 | ((b >> 3) & 1u) << 16 | ((b >> 4) & 0x03u) << 19;
}

std::uint8_t SocketConfigFor04Eb(std::uint16_t chipId)
{
    switch (chipId) {
    case 0x7302:
    case 0x8203:
    case 0x8214:
    case 0x8209:
    case 0x8255:
    case 0x8257:
    case 0x7372: return 0xB9;
    case 0x7318:
    case 0x7319:
    case 0x6583:
    case 0x6586:
    case 0x8238:
    case 0x8241:
    case 0x6593:
    case 0x6597:
    case 0x6541:
    case 0x6542:
    case 0x6549: return 0x85;
    case 0x6592: return 0xBA;
    default: return 0; // no known setting for other chips: leave the socket lines unconfigured
    }
}

} // namespace

namespace vnt::boards {

// Copies one display line of at most 16 characters from `text` into `line` through `map`, skips the
// rest of the line and one or two line-end characters; returns where the next line starts.
const char* CopyDisplayLine(const char* text, std::uint8_t* line, std::uint8_t (*map)(char))
{
    // Counts stored characters only, so a long line is cut at 16 instead of running into the next
    // one. Nothing is padded or terminated here: the caller fills the line with blanks first.
    int n = 0;
    while (*text && *text != '\n' && *text != '\r') {
        if (n < 16)
            line[n++] = map(*text);
        ++text;
    }
    // Taking up to two line-end characters makes CR LF one line end. At the end of the text the
    // pointer stays on the terminator, so a further call yields an empty line.
    if (*text == '\n' || *text == '\r')
        ++text;
    if (*text == '\n' || *text == '\r')
        ++text;
    return text;
}

} // namespace vnt::boards

using vnt::boards::CopyDisplayLine;

CVantrel04Eb::CVantrel04Eb(const CKoralEbInfo& info, std::unique_ptr<vnt::usb::UsbDevice> device)
    : CKoralEb(info, std::move(device))
{
}

CVantrel04Eb::~CVantrel04Eb()
{
    ClosePipes();
    m_info.configured = 0;
}

void CVantrel04Eb::Init04(std::uint8_t socketConfig)
{
    // A board in use gets neither a configuration change nor bus traffic.
    if (m_inUse)
        return;
    SelectConfiguration(false, false);
    // Must precede InitSockets, because SelectSocket sends these bytes.
    std::memset(m_socketConfig, socketConfig, sizeof m_socketConfig);
    InitSockets();
    m_spiSpeed = 0;
}

CVantrel04EbUsb::CVantrel04EbUsb(const CKoralEbInfo& info, std::unique_ptr<vnt::usb::UsbDevice> device)
    : CVantrel04Eb(info, std::move(device))
{
    Init04(SocketConfigFor04Eb(m_info.chipId));
}

CVantrel04DdUsb::CVantrel04DdUsb(const CKoralEbInfo& info, std::unique_ptr<vnt::usb::UsbDevice> device)
    : CVantrel04Dd(info, std::move(device))
{
    Init04(0xB9);
}

CQx6583DbUsb::CQx6583DbUsb(const CKoralEbInfo& info, std::unique_ptr<vnt::usb::UsbDevice> device)
    : CQx6583Db(info, std::move(device))
{
    Init04(0xB9);
}

// Nulling the members makes the next Get call open a new pipe instead of handing out a closed one.
void CVantrel04Eb::ClosePipes()
{
    for (CKoralPipe** p : {&m_pBulkOut, &m_pBulkIn, &m_pInPipe}) {
        ClosePipe(*p);
        *p = nullptr;
    }
}

int CVantrel04Eb::RestartEb(std::uint16_t arg)
{
    return VendorRequestOut(KORAL_REQ_RESTART, arg, 2000, 0, nullptr);
}

// The board keeps ownership of the pipes; those returned here are closed by the next GetInPipe or
// ClosePipes.
void CVantrel04Eb::GetBulkPipes(CKoralPipe** out, CKoralPipe** in)
{
    // Endpoint 0x82 also serves m_pInPipe, so that one is closed before the bulk input is opened.
    ClosePipe(m_pInPipe);
    m_pInPipe = nullptr;
    if (!m_pBulkOut)
        m_pBulkOut = OpenPipe(0x02, 0);
    if (!m_pBulkIn)
        m_pBulkIn = OpenPipe(0x82, 0);
    if (out)
        *out = m_pBulkOut;
    if (in)
        *in = m_pBulkIn;
}

void CVantrel04Eb::GetInPipe(CKoralPipe** in)
{
    ClosePipe(m_pBulkOut);
    ClosePipe(m_pBulkIn);
    m_pBulkOut = m_pBulkIn = nullptr;
    if (!m_pInPipe)
        m_pInPipe = OpenPipe(0x82, 0);
    if (in)
        *in = m_pInPipe;
}

// This board has no auxiliary pair; callers get null and the open pipes stay as they are.
void CVantrel04Eb::GetAuxPipes(CKoralPipe** out, CKoralPipe** in)
{
    if (out)
        *out = nullptr;
    if (in)
        *in = nullptr;
}

// Bit 3 of byte 2 follows the level directly, without inversion.
int CVantrel04Eb::SetResetPin(int level)
{
    const std::uint8_t levels[4] = {0, 0, static_cast<std::uint8_t>(level ? 0x08 : 0), 0};
    const std::uint8_t mask[4] = {0, 0, 0x08, 0};
    return SetPins(levels, mask);
}

int CVantrel04Eb::SetVregEnPin(int level)
{
    const std::uint8_t levels[4] = {static_cast<std::uint8_t>(level ? 0x40 : 0), 0, 0, 0};
    const std::uint8_t mask[4] = {0x40, 0, 0, 0};
    return SetPins(levels, mask);
}

int CVantrel04Eb::SetDisplayText(const char* text)
{
    std::uint8_t buffer[32];
    // Lines are not padded later, so short lines, a missing second line and null text all show as
    // blanks.
    std::memset(buffer, kBlank04, sizeof buffer);
    if (text) {
        text = CopyDisplayLine(text, buffer, DisplayCode);
        CopyDisplayLine(text, buffer + 16, DisplayCode);
    }
    return VendorRequestOut(KORAL_REQ_BOARD_WRITE, KORAL_C8_DISPLAY, 1, sizeof buffer, buffer);
}

void CVantrel04Eb::BusWrite(const std::uint8_t* items, std::uint32_t length)
{
    VendorRequestOut(KORAL_REQ_BOARD_WRITE, KORAL_C8_BUS, 0, length, items);
}

bool CVantrel04Eb::BusRead(const std::uint8_t* items, std::uint32_t length, std::uint8_t reply[7])
{
    BusWrite(items, length);
    for (int poll = 0; poll < kBusPollLimit; ++poll) {
        std::memset(reply, 0, 7);
        reply[0] = 0xFF; // stays "busy" when the request brings nothing
        std::uint32_t n = 6;
        const int rc = VendorRequestIn(KORAL_REQ_BUS_STATE, KORAL_C8_BUS, 0, &n, reply);
        // A vanished device ends the wait at once; other errors are retried up to kBusPollLimit.
        if (rc == static_cast<int>(vnt::usb::kErrDeviceGone))
            break;
        if (rc == 0 && n >= 1 && reply[0] == 0)
            return true;
    }
    // Leaves no 0xFF or partial answer behind for the caller.
    std::memset(reply, 0, 7);
    return false;
}

void CVantrel04Eb::SetIoDirection(std::uint16_t directions)
{
    // Directions are sent inverted and low byte first: 0x00FF goes out as 0x00, 0xFF.
    const std::uint16_t v = static_cast<std::uint16_t>(~directions);
    const std::uint8_t items[] = {4, kExpanderIo, 6, static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                  0};
    BusWrite(items, sizeof items);
}

void CVantrel04Eb::SetIoOutputs(std::uint16_t outputs)
{
    const std::uint8_t items[] = {
        4, kExpanderIo, 2, static_cast<std::uint8_t>(outputs), static_cast<std::uint8_t>(outputs >> 8), 0};
    BusWrite(items, sizeof items);
}

std::uint16_t CVantrel04Eb::GetIoInputs()
{
    // Two items: the first writes index 0, the second reads, marked by the low address bit. A
    // failed read returns 0, the same as all inputs low.
    const std::uint8_t items[] = {2, kExpanderIo, 0, 3, kExpanderIo | 1, 0, 0, 0};
    std::uint8_t reply[7];
    if (!BusRead(items, sizeof items, reply))
        return 0;
    return static_cast<std::uint16_t>(reply[5] | reply[6] << 8);
}

void CVantrel04Eb::SelectSocket(int socket)
{
    // Selecting the current socket again sends nothing.
    if (socket < 1 || socket > 6 || static_cast<std::uint32_t>(socket) == m_socket)
        return;
    // The select byte is the socket number with bit 3 set, so socket 3 gives 0x0B.
    const std::uint8_t items[] = {4,
                                  kExpanderSockets,
                                  2,
                                  m_socketConfig[socket - 1],
                                  static_cast<std::uint8_t>((socket & 7) | 8),
                                  4,
                                  kExpanderSockets,
                                  6,
                                  0,
                                  0,
                                  0};
    BusWrite(items, sizeof items);
    m_socket = static_cast<std::uint32_t>(socket);
}

void CVantrel04Eb::SetSocketConfig(std::uint8_t config)
{
    const std::uint8_t items[] = {3, kExpanderSockets, 6, static_cast<std::uint8_t>(~config), 0};
    BusWrite(items, sizeof items);
    // Kept uninverted, so that SelectSocket restores it when this socket is chosen again later.
    if (m_socket >= 1 && m_socket <= 6)
        m_socketConfig[m_socket - 1] = config;
}

void CVantrel04Eb::SetSocketPinDirections(std::uint32_t directions)
{
    // Both port bytes are inverted: 0x10200 goes out as 0xFF, 0xF6.
    const std::uint8_t items[] = {4,
                                  kSocketAddress[m_socket <= 6 ? m_socket : 0],
                                  6,
                                  static_cast<std::uint8_t>(~PortA(directions)),
                                  static_cast<std::uint8_t>(~PortB(directions)),
                                  0};
    BusWrite(items, sizeof items);
}

void CVantrel04Eb::SetSocketPins(std::uint32_t pins)
{
    // Writes both ports whole, so the caller passes the levels of all pins, not just the changed
    // one.
    const std::uint8_t items[] = {4, kSocketAddress[m_socket <= 6 ? m_socket : 0], 2, PortA(pins), PortB(pins), 0};
    BusWrite(items, sizeof items);
}

std::uint32_t CVantrel04Eb::GetSocketPins()
{
    const std::uint8_t address = kSocketAddress[m_socket <= 6 ? m_socket : 0];
    const std::uint8_t items[] = {2, address, 0, 3, static_cast<std::uint8_t>(address | 1), 0, 0, 0};
    std::uint8_t reply[7];
    if (!BusRead(items, sizeof items, reply))
        return 0;
    return PinWord(reply[5], reply[6]);
}

void CVantrel04Eb::InitSockets()
{
    // Forgets the current socket; otherwise SelectSocket could skip it and leave its configuration
    // unsent.
    m_socket = 0;
    for (int s = 1; s <= 6; ++s) {
        SelectSocket(s);
        // Levels go first, so that a pin switched to output starts from 0.
        SetSocketPins(0);
        SetSocketPinDirections(0x10200);
    }
    SelectSocket(1);
}
