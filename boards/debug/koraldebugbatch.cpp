#include "boards/debug/koraldebugbatch.h"

#include "boards/koralpipe.h"

namespace {

// A debug command answers with a byte when its bit 6 is set, and so do chip erase and write config.
bool AnswersWithByte(std::uint8_t command)
{
    return (command & 0x40) != 0 || command == 0x14 || command == 0x1D;
}

} // namespace

CKoralDebugBatch::CKoralDebugBatch(std::uint32_t cap) : capacity(cap)
{
    buffer.reserve(cap);
}

CKoralDebugBatch::~CKoralDebugBatch() = default;

void CKoralDebugBatch::Append(std::uint8_t b)
{
    if (length < buffer.size())
        buffer[length] = b;
    else
        buffer.push_back(b);
    ++length;
}

void CKoralDebugBatch::AddCommand(std::uint32_t len, std::uint32_t target, std::uint32_t flags, std::uint8_t command,
                                  std::uint8_t byte1, std::uint8_t byte2, std::uint8_t byte3)
{
    const bool named = target != DBGVAR_NONE;
    const std::uint32_t e = named ? len - 1 : len;
    const bool word = (flags & DBGCMD_WORD) != 0;
    const bool output = (flags & DBGCMD_OUTPUT) != 0;
    int kind = -1;
    int n = 0;
    switch (e) {
    case 1: kind = 0; break;
    case 2: kind = named ? 1 : 2; break;
    case 3:
        if (!named) {
            kind = 5;
            n = 1;
        } else if (word) {
            kind = 3;
        } else {
            kind = 4;
            n = 1;
        }
        break;
    case 4:
        if (!named) {
            kind = AnswersWithByte(command) ? 8 : 6;
            n = kind == 8 ? 2 : 3;
        } else if (output) {
            kind = 7;
            n = 2;
        } else {
            kind = 9;
            n = 1;
        }
        break;
    case 5:
        if (!named) {
            kind = 11;
            n = 3;
        } else if (output) {
            kind = 10;
            n = 3;
        } else if (word) {
            kind = 13;
            n = 1;
        } else {
            kind = 12;
            n = 2;
        }
        break;
    default: break;
    }
    if (kind < 0) {
        spoiled = true;
        return;
    }
    std::uint32_t v = target;
    if (flags & DBGCMD_REPLY) {
        replyLength += word ? 2 : 1;
        v = 7;
    }
    const std::uint8_t flush = (flags & DBGCMD_FLUSH) ? 1 : 0;
    Append(static_cast<std::uint8_t>(kind << 4 | (v & 7) << 1 | flush));
    Append(command);
    const std::uint8_t args[3] = {byte1, byte2, byte3};
    for (int i = 0; i < n; ++i)
        Append(args[i]);
}

void CKoralDebugBatch::AddInstr1(std::uint32_t target, std::uint32_t flags, std::uint8_t op)
{
    AddCommand(target != DBGVAR_NONE ? 4 : 3, target, flags, DBGPORT_DEBUG_INSTR1, op);
}

void CKoralDebugBatch::AddInstr2(std::uint32_t target, std::uint32_t flags, std::uint8_t op, std::uint8_t b1)
{
    AddCommand(target != DBGVAR_NONE ? 5 : 4, target, flags, DBGPORT_DEBUG_INSTR2, op, b1);
}

void CKoralDebugBatch::AddInstr3(std::uint32_t target, std::uint32_t flags, std::uint8_t op, std::uint8_t b1,
                                 std::uint8_t b2)
{
    AddCommand(target != DBGVAR_NONE ? 6 : 5, target, flags, DBGPORT_DEBUG_INSTR3, op, b1, b2);
}

void CKoralDebugBatch::AddData(std::uint32_t count, const std::uint8_t* data)
{
    if (count > DBGBATCH_MAX_DATA || (!data && count)) {
        spoiled = true;
        return;
    }
    Append(DBGBATCH_DATA_ENTRY);
    Append(static_cast<std::uint8_t>(0x80 | (count >> 8 & 7)));
    Append(static_cast<std::uint8_t>(count & 0xFF));
    for (std::uint32_t i = 0; i < count; ++i)
        Append(data[i]);
}

bool CKoralDebugBatch::Send(CKoralPipe* pipe)
{
    const bool bad = spoiled;
    spoiled = false;
    if (length == 0 && !bad)
        return true;
    std::uint32_t n = length;
    length = 0;
    // The board takes at most one buffer's worth per transfer: a larger batch is refused whole
    // rather than cut, since its entries depend on each other.
    if (bad || !pipe || n > capacity)
        return false;
    return pipe->Write(buffer.data(), &n, kTimeoutMs) == 0;
}

bool CKoralDebugBatch::ReceiveReply(std::uint8_t* out, CKoralPipe* pipe)
{
    if (replyLength == 0)
        return true;
    const std::uint32_t expected = replyLength;
    replyLength = 0;
    if (!pipe || !out)
        return false;
    std::uint32_t n = expected;
    if (pipe->Read(out, &n, kTimeoutMs) != 0)
        return false;
    return n == expected;
}
