/*
 * Simulates a radio chip behind a USB bridge. A bulk-out transfer carries a batch of entries that
 * set addresses, move data and issue commands, and the answers are gathered into one reply for the
 * next bulk-in. Commands go first to the boot loader's handler and otherwise to the firmware's,
 * which needs a firmware mark in NVM and the loader inactive. A command leaves its outcome in
 * state_, its data in response_ for the next read, or a target in sink_ for the next write. There
 * is no locking, so callers must keep calls from overlapping.
 */
#include "sim/cmdset/qx7306sim.h"

#include <algorithm>
#include <cstring>

#include "boards/cmdset/qx7306protocol.h"

namespace vnt::sim {

using namespace vnt::qx7306;

namespace {

constexpr std::uint16_t kReadyBit = 0x2000; // upper status bits the host must mask off
constexpr std::uint16_t kStateIdle = 0;
constexpr std::uint16_t kStateFwDone = 0x001;
constexpr std::uint16_t kStateRefused = 0xFFE;
// Main flash and the info page sit back to back in one array, so one range check covers both.
constexpr std::uint32_t kNvmBytes = kNvmMainSize + kPageSize;
constexpr std::uint32_t kFwMemory = 8192;

std::uint16_t Be16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}
std::uint32_t Be32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
void PutBe16(std::vector<std::uint8_t>& v, std::uint32_t x)
{
    v.push_back(static_cast<std::uint8_t>(x >> 8));
    v.push_back(static_cast<std::uint8_t>(x));
}
void PutBe32(std::vector<std::uint8_t>& v, std::uint32_t x)
{
    PutBe16(v, x >> 16);
    // PutBe16 keeps only the low 16 bits, so the upper half needs no masking here.
    PutBe16(v, x);
}

} // namespace

SimQx7306::SimQx7306()
    : ram_(0x8000, 0), nvm_(kNvmBytes, 0xFF), fwMem_(kFwMemory, 0), romRev_(kRomRevLoader2), chipId_(kChipId),
      rfRegs_(128, 0)
{
}

// The common reflected CRC-32, with all ones as start value and a final inversion. The ASCII
// digits 123456789 give 0xCBF43926.
std::uint32_t SimQx7306::Crc32(const std::uint8_t* data, std::size_t length)
{
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Stores bytes directly and can turn bits back to 1, unlike ProgramNvm. Bytes outside NVM are
// skipped.
void SimQx7306::SetNvm(std::uint32_t address, const std::vector<std::uint8_t>& bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint32_t a = address + static_cast<std::uint32_t>(i);
        if (a >= kNvmBase && a - kNvmBase < kNvmBytes)
            nvm_[a - kNvmBase] = bytes[i];
    }
}

std::vector<std::uint8_t> SimQx7306::Nvm(std::uint32_t address, std::uint32_t count) const
{
    std::vector<std::uint8_t> out(count);
    for (std::uint32_t i = 0; i < count; ++i)
        out[i] = NvmByte(address + i);
    return out;
}

// The lower bound is tested first because the subtraction is unsigned and would wrap. Addresses
// outside NVM read like erased flash.
std::uint8_t SimQx7306::NvmByte(std::uint32_t address) const
{
    return address >= kNvmBase && address - kNvmBase < kNvmBytes ? nvm_[address - kNvmBase] : 0xFF;
}

// Writes only the size and revision words, no code. Firmware commands are accepted only if the
// upper half of nvmRev equals kFirmwareMark.
void SimQx7306::InstallFirmware(std::uint32_t nvmRev, std::uint32_t nvmSize)
{
    std::vector<std::uint8_t> header;
    PutBe32(header, nvmSize);
    PutBe32(header, nvmRev);
    SetNvm(kNvmBase + kNvmSizeOffset, header);
}

bool SimQx7306::FirmwarePresent() const
{
    return (Be32(&nvm_[kNvmRevOffset]) >> 16) == kFirmwareMark;
}

