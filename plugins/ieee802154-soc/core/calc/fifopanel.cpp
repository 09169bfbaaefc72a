/*
 * Turns the panel's text into FIFO bytes and checks counts against the FIFO size. The count shown
 * and the bytes written both come from FirstLine and ParseHexBytes, so they read the same part of
 * the text.
 */
#include "plugins/ieee802154-soc/core/calc/fifopanel.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "framework/regdesc/regdesc.h"

namespace vnt::ieee802154soc {

std::string_view FirstLine(std::string_view text)
{
    // "12 34\r\n56" gives "12 34", while "\r\n56" comes back whole.
    const std::size_t end = text.find_first_of("\r\n");
    return end != std::string_view::npos && end > 0 ? text.substr(0, end) : text;
}

int TxFifoByteCount(std::string_view text)
{
    return ParseHexBytes(FirstLine(text), nullptr, 0);
}

std::optional<std::vector<std::uint8_t>> TxFifoBytes(std::string_view text, bool insertLength, int lengthExtra)
{
    // One byte beyond the FIFO: room for the length byte before 128 data bytes.
    std::array<std::uint8_t, kFifoSize + 1> buffer{};
    const std::size_t first = insertLength ? 1 : 0;
    const int n = ParseHexBytes(FirstLine(text), buffer.data() + first, kFifoSize);
    if (n == 0 || n + 1 > kFifoSize)
        return std::nullopt;
    // The data was parsed in from index 1, leaving this slot free. Five bytes with lengthExtra 2
    // give a length byte of 7.
    if (insertLength)
        buffer[0] = static_cast<std::uint8_t>(n + lengthExtra);
    return std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(first) + n);
}

std::string TxFifoWrittenTip(const std::vector<std::uint8_t>& bytes)
{
    return "Written to TX FIFO:\r\n\r\n" + FormatHexBytes(bytes.data(), bytes.size()) +
           "\r\n\r\nPress mouse button to remove info.";
}

int RxFifoReadCount(std::uint32_t rxfifocnt)
{
    return static_cast<int>(std::min<std::uint32_t>(rxfifocnt, kFifoSize));
}

bool LengthTextRejected(std::string_view text)
{
    // atol needs a terminated string, hence the copy. Text without a leading number gives 0 and is
    // rejected.
    const std::string s(text);
    const long n = std::atol(s.c_str());
    return n == 0 || n > kFifoSize;
}

} // namespace vnt::ieee802154soc
