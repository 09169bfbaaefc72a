#include "boards/debug/koraldebugif.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "boards/koraleb.h"

const char* KoralDebugErrorName(int result)
{
    switch (result) {
    case DBGERR_SUCCESS: return "DBGERR_SUCCESS";
    case DBGERR_COMM_FAILURE: return "DBGERR_COMM_FAILURE";
    case DBGERR_NO_FREE_BREAKPOINTS: return "DBGERR_NO_FREE_BREAKPOINTS";
    case DBGERR_BREAKPOINT_DUPLICATE: return "DBGERR_BREAKPOINT_DUPLICATE";
    case DBGERR_BREAKPOINT_NOT_FOUND: return "DBGERR_BREAKPOINT_NOT_FOUND";
    case DBGERR_HEX_FILE_READ: return "DBGERR_HEX_FILE_READ";
    case DBGERR_VERIFY_MISMATCH: return "DBGERR_VERIFY_MISMATCH";
    case DBGERR_HEX_FILE_WRITE: return "DBGERR_HEX_FILE_WRITE";
    case DBGERR_FLASH_TIMING: return "DBGERR_FLASH_TIMING";
    case DBGERR_RAM_TOO_SMALL: return "DBGERR_RAM_TOO_SMALL";
    case DBGERR_DEBUG_LOCKED: return "DBGERR_DEBUG_LOCKED";
    case DBGERR_INFO_PAGE_LOCKED: return "DBGERR_INFO_PAGE_LOCKED";
    case DBGERR_IMAGE_TOO_LARGE: return "DBGERR_IMAGE_TOO_LARGE";
    case DBGERR_INVALID_ARGUMENT: return "DBGERR_INVALID_ARGUMENT";
    default: return "DBGERR_UNKNOWN";
    }
}

CKoralDebugIf::CKoralDebugIf()
    : m_pBrkPoints(nullptr), m_pTraceFile(nullptr), m_codeBankCount(0), m_pOutPipe(nullptr), m_pInPipe(nullptr),
      m_pPageBuffer(nullptr)
{
}

CKoralDebugIf::~CKoralDebugIf()
{
    if (m_pTraceFile)
        std::fclose(m_pTraceFile);
    delete[] m_pBrkPoints;
    delete[] m_pPageBuffer;
}

void CKoralDebugIf::SetLogFile(const char* path)
{
    if (m_pTraceFile) {
        if (!path) {
            std::fclose(m_pTraceFile);
            m_pTraceFile = nullptr;
        }
        return;
    }
    if (path && *path)
        m_pTraceFile = std::fopen(path, "w");
}

void CKoralDebugIf::Trace(const char* format, ...)
{
    if (!m_pTraceFile)
        return;
    char text[kTraceMax + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::fputs(text, m_pTraceFile);
    std::fputs("\n", m_pTraceFile);
    std::fflush(m_pTraceFile);
}

unsigned CKoralDebugIf::TracePointer(const void* p)
{
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p));
}

bool CKoralDebugIf::Exchange(CKoralDebugBatch& batch, std::uint8_t* reply)
{
    if (!m_pOutPipe)
        return false;
    if (!batch.Send(m_pOutPipe))
        return false;
    return batch.ReceiveReply(reply, m_pInPipe);
}

int CKoralDebugIf::ResolveBank(int bank)
{
    if (m_codeBankCount != 0 && (bank & 0x80))
        return bank & 0x7F;
    return GetDefaultCodeBank();
}

std::uint32_t CKoralDebugIf::FlatAddress(std::uint16_t address, int bank)
{
    if (address < 0x8000)
        return address;
    return static_cast<std::uint32_t>(bank) * 0x8000u + (address & 0x7FFFu);
}

int CKoralDebugIf::SetDebugInterfaceSpeed(BOOL slow)
{
    Trace("SetDebugInterfaceSpeed(slow=%d)", slow != 0);
    CKoralEb* eb = GetEb();
    return eb ? eb->SetDebugSpeed(slow ? 1u : 0u) : -1;
}

void CKoralDebugIf::SetCodeBankCount(int count)
{
    Trace("SetCodeBankCount(count=%d)", count);
    m_codeBankCount = static_cast<std::uint32_t>(count);
}