std::vector<std::uint8_t> SimQx7306::IdRecord() const
{
    std::vector<std::uint8_t> r;
    PutBe16(r, chipId_);
    PutBe16(r, 0x0002); // silicon revision
    PutBe32(r, romRev_);
    PutBe32(r, Be32(&nvm_[kNvmRevOffset]));
    PutBe32(r, 0);
    PutBe32(r, Be32(&nvm_[kNvmSizeOffset]));
    // The fields above take 20 bytes; this sets the record to its fixed length, with zeros in any
    // added bytes.
    r.resize(kIdRecordSize, 0);
    return r;
}

std::uint32_t SimQx7306::BulkOut(std::uint8_t /*endpoint*/, const std::uint8_t* data, std::uint32_t length)
{
    ++batches_;
    replies_.clear(); // the firmware keeps one reply: one not fetched is gone with the next batch
    std::vector<std::uint8_t> reply;
    if (!RunBatch(data, length, reply))
        return usb::kErrRequestFailed; // the firmware stalls a batch it cannot parse
    if (reply.empty())
        return usb::kSuccess;
    // Cut and pad each spoil one reply and then switch themselves off; a batch without a reply
    // leaves them pending. With cut 4 and pad 2, a 10-byte reply shrinks to 6 and grows to 8,
    // ending in two 0xEE bytes.
    if (cut_ > 0) {
        reply.resize(reply.size() - std::min<std::size_t>(cut_, reply.size()));
        cut_ = 0;
    }
    if (pad_ > 0) {
        reply.resize(reply.size() + pad_, 0xEE);
        pad_ = 0;
    }
    replies_.push_back(std::move(reply));
    return usb::kSuccess;
}

std::uint32_t SimQx7306::BulkIn(std::uint8_t /*endpoint*/, std::uint8_t* data, std::uint32_t* length,
                                std::uint32_t /*timeoutMs*/)
{
    // Returns the timeout at once without waiting: a reply can only come from an earlier BulkOut.
    if (replies_.empty()) {
        *length = 0;
        return usb::kErrTimeout;
    }
    const auto reply = std::move(replies_.front());
    // The reply is removed whole, so whatever does not fit the caller's buffer is lost: 16 bytes
    // fetched from a 40-byte reply drop the other 24.
    replies_.pop_front();
    *length = std::min<std::uint32_t>(*length, static_cast<std::uint32_t>(reply.size()));
    std::memcpy(data, reply.data(), *length);
    return usb::kSuccess;
}

// Each status word uses up one busy poll. With two left, the next two words show the CRC as busy
// and the third shows the real state.
std::uint16_t SimQx7306::ClockStatus()
{
    std::uint16_t state = state_;
    if (crcBusyLeft_ > 0) {
        --crcBusyLeft_;
        state = kStateCrcBusy;
    }
    return static_cast<std::uint16_t>(kReadyBit | state);
}

