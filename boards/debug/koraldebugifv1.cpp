#include "boards/debug/koraldebugifv1.h"

std::uint8_t CKoralDebugIfV1::GetHwBrkPointConfig(BOOL enable, int brkpointnum, int bank)
{
    return static_cast<std::uint8_t>(brkpointnum << 3 | (enable != 0) << 2 | bank);
}
int CKoralDebugIfV1::ReadCodeMemory(std::uint16_t, int, int, std::uint8_t*, const std::uint8_t*) { return 0; }
int CKoralDebugIfV1::WriteCodeMemory(std::uint16_t, int, int, const std::uint8_t*, const std::uint8_t*, BOOL, BOOL)
{
    return 0;
}
BOOL CKoralDebugIfV1::ReadCodePageCrc(std::uint16_t, int, std::uint16_t*) { return 0; }
BOOL CKoralDebugIfV1::ReadFlashLockBits(int*, int*, int*) { return 0; }
BOOL CKoralDebugIfV1::ReadFlashLockBits(std::uint8_t*) { return 0; }
BOOL CKoralDebugIfV1::WriteFlashLockBits(int, int, int) { return 0; }
BOOL CKoralDebugIfV1::WriteFlashLockBits(std::uint8_t) { return 0; }
int CKoralDebugIfV1::UpdateFlashWriteTiming() { return DBGERR_COMM_FAILURE; }
BOOL CKoralDebugIfV1::IsEraseDone() { return 0; }
int CKoralDebugIfV1::DecodeCodeBank(std::uint8_t v) { return (v >> 4) & 3; }
std::uint8_t CKoralDebugIfV1::EncodeCodeBank(int bank, std::uint8_t v)
{
    return static_cast<std::uint8_t>((v & 0xCF) | (bank & 3) << 4);
}
std::uint16_t CKoralDebugIfV1::GetIdataXdataAddress(std::uint8_t a) { return static_cast<std::uint16_t>(0xFF00 + a); }
BOOL CKoralDebugIfV1::IsCodeViaXdata(std::uint8_t v) { return (v >> 6) & 1; }
int CKoralDebugIfV1::GetDefaultCodeBank() { return 1; }
std::uint8_t CKoralDebugIfV1::GetSfrAddress(std::uint8_t) { return 0; }
std::uint16_t CKoralDebugIfV1::GetSfrXdataAddress(std::uint8_t id)
{
    return static_cast<std::uint16_t>(0xDF00 + GetSfrAddress(id));
}
