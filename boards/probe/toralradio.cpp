/*
 * Carries out radio operations as remote calls into a helper program in the part's memory.
 * ToralLoadHelper must have placed that program first, and the addresses used here come from the
 * process-wide descriptor. Call stops the CPU, sets up the stub and the arguments and runs to the
 * breakpoint; packets, tables and register ranges pass through one RAM buffer. As the operations
 * share that buffer and the CPU registers, one must finish with its results before the next
 * begins. Pin setup and the hardware version use plain memory access instead.
 */
#include <algorithm>
#include <array>
#include <vector>

#include "boards/probe/qx583helper.h"
#include "boards/probe/toraleb.h"

namespace {

using namespace vnt::probe;

constexpr int kPollLimit = 1000;
// Passed as a limit, while kRunTimeout is a result; that both are -1 has no meaning.
constexpr int kNoPollLimit = -1;
constexpr int kRunTimeout = -1;

// The base is looked up at each call, so the address follows the descriptor whenever another one
// becomes current.
long Ram(std::uint16_t offset)
{
    return ToralGetCurrentInfo().ramStart + offset;
}

long Code(std::uint16_t offset)
{
    return ToralGetCurrentInfo().codeStart + offset;
}

long DataBuffer()
{
    return Ram(kDataBufferOffset);
}

// The last argument selects the direction: 0 writes the register, 1 reads it, as in GetReg. Taking
// value by copy gives the library a variable it may write to.
bool SetReg(long reg, long value)
{
    return Tornel_Register(&value, reg, 0) == 0;
}

bool GetReg(long reg, long* value)
{
    return Tornel_Register(value, reg, 1) == 0;
}

bool WriteBytes(long address, const std::uint8_t* data, long count)
{
    std::vector<std::uint8_t> copy(data, data + count); // the library takes a writable buffer
    return Tornel_Memory(address, copy.data(), count, 0) == 0;
}

bool ReadBytes(long address, std::uint8_t* data, long count)
{
    return Tornel_Memory(address, data, count, 1) == 0;
}

// Low byte first: 0x1234 is stored as 0x34 0x12.
bool WriteWord(long address, std::uint16_t word)
{
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8)};
    return WriteBytes(address, bytes, 2);
}

bool StopCpu()
{
    long state = 0, cycles = 0;
    // The 1 asks the library to stop the CPU; RunRoutine passes 0 to look at the state without
    // stopping it.
    return Tornel_State(&state, 1, &cycles) == 0;
}

// Returns 0, or the library's first nonzero result, after which the remaining registers are not
// written.
int ArmBreakpoint(long address)
{
    for (const auto& [reg, value] :
         std::array<std::pair<long, long>, 5>{{{0, address}, {2, 0}, {4, 0}, {6, 1}, {128, 1}}})
        if (const long r = Tornel_EEM_Write_Register(reg, value))
            return static_cast<int>(r);
    return 0;
}

// Stops the CPU and points it at the call stub with R15 naming the routine.
bool Prepare(std::uint16_t routine)
{
    // The CPU must be stopped before its registers are set. The chain ends at the first failure,
    // and the start address is written last, once the stack, the watchdog and the routine are in
    // place.
    return StopCpu() && SetReg(1, Ram(kStackOffset)) && SetReg(2, 0) && WriteWord(kWatchdogAddress, kWatchdogHold) &&
           SetReg(15, Code(routine)) && SetReg(0, Ram(kStubOffset));
}

// Runs the prepared routine until the breakpoint: 0 when the part stopped there, -1 when it has
// not stopped within `limit` polls, the library's result when a poll failed. A limit of 0 polls
// once and returns; a negative limit polls until the part stops, a poll fails or `cancel` is set.
int RunRoutine(int limit, const std::atomic<bool>* cancel = nullptr)
{
    if (const int r = ArmBreakpoint(Ram(kBreakpointOffset)))
        return r;
    Tornel_Run(3, 0);
    for (int polls = 0;; ++polls) {
        long state = 0, cycles = 0;
        if (const long r = Tornel_State(&state, 0, &cycles))
            return static_cast<int>(r);
        // The stop is tested before the limit, so a routine that ends at the very last poll still
        // succeeds. With a limit of 1000, the thousandth poll without a stop gives -1.
        if (state == kStateBreakpoint || limit == 0)
            return 0;
        if (limit > 0 && polls + 1 >= limit)
            return kRunTimeout;
        if (limit < 0) {
            if (cancel && *cancel) {
                // The routine would otherwise keep running on the part after the caller has been
                // told that it ended.
                StopCpu();
                return kRunTimeout;
            }
            // Only the unlimited wait pauses between polls; a limited run polls without a break,
            // so its duration depends on how fast the library answers.
            Wait(1);
        }
    }
}