bool SimQx7306::RunBatch(const std::uint8_t* data, std::uint32_t length, std::vector<std::uint8_t>& reply)
{
    // Parse the whole batch first: a malformed one does nothing.
    struct Entry {
        std::uint8_t header;
        std::uint32_t count;
        std::uint16_t word;
        // Points into the caller's buffer without a copy, so entries must not outlive the RunBatch
        // call.
        const std::uint8_t* payload;
    };
    std::vector<Entry> entries;
    std::uint32_t at = 0;
    while (at < length) {
        const std::uint8_t header = data[at];
        const std::uint8_t code = header & kCodeMask;
        // The loop condition guarantees the header byte exists, so this cannot wrap.
        const std::uint32_t left = length - at - 1;
        const std::uint8_t* p = data + at + 1;
        Entry e{header, 0, 0, nullptr};
        std::uint32_t size = 0;
        switch (code) {
        case kCodeWord:
            if (left < 2)
                return false;
            e.word = Be16(p);
            size = 2;
            break;
        case kCodeWrite:
        case kCodeRead:
        case kCodeReadCounted:
            if (left < 4)
                return false;
            // The count is little-endian but the word after it is big-endian: 04 00 12 34 means
            // count 4 and word 0x1234.
            e.count = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
            e.word = Be16(p + 2);
            size = 4;
            if (code == kCodeWrite) {
                // Compared by subtraction, which the check for 4 bytes above keeps from wrapping.
                if (left - 4 < e.count)
                    return false;
                e.payload = p + 4;
                size += e.count;
            }
            break;
        case kCodeWaitReady: size = 4; break;
        case kCodeReset:
        case kCodeTimeout:
            size = 2;
            e.payload = p;
            break;
        default: return false;
        }
        // Covers the fixed-size entries too, whose payload pointer was set before their length was
        // known to fit.
        if (left < size)
            return false;
        entries.push_back(e);
        at += 1 + size;
    }

    for (const auto& e : entries) {
        const std::uint8_t code = e.header & kCodeMask;
        const bool wantReply = (e.header & kHeaderReply) != 0;
        const bool withStatus = (e.header & kHeaderNoStatus) == 0;
        if (code == kCodeReset) {
            // Bit 0 returns the chip to its start state, while RAM and NVM keep their contents.
            // Bit 1 arms loader entry and is taken anew from each reset entry: 3 resets and arms,
            // 1 resets and disarms.
            if ((e.payload[0] & 1) != 0) {
                loader_ = false;
                address_ = 0;
                state_ = kStateIdle;
                hasResponse_ = false;
                sink_ = Sink::Memory;
            }
            loaderArmed_ = (e.payload[0] & 2) != 0;
            continue;
        }
        if (code == kCodeWaitReady || code == kCodeTimeout)
            continue;
        std::vector<std::uint8_t> out;
        // Taken before the entry acts, so a command's own status is the old state; its outcome
        // shows in a later entry's status.
        if (withStatus)
            PutBe16(out, ClockStatus());
        const std::uint16_t word = e.word;
        if (code == kCodeWord) {
            if (word < kWordWrite)
                address_ = word & kWordAddressMask;
            else if ((word & kWordCommand) == kWordCommand)
                Command(static_cast<std::uint8_t>((word >> 8) & 0x3F), nullptr, 0);
        } else if (code == kCodeWrite) {
            // A command word holds the type in bits 8-13 and the parameter count in the low byte:
            // low 14 bits of 0x2D02 mean type 0x2D with 2 bytes. Taking the smaller count keeps
            // reads inside the payload.
            if ((word & kWordCommand) == kWordCommand)
                Command(static_cast<std::uint8_t>((word >> 8) & 0x3F), e.payload,
                        std::min<std::uint32_t>(e.count, word & 0xFF));
            else if ((word & 0xF000) == kWordWrite)
                WriteData(e.payload, std::min<std::uint32_t>(e.count, word & kWordCountMask));
        } else if (code == kCodeRead) {
            const auto bytes = ReadData(e.count);
            out.insert(out.end(), bytes.begin(), bytes.end());
        } else {
            // Must be read before ReadData, which uses up the response. A plain memory read
            // reports 0 here.
            const std::uint32_t chipCount = hasResponse_ ? static_cast<std::uint32_t>(response_.size()) : 0;
            auto bytes = ReadData(e.count);
            PutBe16(out, chipCount);
            out.insert(out.end(), bytes.begin(), bytes.end());
        }
        // An entry without the reply flag still runs in full, including using up a busy poll or a
        // response.
        if (wantReply)
            reply.insert(reply.end(), out.begin(), out.end());
    }
    return true;
}

