/*
 * Turns the text typed into the command panel into checked bytes and builds the messages around
 * its strobes and writes. Typed data passes through FirstLine and then ParseHexBytes, and both the
 * FIFO and the PATABLE path refuse a count of zero or one above their limit before the caller
 * receives any byte. The strobe table ties a button to its command byte and to the question that
 * PollingQuestionText words. Apart from the constant tables nothing is kept between calls, so the
 * functions need no particular order.
 */
#include "plugins/subghz/ui/commandpanel/commandpanellogic.h"

#include "framework/regdesc/regdesc.h"

namespace vnt::commandpanel {

// clang-format off
const std::array<StrobeButton, 14> kStrobeButtons{{
    {6064, "S&RES", 0x30, "Reset chip.", PollingQuestion::None},
    {6066, "S&XOFF", 0x32, "Turn off crystal oscillator.", PollingQuestion::Sxoff},
    {6067, "S&FSTXON", 0x31,
     "Enable and calibrate frequency synthesizer (if uncalibrated), go from\r\nRX / TX to a wait state where only the "
     "synthesizer is running if in\r\nRX / TX (for quick RX/TX turnaround).",
     PollingQuestion::None},
    {6068, "S&CAL", 0x33, "Calibrate frequency synthesizer and turn it off. (Enables quick starts).",
     PollingQuestion::None},
    {6057, "S&RX", 0x34, "Enable RX. Perform FS calibration first if necessary.", PollingQuestion::None},
    {6069, "S&TX", 0x35,
     "Enable TX. Perform FS calibration first if necessary.\r\nIf in RX state and CCA is enabled, only go to TX if "
     "channel is clear.",
     PollingQuestion::None},
    {6070, "S&IDLE", 0x36,
     "Exit RX/TX, turn off frequency synthesizer and exit\r\nWake-On-Radio mode if applicable.", PollingQuestion::None},
    {6157, "S&AFC", 0x37, "Perform AFC adjustment of the frequency synthesizer as outlined in section 22.1.",
     PollingQuestion::None},
    {6039, "S&WOR", 0x38, "Start automatic RX polling sequence (Wake-on-Radio) as described in section 27.5.",
     PollingQuestion::Swor},
    {6043, "S&PWD", 0x39, "Enter power down mode when CSn goes high.", PollingQuestion::Spwd},
    {6050, "&SFRX", 0x3A, "Flush the RX FIFO buffer.", PollingQuestion::None},
    {6053, "SFT&X", 0x3B, "Flush the TX FIFO buffer.", PollingQuestion::None},
    {6055, "SW&ORRST", 0x3C, "Reset real time clock.", PollingQuestion::None},
    {6075, "S&NOP", 0x3D, "No operation.\r\nMay be used to pad strobe commands to two bytes for simpler software.",
     PollingQuestion::None},
}};

// Rows of 7, with the RX FIFO read and the read-back after a question both on. The remaining
// fields keep their header defaults, so no strobe arms a receive buffer.
const CommandPanelDescription kReferenceCommandPanel{kStrobeButtons, 7, true, true};
// clang-format on

std::string PollingQuestionText(PollingQuestion q)
{
    const char* strobe = nullptr;
    // This wording serves both SWOR and SPWD; only SXOFF replaces it.
    const char* second = "Otherwise the chip will exit power down state upon SPI access.";
    switch (q) {
    // None has to return here because strobe is still null, and appending a null pointer to a
    // std::string is undefined. A new enumerator needs its own case for the same reason.
    case PollingQuestion::None: return {};
    case PollingQuestion::Sxoff:
        strobe = "SXOFF";
        second = "Otherwise the xosc will restart upon SPI access.";
        break;
    case PollingQuestion::Swor: strobe = "SWOR"; break;
    case PollingQuestion::Spwd: strobe = "SPWD"; break;
    }
    return std::string("Achieving the real intention of ") + strobe + " implies status polling turned off!\n" + second +
           "\n\nDo you want Vantrel Studio to automatically turn off status polling?\n\n(Choose [Settings]->[Polling "
           "interval]->[100 milli...] to resume polling).";
}

std::string_view FirstLine(std::string_view text)
{
    // Either character ends the line, so "12 34\r\nAB" gives "12 34". The result is a view into
    // the caller's text and is valid only as long as that text.
    const auto end = text.find_first_of("\r\n");
    return end == std::string_view::npos ? text : text.substr(0, end);
}

std::vector<std::uint8_t> TxFifoBytes(std::string_view text, bool insertLength)
{
    // One byte more than the FIFO, so that a parse filling all 64 bytes still fits behind the
    // length byte.
    std::uint8_t buffer[1 + kFifoSize] = {};
    std::uint8_t* data = insertLength ? buffer + 1 : buffer;
    const int count = ParseHexBytes(FirstLine(text), data, kFifoSize);
    // 64 typed bytes are refused even without a length byte; the limit does not depend on
    // insertLength.
    if (count <= 0 || count > kMaxTxBytes)
        return {};
    if (insertLength)
        buffer[0] = static_cast<std::uint8_t>(count);
    // "01 02 03" with insertLength gives count 3 and total 4: 03 01 02 03.
    const std::size_t total = static_cast<std::size_t>(count) + (insertLength ? 1 : 0);
    return std::vector<std::uint8_t>(buffer, buffer + total);
}

int TxByteCount(std::string_view text)
{
    // With no buffer and a capacity of 0 the parser only counts.
    return ParseHexBytes(FirstLine(text), nullptr, 0);
}

bool IsValidLengthText(std::string_view text)
{
    long value = 0;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    const std::size_t digits = i;
    // The value test stops long input before it can overflow: "99999" ends at 99, which is above
    // 64 and fails the range check below.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && value <= kFifoSize)
        value = value * 10 + (text[i++] - '0');
    // Needing at least one digit refuses empty text and a leading sign.
    return i > digits && value >= 1 && value <= kMaxTxBytes;
}

bool PaTableBytes(std::string_view text, std::uint8_t out[kPaTableSize])
{
    // Parsed into a local table first, so a refused text leaves out untouched. On success all 8
    // bytes are replaced: "C0" gives C0 and seven zeros.
    std::uint8_t table[kPaTableSize] = {};
    const int count = ParseHexBytes(FirstLine(text), table, kPaTableSize);
    if (count <= 0 || count > kPaTableSize)
        return false;
    for (int i = 0; i < kPaTableSize; ++i)
        out[i] = table[i];
    return true;
}

std::uint32_t RxReadCount(std::uint32_t rxBytes)
{
    // With bit 7 set, 0x85 is 133 and is cut to 64, while 10 stays 10.
    return rxBytes < static_cast<std::uint32_t>(kFifoSize) ? rxBytes : kFifoSize;
}

std::string WrittenInfo(const char* what, const std::uint8_t* bytes, std::size_t count)
{
    return std::string("Written to ") + what + ":\r\n\r\n" + FormatHexBytes(bytes, count) +
           "\r\n\r\nPress mouse button to remove info.";
}

std::string CommandText(std::string_view buttonText)
{
    std::string text(buttonText);
    // "S&RES" becomes "SRES", the name without its keyboard mnemonic.
    const auto amp = text.find('&');
    if (amp != std::string::npos)
        text.erase(amp, 1);
    return text;
}

} // namespace vnt::commandpanel