// The inputs go in after Prepare, which loads registers 0, 1, 2 and 15. The callers pass theirs in
// 12 to 14 and so leave that setup intact. Results can be read from the registers once this
// returns true.
bool Call(std::uint16_t routine, std::initializer_list<std::pair<long, long>> inputs, int limit = kPollLimit)
{
    if (!Prepare(routine))
        return false;
    for (const auto& [reg, value] : inputs)
        if (!SetReg(reg, value))
            return false;
    return RunRoutine(limit) == 0;
}

// Sets bits at some addresses, then writes whole mapping bytes between the key word and a final 0
// at the key address.
bool SetPins(std::initializer_list<std::pair<long, std::uint8_t>> bits,
             std::initializer_list<std::pair<long, std::uint8_t>> mapping)
{
    for (const auto& [address, mask] : bits) {
        std::uint8_t b = 0;
        if (!ReadBytes(address, &b, 1))
            return false;
        // The old bits are kept: 0x80 with mask 0x40 becomes 0xC0. Bits are only added, never
        // cleared.
        b |= mask;
        if (!WriteBytes(address, &b, 1))
            return false;
    }
    if (!WriteWord(kPortMapKeyAddress, kPortMapKey))
        return false;
    for (const auto& [address, value] : mapping)
        if (!WriteBytes(address, &value, 1))
            return false;
    return WriteWord(kPortMapKeyAddress, 0);
}

} // namespace

int CToralRadio::HaltCpu(long* state)
{
    // Takes the state when the caller passes null.
    long scratch = 0, cycles = 0;
    return Tornel_State(state ? state : &scratch, 1, &cycles) == 0 ? 1 : 0;
}

int CQx583Radio::Reset()
{
    // The result is kept across the wait, which takes place whether or not the reset succeeded.
    const long r = Tornel_Reset(2, 0, 0);
    Wait(100);
    return static_cast<int>(r);
}

int CQx583Radio::ReadRegister(std::uint32_t address)
{
    // Addresses whose low six bits are below 0x30 get 0x80 added, the others 0xC0: 0x0D becomes
    // 0x8D and 0x31 becomes 0xF1.
    const std::uint32_t header = (address & 0x3F) < 0x30 ? address | 0x80 : address | 0xC0;
    long value = 0;
    if (!Call(kRoutineReadRegister, {{12, header & 0xFF}}) || !GetReg(13, &value))
        return -1;
    return static_cast<int>(value & 0xFF);
}

int CQx583Radio::WriteRegister(std::uint32_t address, std::uint32_t value)
{
    return Call(kRoutineWriteRegister, {{12, address}, {13, value}}) ? 1 : 0;
}

int CQx583Radio::ReadRegisterRange(std::uint32_t first, std::uint32_t last, std::uint8_t* buffer)
{
    // The order is tested first because the unsigned difference would wrap if first were above
    // last. The difference is one less than the count, so a range that exactly fills the buffer
    // passes: 0x00 to 0x2E is a difference of 46 and a count of 47.
    if (first > last || last - first >= kDataBufferSize || !buffer)
        return 0;
    const long count = static_cast<long>(last - first + 1);
    if (!Call(kRoutineReadRegisters, {{12, first}, {13, DataBuffer()}, {14, count}}))
        return 0;
    return ReadBytes(DataBuffer(), buffer, count) ? 1 : 0;
}

int CQx583Radio::WriteRegisterRange(std::uint32_t first, std::uint32_t last, const std::uint8_t* buffer)
{
    if (first > last || last - first >= kDataBufferSize || !buffer)
        return 0;
    const long count = static_cast<long>(last - first + 1);
    if (!WriteBytes(DataBuffer(), buffer, count))
        return 0;
    return Call(kRoutineWriteRegisters, {{12, first}, {13, DataBuffer()}, {14, count}}) ? 1 : 0;
}

int CQx583Radio::Strobe(std::uint32_t command)
{
    return Call(kRoutineStrobe, {{12, command}}) ? 1 : 0;
}

int CQx583Radio::PreparePacketMode()
{
    return Call(kRoutinePreparePacket, {{12, 3}}) ? 1 : 0;
}