void SimQx7306::WriteData(const std::uint8_t* data, std::uint32_t count)
{
    switch (sink_) {
    case Sink::FwMemory:
        for (std::uint32_t i = 0; i < count && sinkAddress_ < kFwMemory; ++i)
            fwMem_[sinkAddress_++] = data[i];
        // The last logged command is the one that opened this sink, so its data are attached to
        // it.
        if (!fwLog_.empty())
            fwLog_.back().data.assign(data, data + count);
        break;
    case Sink::TxFifo:
        txFifo_.insert(txFifo_.end(), data, data + count);
        if (!fwLog_.empty())
            fwLog_.back().data.assign(data, data + count);
        break;
    case Sink::Memory:
        for (std::uint32_t i = 0; i < count; ++i)
            ram_[(address_ + i) & 0x7FFF] = data[i];
        // RAM addresses wrap at 0x8000, so consecutive writes without a new address carry on from
        // here.
        address_ = static_cast<std::uint16_t>((address_ + count) & 0x7FFF);
        break;
    }
    // A redirected sink serves one write only; the next goes to RAM unless another command
    // redirects it.
    sink_ = Sink::Memory;
}

std::vector<std::uint8_t> SimQx7306::ReadData(std::uint32_t count)
{
    std::vector<std::uint8_t> out(count, 0);
    // A pending response takes precedence over RAM, is served once and leaves the address alone.
    // Reading 6 bytes of a 4-byte response gives two trailing zeros; reading fewer discards the
    // rest.
    if (hasResponse_) {
        std::copy_n(response_.begin(), std::min<std::size_t>(count, response_.size()), out.begin());
        hasResponse_ = false;
        return out;
    }
    for (std::uint32_t i = 0; i < count; ++i)
        out[i] = ram_[(address_ + i) & 0x7FFF];
    address_ = static_cast<std::uint16_t>((address_ + count) & 0x7FFF);
    return out;
}

void SimQx7306::Command(std::uint8_t type, const std::uint8_t* params, std::uint32_t count)
{
    // Drops what the previous command left, so that an unread response or unused sink cannot be
    // taken for this command's.
    hasResponse_ = false;
    response_.clear();
    sink_ = Sink::Memory;
    if (LoaderCommand(type, params, count))
        return;
    if (loader_ || !FirmwarePresent()) {
        state_ = kStateRefused;
        return;
    }
    FirmwareCommand(type, params, count);
}

void SimQx7306::ProgramNvm(std::uint32_t dest, const std::uint8_t* src, std::uint32_t count)
{
    // Flash programming only clears bits.
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t a = dest + i;
        // A page that was not erased first ends up as the AND of old and new: 0xF0 programmed with
        // 0x3C gives 0x30.
        if (a >= kNvmBase && a - kNvmBase < kNvmBytes)
            nvm_[a - kNvmBase] &= src[i];
    }
}

