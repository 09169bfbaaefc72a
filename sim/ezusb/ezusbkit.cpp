/*
 * Turns the text of a kit into board configurations, without creating a board. The parser walks
 * the comma-separated list once, passes over entries without the ez prefix and cuts the others
 * from the back: stage, then number, then kind. A table of taken numbers and a running next number
 * link the entries, so their order decides the numbers left out.
 */
#include <charconv>

#include "sim/ezusb/ezusbboard.h"

namespace vnt::sim {

namespace {

bool Hex(std::string_view s, unsigned* out)
{
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        s.remove_prefix(2);
    // Four digits at most keep the value within 0xFFFF, so it fits 16 bits later.
    if (s.empty() || s.size() > 4)
        return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), *out, 16);
    // Trailing characters fail too: 65g6 stops at g, short of the end.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

} // namespace

bool IsEzUsbKitEntry(std::string_view entry)
{
    return entry.substr(0, 2) == "ez";
}

bool ParseEzUsbKit(const std::string& text, std::vector<SimEzUsbBoardConfig>* out)
{
    out->clear();
    if (text == "demo") {
        out->push_back({0, kEzUsbKindQx6546, EzUsbStage::Ready});
        out->push_back({1, kEzUsbKindQx6559, EzUsbStage::Ready});
        return true;
    }
    bool taken[kEzUsbBoardCount] = {};
    int next = 0;
    std::string_view rest(text);
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        std::string_view entry = rest.substr(0, comma);
        // npos + 1 would wrap to 0 and hand out the last entry again.
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        if (!IsEzUsbKitEntry(entry))
            continue;
        entry.remove_prefix(2);
        SimEzUsbBoardConfig c;
        c.number = next;
        if (const auto at = entry.find('@'); at != std::string_view::npos) {
            unsigned stage = 0;
            if (!Hex(entry.substr(at + 1), &stage) || stage > 2)
                return false;
            c.stage = static_cast<EzUsbStage>(stage);
            entry = entry.substr(0, at);
        }
        if (const auto hash = entry.find('#'); hash != std::string_view::npos) {
            unsigned number = 0;
            if (!Hex(entry.substr(hash + 1), &number) || number >= kEzUsbBoardCount)
                return false;
            c.number = static_cast<int>(number);
            entry = entry.substr(0, hash);
        }
        unsigned kind = 0;
        if (!Hex(entry, &kind) || (kind != kEzUsbKindQx6546 && kind != kEzUsbKindQx6559))
            return false;
        c.kind = static_cast<std::uint16_t>(kind);
        // A default number can reach 32: ez6546#1F,ez6559 fails here, before taken is indexed past
        // its end.
        if (c.number >= kEzUsbBoardCount || taken[c.number])
            return false;
        taken[c.number] = true;
        next = c.number + 1;
        out->push_back(c);
    }
    return true;
}

} // namespace vnt::sim