int CQx583Radio::TransmitPacket(const std::uint8_t* data, std::uint32_t length, std::uint32_t channel)
{
    // The length byte and the packet must fit the data buffer (the length byte holds 255 at most).
    if ((!data && length) || length > 255)
        return 0;
    std::vector<std::uint8_t> frame(length + 1);
    // The frame is the length byte followed by the data: three data bytes make a frame of four
    // starting with 3, and register 13 gets 4. A length of 0 may come with null data and sends the
    // zero byte alone.
    frame[0] = static_cast<std::uint8_t>(length);
    std::copy_n(data, length, frame.begin() + 1);
    if (!WriteBytes(DataBuffer(), frame.data(), static_cast<long>(frame.size())))
        return 0;
    return Call(kRoutineTransmitPacket, {{12, DataBuffer()}, {13, static_cast<long>(length) + 1}, {14, channel}}) ? 1
                                                                                                                  : 0;
}

int CQx583Radio::StartPacketRx(std::uint32_t channel)
{
    const std::uint8_t zero = 0;
    if (!WriteBytes(DataBuffer(), &zero, 1))
        return 0;
    // A limit of 0 returns after one poll and leaves the routine running; success means it was
    // started, not that a packet came.
    return Call(kRoutineStartRx, {{12, channel}}, 0) ? 1 : 0;
}

int CQx583Radio::ReceivePacketNow(std::uint32_t channel, std::uint8_t* buffer, long* length)
{
    if (!length)
        return 0;
    // Cleared first, so that a cancel meant for an earlier receive does not end this one.
    cancel_ = false;
    const long capacity = std::min<long>(*length, static_cast<long>(kDataBufferSize));
    long received = 0;
    // The steps of Call are spelled out because Call cannot hand the cancel flag to RunRoutine.
    const bool ok = buffer && capacity > 0 && Prepare(kRoutineReceiveWait) && SetReg(12, channel) &&
                    SetReg(13, DataBuffer()) && SetReg(14, capacity) && RunRoutine(kNoPollLimit, &cancel_) == 0 &&
                    GetReg(15, &received);
    // The received count must stay below *length: with *length at 64, 63 bytes are accepted and 64
    // refused. The count includes the leading length byte, which is what the caller gets back in
    // *length.
    if (ok && received >= 1 && received < *length && received <= capacity &&
        ReadBytes(DataBuffer(), buffer, received)) {
        *length = buffer[0];
        return 1;
    }
    *length = 0;
    return 0;
}

int CQx583Radio::FetchPacket(std::uint8_t* buffer, long* length)
{
    if (!length)
        return 0;
    std::uint8_t ready = 0;
    long count = 0;
    // The CPU is stopped before the ready byte is read. A zero there, or a zero count from the
    // routine, is a success with *length 0; only a failed step returns 0.
    if (buffer && StopCpu() && ReadBytes(kRxReadyAddress, &ready, 1)) {
        if (ready == 0) {
            *length = 0;
            return 1;
        }
        if (Call(kRoutineFetchPacket, {{12, DataBuffer()}}) && GetReg(14, &count) && count >= 0 &&
            count <= static_cast<long>(kDataBufferSize)) {
            if (count == 0) {
                *length = 0;
                return 1;
            }
            if (ReadBytes(DataBuffer(), buffer, count)) {
                *length = buffer[0];
                return 1;
            }
        }
    }
    *length = 0;
    return 0;
}

int CQx583Radio::ResetChip()
{
    // The second strobe is sent only if the first succeeded.
    return Strobe(0x30) && Strobe(0x3D) ? 1 : 0;
}

int CQx583Radio::WritePaTable(const std::uint8_t table[8])
{
    if (!table || !WriteBytes(DataBuffer(), table, 8))
        return 0;
    return Call(kRoutineWritePaTable, {{12, DataBuffer()}}) ? 1 : 0;
}

int CQx583Radio::ReadPaTable(std::uint8_t table[8])
{
    // Unlike the write, the read first runs the packet preparation routine and fails if that
    // fails.
    if (!table || !PreparePacketMode())
        return 0;
    if (!Call(kRoutineReadPaTable, {{12, DataBuffer()}}))
        return 0;
    return ReadBytes(DataBuffer(), table, 8) ? 1 : 0;
}

