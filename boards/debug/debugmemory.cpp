// Memory access through single instructions executed by the debug port. The accumulator and the
// data pointer are saved into batch variables first and put back at the end, so that the caller
// sees the CPU registers unchanged.
#include <cstring>

#include "boards/debug/koraldebugif.h"

namespace {

constexpr std::uint32_t kReading = DBGCMD_OUTPUT | DBGCMD_REPLY;
// Reading entries per reply flush, and per exchange.
constexpr int kFlushGroup = 64;
constexpr int kReadsPerExchange = 128;
// An XDATA write batch is sent once it holds more than this.
constexpr std::uint32_t kWriteSendAt = 4000;

bool ReadProtected(const std::uint8_t* protection, unsigned address)
{
    return protection && (protection[3 * address] & 0x01);
}

bool WriteProtected(const std::uint8_t* protection, unsigned address)
{
    return protection && (protection[3 * address] & 0x02);
}

std::uint8_t Hi(unsigned v)
{
    return static_cast<std::uint8_t>(v >> 8 & 0xFF);
}

std::uint8_t Lo(unsigned v)
{
    return static_cast<std::uint8_t>(v & 0xFF);
}

// Flags of the n-th (1-based) reading entry of an operation.
std::uint32_t ReadingFlags(int n, bool last)
{
    return kReading | ((n % kFlushGroup == 0 || last) ? DBGCMD_FLUSH : 0);
}

} // namespace

// Variables: 0 accumulator, 1 DPS, 2/3 DPH0/DPL0.
void CKoralDebugIf::AddSaveCodeReadRegisters(CKoralDebugBatch& batch, std::uint8_t psw, std::uint8_t dps,
                                             std::uint8_t dph, std::uint8_t dpl, std::uint8_t bank)
{
    batch.AddInstr1(0, DBGCMD_OUTPUT, 0x00);
    batch.AddInstr2(1, DBGCMD_OUTPUT, 0xE5, psw);
    batch.AddInstr2(2, DBGCMD_OUTPUT, 0xE5, dps);
    batch.AddInstr3(DBGVAR_NONE, 0, 0x75, dps, 0);
    batch.AddInstr2(3, DBGCMD_OUTPUT, 0xE5, dph);
    batch.AddInstr2(4, DBGCMD_OUTPUT, 0xE5, dpl);
    batch.AddInstr2(5, DBGCMD_OUTPUT, 0xE5, bank);
}

void CKoralDebugIf::AddSaveRegisters(CKoralDebugBatch& batch)
{
    const std::uint8_t dps = GetSfrAddress(DBGSFR_DPS);
    batch.AddInstr1(0, DBGCMD_OUTPUT, 0x00);
    batch.AddInstr2(1, DBGCMD_OUTPUT, 0xE5, dps);
    batch.AddInstr3(DBGVAR_NONE, 0, 0x75, dps, 0x00);
    batch.AddInstr2(2, DBGCMD_OUTPUT, 0xE5, GetSfrAddress(DBGSFR_DPH0));
    batch.AddInstr2(3, DBGCMD_OUTPUT, 0xE5, GetSfrAddress(DBGSFR_DPL0));
}

void CKoralDebugIf::AddRestoreRegisters(CKoralDebugBatch& batch)
{
    batch.AddInstr3(2, DBGCMD_WORD, 0x90, 0, 0);
    batch.AddInstr3(1, 0, 0x75, GetSfrAddress(DBGSFR_DPS), 0);
    batch.AddInstr2(0, 0, 0x74, 0);
}

int CKoralDebugIf::SavedRegisterImage(std::uint16_t address)
{
    const std::uint8_t ids[4] = {DBGSFR_ACC, DBGSFR_DPS, DBGSFR_DPH0, DBGSFR_DPL0};
    for (int k = 0; k < 4; ++k)
        if (address == GetSfrXdataAddress(ids[k]))
            return k;
    return -1;
}

