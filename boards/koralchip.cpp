/*
 * Frees the packet and PER pipes the chip object still holds.
 */
#include "boards/koralchip.h"

#include "boards/koraleb.h"

CKoralChip::~CKoralChip()
{
    delete m_pPacketInPipe;
    delete m_pPacketOutPipe;
    delete m_pPerInPipe;
}
