#include "boards/debug/koraldebugif.h"

int CKoralDebugIf::ProgramFlash(CHexImage*, ProgressFunc, BOOL) { return DBGERR_COMM_FAILURE; }
int CKoralDebugIf::ProgramFlash(const char*, ProgressFunc, BOOL) { return DBGERR_COMM_FAILURE; }
int CKoralDebugIf::VerifyFlash(CHexImage*, ProgressFunc) { return DBGERR_COMM_FAILURE; }
int CKoralDebugIf::VerifyFlash(const char*, ProgressFunc) { return DBGERR_HEX_FILE_READ; }
int CKoralDebugIf::ReadFlash(CHexImage*, ProgressFunc) { return DBGERR_COMM_FAILURE; }
int CKoralDebugIf::ReadFlash(const char*, ProgressFunc) { return DBGERR_COMM_FAILURE; }
std::uint16_t CKoralDebugIf::CalcCodePageCrc(const std::uint8_t*) { return 0; }