// Returns true for the loader's own commands, even when they are refused; the outcome is in
// state_. False passes the command on to the firmware.
bool SimQx7306::LoaderCommand(std::uint8_t type, const std::uint8_t* params, std::uint32_t count)
{
    switch (type) {
    case kCmdEnterLoader:
        if (loaderArmed_ && count == 4 && Be32(params) == kLoaderEntryWord) {
            loader_ = true;
            state_ = kStateIdle;
        } else {
            state_ = kStateRefused;
        }
        return true;
    case kCmdGetChipId:
        // Answered in either mode, and the state is left as it was.
        response_ = IdRecord();
        hasResponse_ = true;
        return true;
    case kCmdErase:
    case kCmdExecute:
    case kCmdWritePage:
    case kCmdCrc:
    case kCmdRamBist: break;
    default: return false;
    }
    if (!loader_) {
        state_ = kStateRefused;
        return true;
    }
    // Refusal is the starting assumption, so the early returns below need no status of their own;
    // success overwrites it.
    state_ = kStateRefused;
    const std::uint16_t rev = LoaderRev();
    if (type == kCmdErase) {
        bool main = false, info = false;
        if (rev == kLoader1 && count >= 2) {
            // Bit 1 selects main flash and bit 4 the info page: 0x02, 0x10, or 0x12 for both. The
            // info page also needs the erase code and chip id, making 6 bytes instead of 2.
            main = (params[0] >> 1 & 1) != 0;
            info = (params[0] >> 1 & 8) != 0;
            if (info && (count != 6 || Be16(params + 2) != kEraseCodeLoader1Info || Be16(params + 4) != kChipId))
                return true;
            if (!info && count != 2)
                return true;
        } else if (rev == kLoader2 && count == 4 && Be16(params) == kChipId) {
            const std::uint16_t code = Be16(params + 2);
            main = code == kEraseCodeMain || code == kEraseCodeBoth;
            info = code == kEraseCodeInfo || code == kEraseCodeBoth;
        }
        if (!main && !info)
            return true;
        if (main)
            std::fill(nvm_.begin(), nvm_.begin() + kNvmMainSize, 0xFF);
        if (info)
            std::fill(nvm_.begin() + kNvmMainSize, nvm_.end(), 0xFF);
        state_ = kStateEraseDone;
    } else if (type == kCmdWritePage) {
        if (rev != kLoader2 || count != 10 || Be16(params) != kPageBufferAddress || Be16(params + 4) != 0x0100 ||
            Be16(params + 6) != kChipId)
            return true;
        // For main flash this word is the full address; for the info page it is an offset added to
        // the page's address.
        const std::uint16_t a = Be16(params + 2);
        const std::uint16_t code = Be16(params + 8);
        std::uint32_t dest;
        if (code == kWriteCodeMain && a >= kNvmBase)
            dest = a;
        else if (code == kWriteCodeInfo)
            dest = kInfoPageAddress + a;
        else
            return true;
        if (dest % kPageSize != 0 || dest >= kNvmBase + kNvmBytes)
            return true;
        ProgramNvm(dest, &ram_[kPageBufferAddress], kPageSize);
        state_ = kStatePageProgrammed;
    } else if (type == kCmdExecute) {
        if (count != 2)
            return true;
        const std::uint16_t start = Be16(params);
        auto word = [this](std::uint32_t i) { return Be32(&ram_[kCodeAddress + 4 * i]); };
        if (start == kProgramRoutineStart && rev == kLoader1) {
            // The uploaded code is not executed. It is compared word by word with the known
            // routine, whose effect is then carried out here; a difference leaves the command
            // refused.
            for (std::uint32_t i = 0; i < kProgramRoutineCodeWords; ++i)
                if (word(i) != kProgramRoutine[i])
                    return true;
            const std::uint32_t n = word(46), src = word(47), dest = word(48);
            if (n != kPageSize || src != kProgramSourceWord || dest % kPageSize != 0 || dest < kNvmBase ||
                dest >= kNvmBase + kNvmBytes)
                return true;
            // This loader's routine stores each 32-bit word of the buffer in the processor's order.
            std::uint8_t bytes[kPageSize];
            // Bytes 11 22 33 44 in the buffer reach flash as 44 33 22 11, so the host has to
            // upload each word reversed.
            for (std::uint32_t i = 0; i < kPageSize; i += 4)
                for (std::uint32_t k = 0; k < 4; ++k)
                    bytes[i + k] = ram_[kPageBufferAddress + i + 3 - k];
            ProgramNvm(dest, bytes, kPageSize);
            state_ = kStatePageProgrammed;
        } else if (start == kReadRoutineStart) {
            for (std::uint32_t i = 0; i < kReadRoutineCode.size(); ++i)
                if (word(2 + i) != kReadRoutineCode[i])
                    return true;
            const std::uint8_t control = rev == kLoader2 ? kReadControlLoader2 : kReadControlLoader1;
            if (word(1) != (std::uint32_t{control} << 24 | kReadRoutineControl))
                return true;
            // The page lands in the RAM page buffer, where the host fetches it with ordinary
            // memory reads. Word 0 is its address, word 1 the control value, and the code starts
            // at word 2.
            const std::uint32_t page = word(0);
            for (std::uint32_t i = 0; i < kPageSize; ++i)
                ram_[kPageBufferAddress + i] = NvmByte(page + i);
            state_ = kStateIdle;
        }
    } else if (type == kCmdCrc) {
        if (count != 8)
            return true;
        const std::uint32_t start = Be32(params), n = Be32(params + 4);
        std::vector<std::uint8_t> bytes(n);
        for (std::uint32_t i = 0; i < n; ++i)
            bytes[i] = NvmByte(start + i);
        response_.clear();
        PutBe32(response_, Crc32(bytes.data(), bytes.size()));
        hasResponse_ = true;
        // The result is ready at once; ClockStatus hides the done state for this many status
        // words.
        crcBusyLeft_ = crcBusyPolls_;
        state_ = kStateCrcDone;
    } else if (type == kCmdRamBist) {
        std::uint32_t pattern = 0;
        if (rev == kLoader1 && count == 1)
            pattern = std::uint32_t{params[0]} << 24;
        else if (rev == kLoader2 && count == 4)
            pattern = Be32(params);
        else
            return true;
        bistPatterns_.push_back(pattern);
        // A negative block means no failure; block 3 reports 0x83.
        state_ = ramFailBlock_ < 0 ? kStateRamTestPassed : static_cast<std::uint16_t>(0x80 | (ramFailBlock_ & 0x0F));
    }
    return true;
}