BOOL CKoralDebugIf::Reset(BOOL resetForDebug)
{
    Trace("Reset(resetForDebug=%d)", resetForDebug);
    CKoralEb* eb = GetEb();
    if (!eb)
        return 0;
    if (eb->VendorRequestOut(KORAL_REQ_DEBUG_RESET, resetForDebug ? 1 : 0, 0, 0, nullptr) != 0)
        return 0;
    if (resetForDebug) {
        eb->GetBulkPipes(&m_pOutPipe, &m_pInPipe);
        eb->SetEbMode(0);
        if (!m_pBrkPoints) {
            const int n = GetHwBrkPointCount();
            m_brkPointCount = n > 0 ? n : 0;
            m_pBrkPoints = new KoralBreakpoint[static_cast<std::size_t>(m_brkPointCount) + 1];
        }
        for (int i = 0; i < m_brkPointCount; ++i)
            m_pBrkPoints[i].enabled = 0;
        if (!m_pPageBuffer) {
            m_pageBufferSize = PageSize();
            m_pPageBuffer = new std::uint8_t[m_pageBufferSize];
            std::memset(m_pPageBuffer, 0xFF, m_pageBufferSize);
        }
    }
    return 1;
}

BOOL CKoralDebugIf::ScanTest()
{
    CKoralDebugBatch batch(kBatchCapacity);
    batch.AddCommand(1, DBGVAR_NONE, 0, 0x08);
    const BOOL ok = Exchange(batch, nullptr);
    Trace("ScanTest() = %d", ok);
    return ok;
}

BOOL CKoralDebugIf::WriteConfig(std::uint8_t config)
{
    if (!m_pOutPipe)
        return 0;
    CKoralDebugBatch batch(kBatchCapacity);
    batch.AddCommand(4, DBGVAR_SCRATCH, DBGCMD_OUTPUT, 0x1D, config);
    const BOOL ok = Exchange(batch, nullptr);
    Trace("WriteConfig(config=0x%02X) = %d", config, ok);
    return ok;
}

BOOL CKoralDebugIf::ReadConfig(std::uint8_t* pConfig)
{
    if (!m_pOutPipe)
        return 0;
    CKoralDebugBatch batch(kBatchCapacity);
    batch.AddCommand(3, DBGVAR_SCRATCH, DBGCMD_OUTPUT | DBGCMD_REPLY | DBGCMD_FLUSH, 0x24);
    std::uint8_t reply[1] = {};
    const BOOL ok = Exchange(batch, reply);
    if (ok && pConfig)
        *pConfig = reply[0];
    Trace("ReadConfig(*pConfig=0x%02X) = %d", pConfig ? *pConfig : 0, ok);
    return ok;
}

BOOL CKoralDebugIf::ReadStatus(std::uint8_t* pStatus)
{
    CKoralDebugBatch batch(kBatchCapacity);
    batch.AddCommand(3, DBGVAR_SCRATCH, DBGCMD_OUTPUT | DBGCMD_REPLY | DBGCMD_FLUSH, 0x34);
    std::uint8_t reply[1] = {};
    const BOOL ok = Exchange(batch, reply);
    if (ok && pStatus)
        *pStatus = reply[0];
    Trace("ReadStatus(*pStatus=0x%02X) = %d", pStatus ? *pStatus : 0, ok);
    return ok;
}

BOOL CKoralDebugIf::StartCpu()
{
    CKoralDebugBatch batch(kBatchCapacity);
    batch.AddCommand(2, DBGVAR_NONE, 0, 0x4C);
    const BOOL ok = Exchange(batch, nullptr);
    Trace("StartCpu() = %d", ok);
    return ok;
}

BOOL CKoralDebugIf::HaltCpu()
{
    {
        CKoralDebugBatch first(kBatchCapacity);
        first.AddCommand(2, DBGVAR_NONE, 0, 0x44);
        (void)Exchange(first, nullptr);
    }
    CKoralDebugBatch batch(kBatchCapacity);
    for (int i = 0; i < 4; ++i)
        batch.AddInstr1(0, DBGCMD_OUTPUT, 0x00);
    batch.AddCommand(2, DBGVAR_NONE, 0, 0x44);
    const BOOL ok = Exchange(batch, nullptr);
    Trace("HaltCpu() = %d", ok);
    return ok;
}

BOOL CKoralDebugIf::ReadChipId(std::uint8_t* pId, std::uint8_t* pRevision)
{
    CKoralDebugBatch batch(kBatchCapacity);
    batch.AddCommand(4, DBGVAR_SCRATCH, DBGCMD_OUTPUT | DBGCMD_REPLY | DBGCMD_WORD | DBGCMD_FLUSH, 0x68);
    std::uint8_t reply[2] = {};
    const BOOL ok = Exchange(batch, reply);
    if (ok) {
        if (pId)
            *pId = reply[0];
        if (pRevision)
            *pRevision = reply[1];
    }
    Trace("ReadChipId(*pId=0x%02X, *pRevision=0x%02X) = %d", pId ? *pId : 0, pRevision ? *pRevision : 0, ok);
    return ok;
}

