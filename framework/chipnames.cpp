/*
 * Turns a numeric chip id into display text, short or long, by searching a constant table from
 * front to back. Every path returns a string literal, so the caller gets a non-null pointer that
 * stays valid for the whole run and must not be freed. The table is never written, so concurrent
 * calls need no lock.
 */
#include "framework/chipnames.h"

#include <array>

namespace {

struct ChipName {
    // Hex digits mostly match the name, but 0x8209 maps to "QX8203E", so a name can't be formatted
    // from the id.
    std::uint32_t id;
    const char* shortName;
    const char* longName;
};

// The size must follow the rows: an extra row fails to compile, while a missing one leaves an
// entry with id 0 and null names.
constexpr std::array<ChipName, 22> kChips{{
    {0x6541, "QX6541", "Brelund QX6541 8051 MCU / QX6592 2.4 GHz IEEE 802.15.4 RF Transceiver"},
    {0x6542, "QX6542", "Brelund QX6542 8051 MCU / 2.4 GHz Bluetooth Low Energy RF Transceiver"},
    {0x6546, "QX6546", "Brelund QX6546 1 Mbps 2.4 GHz RF Transceiver"},
    {0x6549, "QX6549", "Brelund QX6549 8051 MCU / 2.4 GHz Bluetooth Low Energy RF Transceiver"},
    {0x6559, "QX6559", "Brelund QX6559 2.4 GHz IEEE 802.15.4 RF Transceiver"},
    {0x6583, "QX6583", "Brelund QX6583 8051 MCU / QX6559 2.4 GHz IEEE 802.15.4 RF Transceiver"},
    {0x6586, "QX6586", "Brelund QX6586 8051 MCU / QX6559 2.4 GHz IEEE 802.15.4 RF Transceiver / Location Engine"},
    {0x6592, "QX6592", "Brelund QX6592 2.4 GHz IEEE 802.15.4 RF Transceiver"},
    {0x6593, "QX6593", "Brelund QX6593 8051 MCU / QX6592 2.4 GHz IEEE 802.15.4 RF Transceiver"},
    {0x6597, "QX6597",
     "Brelund QX6597 8051 MCU / QX6592 2.4 GHz IEEE 802.15.4 RF Transceiver / Full-Speed USB Controller"},
    {0x7302, "QX7302", "Brelund QX7302 general 2.4 GHz RF Transceiver"},
    {0x7306, "QX7306", "Brelund QX7306 2.4 GHz Vantrel Transceiver for Wireless Digital Audio Systems"},
    {0x7318, "QX7318", "Brelund QX7318 8051 MCU / general 2.4 GHz RF Transceiver"},
    {0x7319, "QX7319", "Brelund QX7319 8051 MCU / general 2.4 GHz RF Transceiver / Full-Speed USB Controller"},
    {0x7372, "QX7372", "Brelund QX7372 general 2.4 GHz RF Transmitter"},
    {0x8203, "QX8203", "Brelund QX8203 general 300 MHz - 1 GHz GHz RF Transceiver"},
    {0x8209, "QX8203E", "Brelund QX8203E general 465 MHz - 510 MHz and 950 MHz - 960 MHz RF Transceiver"},
    {0x8214, "QX8214", "Brelund QX8214 general 300 MHz - 1 GHz GHz RF Transceiver"},
    {0x8238, "QX8238", "Brelund QX8238 8051 MCU / general 300 MHz - 1 GHz GHz RF Transceiver"},
    {0x8241, "QX8241",
     "Brelund QX8241 8051 MCU / general 300 MHz - 1 GHz GHz RF Transceiver / Full-Speed USB Controller"},
    {0x8255, "QX8255", "Brelund QX8255 general 300 MHz - 1 GHz GHz RF Transmitter"},
    {0x8257, "QX8257", "Brelund QX8257 general 280 MHz - 1 GHz GHz RF Transmitter"},
}};

} // namespace

const char* GetChipName(std::uint32_t chipId, bool longText)
{
    // Tested before the search, so id 0 never reaches the table.
    if (chipId == 0)
        return "No chip";
    // The first match wins, so a duplicate id further down would never be returned.
    for (const ChipName& c : kChips)
        if (c.id == chipId)
            return longText ? c.longName : c.shortName;
    return "Unknown Chip";
}
