/*
 * Hands the caller a heap-allocated FakeChip to own, or null.
 */
#include "tests/boards/fakechip.h"

CKoralChip* KoralCreateChip(std::uint16_t chipId, CKoralEb* board)
{
    if (chipId == 0x0001 || chipId == 0x6559)
        return nullptr;
    return new vnt::test::FakeChip(chipId, board);
}