// Here *length becomes the number of bytes read, not the first byte of the data as in the packet
// functions. An empty FIFO counts as failure, since at least one byte is required.
int CQx583Radio::ReadRxFifo(std::uint8_t* buffer, long* length)
{
    if (!length)
        return 0;
    const long capacity = std::min<long>(*length, static_cast<long>(kDataBufferSize));
    long count = 0;
    if (buffer && capacity > 0 && Call(kRoutineReadRxFifo, {{12, DataBuffer()}, {13, capacity}}) &&
        GetReg(14, &count) && count >= 1 && count <= capacity && ReadBytes(DataBuffer(), buffer, count)) {
        *length = count;
        return 1;
    }
    *length = 0;
    return 0;
}

// *length is only read; a value outside 1 to the buffer size is refused before anything is sent to
// the part.
int CQx583Radio::WriteTxFifo(const std::uint8_t* data, long* length)
{
    if (!data || !length || *length < 1 || *length > static_cast<long>(kDataBufferSize))
        return 0;
    if (!WriteBytes(DataBuffer(), data, *length))
        return 0;
    return Call(kRoutineWriteTxFifo, {{12, DataBuffer()}, {13, *length}}) ? 1 : 0;
}

int CQx583Radio::SetTxPinsA()
{
    return SetPins({{0x0203, 0x01}, {0x0205, 0x01}, {0x020B, 0x40}}, {{0x01D6, 0x17}}) ? 1 : 0;
}

int CQx583Radio::SetTxPinsB()
{
    return SetPins({{0x0205, 0x80}, {0x020B, 0xC0}}, {{0x01D6, 0x17}, {0x01D7, 0x19}}) ? 1 : 0;
}

int CQx583Radio::SetRxPinsA()
{
    return SetPins({{0x0205, 0x40}, {0x020B, 0x40}}, {{0x01D6, 0x17}}) ? 1 : 0;
}

// Differs from SetTxPinsB only in the mask for 0x0205, 0xC0 instead of 0x80.
int CQx583Radio::SetRxPinsB()
{
    return SetPins({{0x0205, 0xC0}, {0x020B, 0xC0}}, {{0x01D6, 0x17}, {0x01D7, 0x19}}) ? 1 : 0;
}

int CQx583Radio::GetHwVersion(std::uint8_t* version)
{
    if (!version)
        return 0;
    if (ReadBytes(kHwVersionAddress, version, 1))
        return 1;
    *version = 0;
    return 0;
}

// Installs the helper at the addresses of the current descriptor, sets up the stack, the call stub
// and the watchdog, and arms the breakpoint. Returns 0 on success.
int ToralLoadHelper()
{
    const CToralEbInfo info = ToralGetCurrentInfo();
    const long code = info.codeStart, ram = info.ramStart;
    auto fail = [] {
        const long n = Tornel_Error_Number();
        // An error number of 0 becomes -1, so a failure cannot be mistaken for success.
        return n ? static_cast<int>(n) : -1;
    };
    auto ensure = [&](long address, const std::uint8_t* image, long size, bool erase) {
        std::vector<std::uint8_t> now(static_cast<std::size_t>(size));
        if (!ReadBytes(address, now.data(), size))
            return false;
        // Memory that already holds the image is left alone, which spares the part an erase and a
        // write at each connect.
        if (std::equal(now.begin(), now.end(), image))
            return true;
        if (erase && Tornel_Erase(1, address, size) != 0)
            return false;
        return WriteBytes(address, image, size);
    };
    const auto vectors = HelperVectors(info.codeStart);
    std::uint8_t word[2] = {};
    // The chain stops at the first failure. Only the main image is erased before writing; the
    // interrupt routine and the vectors are written without an erase of their own.
    if (!WriteWord(ram + kStackOffset, static_cast<std::uint16_t>(ram + kBreakpointOffset)) ||
        !ensure(code, kHelperImage.data(), kHelperSize, true) ||
        !ensure(code + kHelperIsrOffset, kHelperIsr.data(), kHelperIsrSize, false) ||
        !ensure(kHelperVectorsAddress, vectors.data(), 4, false) ||
        !WriteBytes(ram + kStubOffset, kCallStub.data(), 4) || !SetReg(1, ram + kStackOffset) || !SetReg(2, 0) ||
        !ReadBytes(kWatchdogAddress, word, 2) || !WriteWord(kWatchdogAddress, kWatchdogHold))
        return fail();
    return ArmBreakpoint(ram + kBreakpointOffset);
}