void SimQx7306::FirmwareCommand(std::uint8_t type, const std::uint8_t* params, std::uint32_t count)
{
    // Logged before the type is looked at, so unknown commands appear too. WriteData fills in the
    // data part later.
    fwLog_.push_back(FwCommand{type, std::vector<std::uint8_t>(params, params + count), {}});
    state_ = kStateFwDone;
    auto respond = [this](std::vector<std::uint8_t> bytes) {
        response_ = std::move(bytes);
        hasResponse_ = true;
    };
    switch (type) {
    case 0x2D: // memory write: the data follow
        if (count == 2) {
            sink_ = Sink::FwMemory;
            // The mask matches the 8192-byte firmware memory, so the start address is always
            // inside it.
            sinkAddress_ = Be16(params) & 0x1FFF;
        }
        break;
    case 0x2C: // memory read
        if (count == 2) {
            const std::uint32_t a = Be16(params) & 0x1FFF;
            // Hands over everything up to the end of memory; the host's read count does the
            // trimming.
            respond(std::vector<std::uint8_t>(fwMem_.begin() + a, fwMem_.end()));
        }
        break;
    case 0x24: // TX FIFO: the data follow
        sink_ = Sink::TxFifo;
        break;
    case 0x23: // RX FIFO
        respond(rxFifo_);
        // The whole FIFO is emptied, however few bytes the host then reads. The response is a copy
        // and survives this.
        rxFifo_.clear();
        break;
    case 0x25: // RX FIFO peek
        respond(rxFifo_);
        break;
    case 0x10: // RF configuration write: len, offset, values
        // The offset is in bytes and the registers are words: 04 06 followed by two words sets
        // registers 3 and 4. The number of values comes from the parameter count, not from the
        // length byte.
        if (count >= 2)
            for (std::uint32_t i = 0; 2 + 2 * i + 1 < count; ++i)
                rfRegs_[(params[1] / 2 + i) % rfRegs_.size()] = Be16(params + 2 + 2 * i);
        break;
    case 0x11: // RF configuration read
        if (count == 2) {
            std::vector<std::uint8_t> bytes;
            for (std::uint32_t i = 0; i < params[0] / 2u; ++i)
                PutBe16(bytes, rfRegs_[(params[1] / 2 + i) % rfRegs_.size()]);
            respond(bytes);
        }
        break;
    default:
        // Other types answer with what responses_ holds for them. Without an entry no response is
        // pending, and the next read returns RAM.
        if (auto it = responses_.find(type); it != responses_.end())
            respond(it->second);
        break;
    }
}

} // namespace vnt::sim
