/*
 * Turns a chip id into a new chip object for a board: KoralCreateChip searches a constant table
 * and calls the matching entry's maker, a Make instance that passes the board to the constructor.
 * Some ids share a class, such as 0x8203 and 0x8214, so the object's type alone does not identify
 * the chip.
 */
#include <array>

#include "boards/chips/qx6546chip.h"
#include "boards/chips/qx6592chip.h"
#include "boards/chips/qx7302chip.h"
#include "boards/cmdset/qx7306chip.h"
#include "boards/koralchip.h"
#include "boards/soc/socv1chips.h"
#include "boards/soc/socv2chips.h"

namespace {

// Gives every constructor the same function signature, so the table can store it as a plain
// pointer.
template <class Chip>
CKoralChip* Make(CKoralEb* board)
{
    return new Chip(board);
}

struct ChipClass {
    std::uint16_t chipId;
    CKoralChip* (*make)(CKoralEb*);
};

// Chip ids with a chip class. Every other id (0x6559 among them) has none.
constexpr std::array<ChipClass, 21> kChipClasses = {{
    {0x7302, Make<CQx7302Chip>}, {0x7372, Make<CQx7372Chip>}, {0x8255, Make<CQx8255Chip>}, {0x8257, Make<CQx8257Chip>},
    {0x8203, Make<CQx8203Chip>}, {0x8214, Make<CQx8203Chip>}, {0x8209, Make<CQx8203Chip>}, {0x6546, Make<CQx6546Chip>},
    {0x6592, Make<CQx6592Chip>}, {0x7306, Make<CQx7306Chip>}, {0x6593, Make<CQx6593Chip>}, {0x6597, Make<CQx6597Chip>},
    {0x6541, Make<CQx6541Chip>}, {0x6542, Make<CQx6542Chip>}, {0x6549, Make<CQx6549Chip>}, {0x7318, Make<CQx7318Chip>},
    {0x7319, Make<CQx7319Chip>}, {0x8238, Make<CQx8238Chip>}, {0x8241, Make<CQx8241Chip>}, {0x6583, Make<CQx6583Chip>},
    {0x6586, Make<CQx6586Chip>},
}};

} // namespace

CKoralChip* KoralCreateChip(std::uint16_t chipId, CKoralEb* board)
{
    for (const auto& c : kChipClasses)
        if (c.chipId == chipId)
            return c.make(board);
    return nullptr;
}