int CKoralDebugIf::ReadXdataMemory(std::uint16_t address, int count, std::uint8_t* pData,
                                   const std::uint8_t* pProtection)
{
    Trace("ReadXdataMemory(address=0x%04X, count=%d, pProtection=0x%08X)", address, count, TracePointer(pProtection));
    if (count < 0 || (!pData && count > 0))
        return 0;
    CKoralDebugBatch batch(kBatchCapacity);
    AddSaveRegisters(batch);
    batch.AddInstr3(DBGVAR_NONE, 0, 0x90, Hi(address), Lo(address));
    int received = 0;
    int pending = 0;
    for (int i = 0; i < count; ++i) {
        const unsigned a = (address + static_cast<unsigned>(i)) & 0xFFFF;
        const std::uint32_t flags = ReadingFlags(i + 1, i == count - 1);
        const int k = SavedRegisterImage(static_cast<std::uint16_t>(a));
        if (ReadProtected(pProtection, a)) {
            batch.AddInstr1(DBGVAR_SCRATCH, flags, 0xE4);
        } else if (k >= 0) {
            batch.AddInstr2(static_cast<std::uint32_t>(k), 0, 0x74, 0);
            batch.AddInstr1(DBGVAR_SCRATCH, flags, 0x00);
        } else {
            batch.AddInstr1(DBGVAR_SCRATCH, flags, 0xE0);
        }
        batch.AddInstr1(DBGVAR_NONE, 0, 0xA3);
        if (++pending == kReadsPerExchange && i + 1 < count) {
            if (!Exchange(batch, pData + received))
                return 0;
            received += pending;
            pending = 0;
        }
    }
    AddRestoreRegisters(batch);
    if (!Exchange(batch, pending ? pData + received : nullptr))
        return 0;
    return count;
}

int CKoralDebugIf::WriteXdataMemory(std::uint16_t address, int count, const std::uint8_t* pData,
                                    const std::uint8_t* pProtection)
{
    Trace("WriteXdataMemory(address=0x%04X, count=%d, pProtection=0x%08X)", address, count, TracePointer(pProtection));
    if (count < 0 || (!pData && count > 0))
        return 0;
    CKoralDebugBatch batch(kBatchCapacity);
    AddSaveRegisters(batch);
    batch.AddInstr3(DBGVAR_NONE, 0, 0x90, Hi(address), Lo(address));
    for (int i = 0; i < count; ++i) {
        const unsigned a = (address + static_cast<unsigned>(i)) & 0xFFFF;
        const int k = SavedRegisterImage(static_cast<std::uint16_t>(a));
        if (WriteProtected(pProtection, a)) {
            // skipped; only the data pointer moves on
        } else if (k >= 0) {
            batch.AddInstr2(static_cast<std::uint32_t>(k), DBGCMD_OUTPUT, 0x74, pData[i]);
        } else {
            batch.AddInstr2(DBGVAR_NONE, 0, 0x74, pData[i]);
            batch.AddInstr1(DBGVAR_NONE, 0, 0xF0);
        }
        batch.AddInstr1(DBGVAR_NONE, 0, 0xA3);
        if (batch.Length() > kWriteSendAt && !Exchange(batch, nullptr))
            return 0;
    }
    AddRestoreRegisters(batch);
    return Exchange(batch, nullptr) ? count : 0;
}

int CKoralDebugIf::WriteXdataList(const std::uint16_t* pAddressList, int count, const std::uint8_t* pData,
                                  const std::uint8_t* pProtection)
{
    Trace("WriteXdataList(*pAddressList=0x%02X, count=%d, pProtection=0x%08X)",
          pAddressList && count > 0 ? pAddressList[0] : 0, count, TracePointer(pProtection));
    if (count < 0 || ((!pAddressList || !pData) && count > 0))
        return 0;
    CKoralDebugBatch batch(kBatchCapacity);
    AddSaveRegisters(batch);
    for (int i = 0; i < count; ++i) {
        const std::uint16_t a = pAddressList[i];
        if (WriteProtected(pProtection, a))
            continue;
        batch.AddInstr3(DBGVAR_NONE, 0, 0x90, Hi(a), Lo(a));
        batch.AddInstr2(DBGVAR_NONE, 0, 0x74, pData[i]);
        batch.AddInstr1(DBGVAR_NONE, 0, 0xF0);
    }
    AddRestoreRegisters(batch);
    return Exchange(batch, nullptr) ? count : 0;
}

int CKoralDebugIf::ReadIdataMemory(std::uint8_t address, int count, std::uint8_t* pData)
{
    Trace("ReadIdataMemory->");
    return ReadXdataMemory(GetIdataXdataAddress(address), count, pData, nullptr);
}

int CKoralDebugIf::WriteIdataMemory(std::uint8_t address, int count, const std::uint8_t* pData)
{
    Trace("WriteIdataMemory->");
    return WriteXdataMemory(GetIdataXdataAddress(address), count, pData, nullptr);
}

