#pragma once
// A batch of debug commands for the board firmware that drives the two-wire debug port of the
// 8051 systems-on-chip: built by one operation, sent on the bulk OUT pipe in one transfer, its
// reply bytes read from the bulk IN pipe in one transfer.
#include <cstdint>
#include <vector>

class CKoralPipe;

// Flags of AddCommand (bits 0-2 and 7 are ignored).
inline constexpr std::uint32_t DBGCMD_WORD = 0x08;
inline constexpr std::uint32_t DBGCMD_OUTPUT = 0x10;
inline constexpr std::uint32_t DBGCMD_REPLY = 0x20;
inline constexpr std::uint32_t DBGCMD_FLUSH = 0x40;

// Target of an entry that names no result variable.
inline constexpr std::uint32_t DBGVAR_NONE = 0x1F;
// The scratch variable (variable 6) for outputs returned to the host or not needed.
inline constexpr std::uint32_t DBGVAR_SCRATCH = 0x1E;

// Debug commands of the chip's debug port.
inline constexpr std::uint8_t DBGPORT_DEBUG_INSTR1 = 0x55;
inline constexpr std::uint8_t DBGPORT_DEBUG_INSTR2 = 0x56;
inline constexpr std::uint8_t DBGPORT_DEBUG_INSTR3 = 0x57;
// First byte of a data entry (burst write).
inline constexpr std::uint8_t DBGBATCH_DATA_ENTRY = 0xEE;
inline constexpr std::uint32_t DBGBATCH_MAX_DATA = 2047;

class CKoralDebugBatch {
public:
    explicit CKoralDebugBatch(std::uint32_t capacity);
    ~CKoralDebugBatch();
    CKoralDebugBatch(const CKoralDebugBatch&) = delete;
    CKoralDebugBatch& operator=(const CKoralDebugBatch&) = delete;

    // length: bytes exchanged with the chip (command, inputs, outputs), plus one when target names
    // a variable. An entry the board cannot take (exchange outside 1-5 bytes) spoils the batch:
    // nothing is appended and the next Send fails.
    void AddCommand(std::uint32_t length, std::uint32_t target, std::uint32_t flags, std::uint8_t command,
                    std::uint8_t byte1 = 0, std::uint8_t byte2 = 0, std::uint8_t byte3 = 0);
    // One 8051 instruction of 1, 2 or 3 bytes executed by the debug port.
    void AddInstr1(std::uint32_t target, std::uint32_t flags, std::uint8_t op);
    void AddInstr2(std::uint32_t target, std::uint32_t flags, std::uint8_t op, std::uint8_t b1);
    void AddInstr3(std::uint32_t target, std::uint32_t flags, std::uint8_t op, std::uint8_t b1, std::uint8_t b2);
    // A burst write of up to 2047 data bytes; a longer one spoils the batch like a bad entry.
    void AddData(std::uint32_t count, const std::uint8_t* data);

    // Sends what was appended since the last send (nothing: true, no transfer). Time-out 5000 ms.
    // More than the capacity is never sent: false, no transfer.
    bool Send(CKoralPipe* pipe);
    // Reads the reply bytes expected since the last receive into buffer (none: true, no transfer).
    // A transfer that brings fewer bytes than expected fails: the rest of the buffer would be stale.
    bool ReceiveReply(std::uint8_t* buffer, CKoralPipe* pipe);

    std::uint32_t Length() const { return length; }
    std::uint32_t ReplyLength() const { return replyLength; }
    const std::uint8_t* Data() const { return buffer.data(); }

    static constexpr std::uint32_t kTimeoutMs = 5000;

private:
    void Append(std::uint8_t b);

    std::uint32_t length = 0;
    // Grows past the capacity instead of overrunning it; such a batch is refused by Send.
    std::vector<std::uint8_t> buffer;
    std::uint32_t capacity;
    std::uint32_t replyLength = 0;
    bool spoiled = false;
};
