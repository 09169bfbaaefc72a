#include <cstdlib>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/fileio.h"
#include "sim/ezusb/ezusbboard.h"
#include "sim/pport/simpport.h"
#include "sim/probe/simprobe.h"
#include "sim/simbus.h"

namespace vnt::sim {
namespace {

bool Family04(std::uint16_t type)
{
    return type == 0x7302 || type == 0x0004 || type == 0x6583;
}

SimBoardConfig Board(std::uint16_t type, std::uint16_t chip, std::uint16_t did)
{
    SimBoardConfig c;
    c.boardType = type;
    c.chipId = chip;
    c.deviceId = did;
    c.fwId = Family04(type) ? 0x0400 : 0x0500;
    c.fwRev = 1;
    return c;
}

// The chip a board of a type carries unless the kit says otherwise.
std::uint16_t DefaultChip(std::uint16_t type)
{
    switch (type) {
    case 0x0004: return 0x8203;
    case 0x0005: return 0x6593;
    case 0x1005: return 0x7318;
    default: return type;
    }
}

} // namespace

bool ParseKit(const std::string& text, std::vector<SimBoardConfig>* out)
{
    out->clear();
    if (text == "demo") {
        std::uint16_t did = 1;
        for (std::uint16_t type : {0x7302, 0x0004, 0x6583, 0x0005, 0x1005, 0x6597, 0x7319, 0x8241})
            out->push_back(Board(type, DefaultChip(type), did++));
        // The other chips of three boards' families.
        out->push_back(Board(0x6583, 0x6586, did++));
        out->push_back(Board(0x0005, 0x6592, did++));
        out->push_back(Board(0x7302, 0x7372, did++));
        return true;
    }
    std::string_view rest(text);
    std::uint16_t did = 1;
    bool any = false;
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        std::string_view entry = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        any = true;
        // EZ-USB boards are not on the USB bus of the board access library (ParseEzUsbKit), nor
        // are the probes behind the debug probe library (ParseProbeKit) or the parallel ports
        // (ParsePportKit).
        if (IsEzUsbKitEntry(entry) || IsProbeKitEntry(std::string(entry)) || IsPportKitEntry(entry))
            continue;
        auto cut = [&entry](char mark) -> std::optional<std::string_view> {
            const auto at = entry.find(mark);
            if (at == std::string_view::npos)
                return std::nullopt;
            std::string_view value = entry.substr(at + 1);
            entry = entry.substr(0, at);
            return value;
        };
        // Marks are taken from the back: TYPE/CHIP#DID@FWREV.
        const auto fwRev = cut('@');
        const auto devId = cut('#');
        const auto chip = cut('/');
        const auto type = vnt::io::ParseHex16(entry);
        if (!type)
            return false;
        SimBoardConfig c = Board(*type, DefaultChip(*type), did);
        if (chip) {
            const auto v = vnt::io::ParseHex16(*chip);
            if (!v)
                return false;
            c.chipId = *v;
        }
        if (devId) {
            const auto v = vnt::io::ParseHex16(*devId);
            if (!v)
                return false;
            c.deviceId = *v;
        }
        if (fwRev) {
            const auto v = vnt::io::ParseHex16(*fwRev);
            if (!v)
                return false;
            c.fwRev = *v;
        }
        did = static_cast<std::uint16_t>(c.deviceId + 1);
        out->push_back(c);
    }
    return any;
}

bool InstallFromEnvironment()
{
    static std::once_flag once;
    static bool installed = false;
    std::call_once(once, [] {
        const char* kit = std::getenv("VANTREL_SIM");
        if (!kit || !*kit)
            return;
        std::vector<SimBoardConfig> boards;
        std::vector<SimEzUsbBoardConfig> ezBoards;
        if (!ParseKit(kit, &boards) || !ParseEzUsbKit(kit, &ezBoards))
            return;
        for (const auto& c : boards) {
            // An update brings a kit board up to the firmware its type ships with (the shipped
            // images carry the same identity), so the studio stops offering it again.
            const SimBoardConfig current = Board(c.boardType, c.chipId, c.deviceId);
            auto board = SimBus::Instance().Add(c);
            board->SetFirmwareAfterUpdate(current.fwId, current.fwRev);
            board->SetTransferTime(kKitTransferTime);
        }
        for (const auto& c : ezBoards)
            SimEzUsbBus::Instance().Add(c)->SetTransferTime(kKitTransferTime);
        UseSimulator(true);
        installed = true;
    });
    return installed;
}

} // namespace vnt::sim