BOOL CKoralDebugIf::EraseFlash()
{
    (void)UpdateFlashWriteTiming();
    BOOL result = 0;
    CKoralDebugBatch batch(kBatchCapacity);
    batch.AddCommand(3, DBGVAR_SCRATCH, DBGCMD_OUTPUT, 0x14);
    if (Exchange(batch, nullptr)) {
        for (int i = 0; i < 1000; ++i) {
            if (IsEraseDone()) {
                result = 1;
                break;
            }
        }
    }
    Trace("EraseFlash() = %d", result);
    std::uint8_t status = 0;
    if (!ReadStatus(&status))
        status = 0;
    if (status & DBGSTATUS_DEBUG_LOCKED) {
        Trace("EraseFlash() -> need to remove debug interface lock");
        Reset(1);
    }
    return result;
}

int CKoralDebugIf::SendBreakpoint(BOOL enable, int index, int bank, std::uint16_t address)
{
    CKoralDebugBatch batch(kBatchCapacity);
    batch.AddCommand(5, DBGVAR_NONE, 0, 0x3F, GetHwBrkPointConfig(enable, index, bank),
                     static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address & 0xFF));
    return Exchange(batch, nullptr) ? 1 : 0;
}

int CKoralDebugIf::EnableHwBrkPoint(std::uint16_t address, int bank)
{
    const int b = ResolveBank(bank);
    int candidate = -1;
    int result = DBGERR_SUCCESS;
    for (int i = 0; m_pBrkPoints && i < m_brkPointCount; ++i) {
        const KoralBreakpoint& e = m_pBrkPoints[i];
        if (e.enabled) {
            if (e.address == address && e.bank == static_cast<std::uint32_t>(b)) {
                Trace("EnableHwBrkPoint(address=0x%04X, bank=%d, brkpointnum=%d) = %s", address, b, i,
                      KoralDebugErrorName(DBGERR_BREAKPOINT_DUPLICATE));
                return DBGERR_BREAKPOINT_DUPLICATE;
            }
        } else {
            candidate = i;
        }
    }
    if (candidate < 0) {
        result = DBGERR_NO_FREE_BREAKPOINTS;
    } else if (!SendBreakpoint(1, candidate, b, address)) {
        result = DBGERR_COMM_FAILURE;
    } else {
        m_pBrkPoints[candidate] = {address, static_cast<std::uint32_t>(b), 1};
    }
    Trace("EnableHwBrkPoint(address=0x%04X, bank=%d, brkpointnum=%d) = %s", address, b, candidate,
          KoralDebugErrorName(result));
    return result;
}

int CKoralDebugIf::DisableHwBrkPoint(std::uint16_t address, int bank)
{
    const int b = ResolveBank(bank);
    int found = -1;
    for (int i = 0; m_pBrkPoints && i < m_brkPointCount; ++i) {
        const KoralBreakpoint& e = m_pBrkPoints[i];
        if (e.enabled && e.address == address && e.bank == static_cast<std::uint32_t>(b)) {
            found = i;
            break;
        }
    }
    int result = DBGERR_SUCCESS;
    if (found < 0)
        result = DBGERR_BREAKPOINT_NOT_FOUND;
    else if (!SendBreakpoint(0, found, b, address))
        result = DBGERR_COMM_FAILURE;
    else
        m_pBrkPoints[found].enabled = 0;
    Trace("DisableHwBrkPoint(address=0x%04X, bank=0x%02X, brkpointnum=%d) = %s", address, b, found,
          KoralDebugErrorName(result));
    return result;
}

BOOL CKoralDebugIf::DisableAllHwBrkPoints()
{
    BOOL result = 1;
    for (int i = 0; m_pBrkPoints && i < m_brkPointCount; ++i) {
        if (!m_pBrkPoints[i].enabled)
            continue;
        if (!SendBreakpoint(0, i, 0, 0)) {
            result = 0;
            break;
        }
        m_pBrkPoints[i].enabled = 0;
    }
    Trace("DisableAllHwBrkPoints() = %d", result);
    return result;
}

