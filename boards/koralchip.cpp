#include "boards/koralchip.h"

#include "boards/koraleb.h"

CKoralChip::~CKoralChip()
{
    delete m_pPacketInPipe;
    delete m_pPacketOutPipe;
    delete m_pPerInPipe;
}

// Stands until the chip classes are built in; their factory replaces this one.
__attribute__((weak)) CKoralChip* KoralCreateChip(std::uint16_t, CKoralEb*)
{
    return nullptr;
}