int CKoralDebugIf::ReadSfrEntries(const std::uint8_t* addresses, int count, int increment, std::uint8_t first,
                                  std::uint8_t* reply, const std::uint8_t* pProtection)
{
    const std::uint8_t acc = GetSfrAddress(DBGSFR_ACC);
    CKoralDebugBatch batch(kBatchCapacity);
    batch.AddInstr1(0, DBGCMD_OUTPUT, 0x00);
    for (int i = 0; i < count; ++i) {
        const std::uint8_t a =
            addresses ? addresses[i] : static_cast<std::uint8_t>(first + static_cast<unsigned>(i * increment));
        const std::uint32_t flags = ReadingFlags(i + 1, i == count - 1);
        if (ReadProtected(pProtection, a)) {
            batch.AddInstr1(DBGVAR_SCRATCH, flags, 0xE4);
        } else if (a == acc) {
            batch.AddInstr2(0, 0, 0x74, 0);
            batch.AddInstr1(DBGVAR_SCRATCH, flags, 0x00);
        } else {
            batch.AddInstr2(DBGVAR_SCRATCH, flags, 0xE5, a);
        }
    }
    batch.AddInstr2(0, 0, 0x74, 0);
    return Exchange(batch, reply) ? count : 0;
}

int CKoralDebugIf::ReadSfrMemory(std::uint8_t address, int count, std::uint8_t* pData, const std::uint8_t* pProtection,
                                 int addressIncrement)
{
    Trace("ReadSfrMemory(address=0x%02X, count=%d, pProtection=0x%08X, addressIncrement=%d)", address, count,
          TracePointer(pProtection), addressIncrement);
    if (count <= 0 || !pData)
        return 0;
    return ReadSfrEntries(nullptr, count, addressIncrement, address, pData, pProtection);
}

int CKoralDebugIf::ReadSfrList(const std::uint8_t* pAddressList, int count, std::uint8_t* pData,
                               const std::uint8_t* pProtection)
{
    Trace("ReadSfrList(*pAddressList=0x%02X, count=%d, pProtection=0x%08X)",
          pAddressList && count > 0 ? pAddressList[0] : 0, count, TracePointer(pProtection));
    if (count < 1 || count > 64 || !pAddressList || !pData)
        return 0;
    std::uint8_t reply[64] = {};
    if (!ReadSfrEntries(pAddressList, count, 0, 0, reply, pProtection))
        return 0;
    for (int i = 0; i < count; ++i)
        pData[pAddressList[i]] = reply[i];
    return count;
}

int CKoralDebugIf::WriteSfrMemory(std::uint8_t address, int count, const std::uint8_t* pData,
                                  const std::uint8_t* pProtection, int addressIncrement)
{
    Trace("WriteSfrMemory(address=0x%02X, count=%d, pProtection=0x%08X, addressIncrement=%d)", address, count,
          TracePointer(pProtection), addressIncrement);
    if (count < 0 || (!pData && count > 0))
        return 0;
    CKoralDebugBatch batch(kBatchCapacity);
    for (int i = 0; i < count; ++i) {
        const std::uint8_t a = static_cast<std::uint8_t>(address + static_cast<unsigned>(i * addressIncrement));
        if (!WriteProtected(pProtection, a))
            batch.AddInstr3(DBGVAR_NONE, 0, 0x75, a, pData[i]);
    }
    return Exchange(batch, nullptr) ? count : 0;
}

int CKoralDebugIf::WriteSfrList(const std::uint8_t* pAddressList, int count, const std::uint8_t* pData,
                                const std::uint8_t* pProtection)
{
    Trace("WriteSfrList(*pAddressList=0x%02X, count=%d, pProtection=0x%08X)",
          pAddressList && count > 0 ? pAddressList[0] : 0, count, TracePointer(pProtection));
    if (count < 0 || ((!pAddressList || !pData) && count > 0))
        return 0;
    CKoralDebugBatch batch(kBatchCapacity);
    for (int i = 0; i < count; ++i) {
        const std::uint8_t a = pAddressList[i];
        if (!WriteProtected(pProtection, a))
            batch.AddInstr3(DBGVAR_NONE, 0, 0x75, a, pData[a]);
    }
    return Exchange(batch, nullptr) ? count : 0;
}