BOOL CKoralDebugIf::SingleStep(std::uint16_t* pProgCounter, int* pBank, std::uint8_t* pStatus)
{
    CKoralDebugBatch batch(kBatchCapacity);
    batch.AddCommand(3, 0, DBGCMD_OUTPUT, 0x5C);
    batch.AddInstr1(0, DBGCMD_OUTPUT, 0x00);
    batch.AddCommand(4, DBGVAR_SCRATCH, DBGCMD_OUTPUT | DBGCMD_REPLY | DBGCMD_WORD, 0x28);
    batch.AddCommand(3, DBGVAR_SCRATCH, DBGCMD_OUTPUT | DBGCMD_REPLY, 0x34);
    if (m_codeBankCount != 0)
        batch.AddInstr2(DBGVAR_SCRATCH, DBGCMD_OUTPUT | DBGCMD_REPLY, 0xE5, GetSfrAddress(DBGSFR_CODE_BANK));
    batch.AddInstr2(0, DBGCMD_FLUSH, 0x74, 0);
    std::uint8_t reply[4] = {};
    const BOOL ok = Exchange(batch, reply);
    if (ok) {
        if (pProgCounter)
            *pProgCounter = static_cast<std::uint16_t>(reply[0] << 8 | reply[1]);
        if (pStatus)
            *pStatus = reply[2];
        if (pBank)
            *pBank = m_codeBankCount != 0 ? DecodeCodeBank(reply[3]) : GetDefaultCodeBank();
    }
    Trace("SingleStep(*pProgCounter=0x%04X, *pBank=%d, *pStatus=0x%02X) = %d", pProgCounter ? *pProgCounter : 0,
          pBank ? *pBank : 0, pStatus ? *pStatus : 0, ok);
    return ok;
}

BOOL CKoralDebugIf::ReadProgCounter(std::uint16_t* pProgCounter, int* pBank)
{
    CKoralDebugBatch batch(kBatchCapacity);
    if (m_codeBankCount != 0) {
        batch.AddCommand(4, DBGVAR_SCRATCH, DBGCMD_OUTPUT | DBGCMD_REPLY | DBGCMD_WORD, 0x28);
        batch.AddInstr1(0, DBGCMD_OUTPUT, 0x00);
        batch.AddInstr2(DBGVAR_SCRATCH, DBGCMD_OUTPUT | DBGCMD_REPLY, 0xE5, GetSfrAddress(DBGSFR_CODE_BANK));
        batch.AddInstr2(0, DBGCMD_FLUSH, 0x74, 0);
    } else {
        batch.AddCommand(4, DBGVAR_SCRATCH, DBGCMD_OUTPUT | DBGCMD_REPLY | DBGCMD_WORD | DBGCMD_FLUSH, 0x28);
    }
    std::uint8_t reply[3] = {};
    const BOOL ok = Exchange(batch, reply);
    if (ok) {
        if (pProgCounter)
            *pProgCounter = static_cast<std::uint16_t>(reply[0] << 8 | reply[1]);
        if (pBank)
            *pBank = m_codeBankCount != 0 ? DecodeCodeBank(reply[2]) : GetDefaultCodeBank();
    }
    Trace("ReadProgCounter(*pProgCounter=0x%04X, *pBank=%d) = %d", pProgCounter ? *pProgCounter : 0, pBank ? *pBank : 0,
          ok);
    return ok;
}

BOOL CKoralDebugIf::WriteProgCounter(std::uint16_t progCounter, int bank)
{
    CKoralDebugBatch batch(kBatchCapacity);
    int traced = bank;
    if (m_codeBankCount != 0 && (bank & 0x80)) {
        const std::uint8_t reg = GetSfrAddress(DBGSFR_CODE_BANK);
        std::uint8_t value = 0;
        (void)ReadSfrMemory(reg, 1, &value, nullptr, 1);
        batch.AddInstr3(DBGVAR_NONE, 0, 0x75, reg, EncodeCodeBank(bank & 0x7F, value));
        traced = bank & 0x7F;
    }
    batch.AddInstr3(DBGVAR_NONE, 0, 0x02, static_cast<std::uint8_t>(progCounter >> 8),
                    static_cast<std::uint8_t>(progCounter & 0xFF));
    const BOOL ok = Exchange(batch, nullptr);
    Trace("WriteProgCounter(progCounter=0x%04X, bank=%d) = %d", progCounter, traced, ok);
    return ok;
}

BOOL CKoralDebugIf::ReadFlashLockBits(int*, int*, int*)
{
    return 0;
}

BOOL CKoralDebugIf::ReadFlashLockBits(std::uint8_t*)
{
    return 0;
}

BOOL CKoralDebugIf::WriteFlashLockBits(int, int, int)
{
    return 0;
}

BOOL CKoralDebugIf::WriteFlashLockBits(std::uint8_t)
{
    return 0;
}
