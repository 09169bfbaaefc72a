/*
 * Models the chip at the far end of the board's debug command batches. BulkOut runs a batch entry
 * by entry, handing commands to DebugCommand, which acts on the CPU state, flash and breakpoints;
 * BulkIn then hands over the bytes gathered. Batches run only in debug mode, so a 0xC9 request
 * with a non-zero index has to come first. The XDATA and SFR maps offer an address to the attached
 * radio before the chip's own storage, and a control register write there can erase a page,
 * program words, feed the CRC or start DMA. The radio's lock is held during vendor requests, bulk
 * transfers and restarts.
 */
#include "sim/soc/simsoc.h"

#include <algorithm>

#include "platform/clock.h"
#include "sim/ieee802154/socradio154.h"
#include "sim/soc/socpacketradio.h"

namespace vnt::sim {

using namespace soc1;
namespace dma = soc::v1dma;

namespace {

// Argument bytes each entry kind takes from the batch, the inputs it takes from its variable, and
// the outputs the chip gives for it (0: none, else 1 or 2 bytes).
constexpr int kArgs[14] = {0, 0, 0, 0, 1, 1, 3, 2, 2, 1, 3, 3, 2, 1};
// Variable inputs follow the argument bytes: kind 13 with variable 2 passes one batch byte, then
// vars_[2] and vars_[3]. No kind totals more than three inputs, which fits the five-byte buffer in
// RunBatch.
constexpr int kVarInputs[14] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 2};
// Outputs kept (to a variable or the host); the kinds not listed drop what the chip answers.
constexpr int kKeptOutputs[14] = {0, 1, 0, 2, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0};

} // namespace

// Looks the id up in a fixed table and returns the chip with its radio already attached, or null
// for an id that is not listed.
std::unique_ptr<SimSpiDevice> SimCreateSocModel(std::uint16_t chipId)
{
    struct Family {
        std::uint16_t chipId;
        int pageShift, pageCount, wordSize;
        bool packetRadio; // the radio of the QX7318 family
    };
    // Flash size is pageCount << pageShift: 32 pages of 1 KB give 32 KB, 64 pages of 2 KB give 128
    // KB.
    static constexpr Family kFamilies[] = {
        {0x7318, 10, 32, 2, true}, {0x7319, 10, 32, 2, true},  {0x8238, 10, 32, 2, true},
        {0x8241, 10, 32, 2, true}, {0x6583, 11, 64, 4, false}, {0x6586, 11, 64, 4, false},
    };
    for (const auto& f : kFamilies) {
        if (f.chipId != chipId)
            continue;
        SimSocConfig c;
        c.chipId = chipId;
        // The identity answer is the high byte of the chip id, so 0x7318 answers 0x73.
        c.idByte = static_cast<std::uint8_t>(chipId >> 8);
        c.pageShift = f.pageShift;
        c.pageCount = f.pageCount;
        c.wordSize = f.wordSize;
        auto soc = std::make_unique<SimSoc>(c);
        if (f.packetRadio)
            soc->AttachRadio(std::make_unique<SimSocPacketRadio>(chipId));
        else // the QX6583 family's 802.15.4 radio
            soc->AttachRadio(std::make_unique<ieee802154::SimSoc154Radio>(
                ieee802154::Qx6583Profile(), kSfrImage, nullptr, ieee802154::Soc154Options{.clockStartUp = true}));
        return soc;
    }
    return nullptr;
}

// The information page must be filled before ResetChip, which reads the lock bit from it; the
// erased value 0xFF means unlocked.
SimSoc::SimSoc(const SimSocConfig& config) : config_(config)
{
    flash_.assign(static_cast<std::size_t>(config_.pageCount) << config_.pageShift, 0xFF);
    infoPage_.assign(PageSize(), 0xFF);
    xram_.assign(0x10000 - kRamStart, 0);
    breakpoints_.resize(static_cast<std::size_t>(std::max(config_.breakpoints, 0)));
    ResetChip(false);
}

SimSoc::~SimSoc() = default;

// The radio gets its own ChipReset here because the reset in the constructor ran before there was
// a radio. Attached comes first, so the radio knows its host by then.
void SimSoc::AttachRadio(std::unique_ptr<SimSocRadio> radio)
{
    radio_ = std::move(radio);
    if (radio_) {
        radio_->Attached(*this);
        radio_->ChipReset();
    }
}

std::uint64_t SimSoc::NowMs() const
{
    return clock::NowMs();
}

// The caller must keep the returned lock in a local for as long as it touches chip state. Without
// a radio the lock is empty and holds nothing.
std::unique_lock<std::recursive_mutex> SimSoc::LockRadio()
{
    return radio_ ? std::unique_lock(radio_->Lock()) : std::unique_lock<std::recursive_mutex>();
}

// False means the radio does not own the address, or there is no radio, and the caller goes on to
// the chip's own registers. The three functions below follow the same rule.
bool SimSoc::RadioSfrRead(std::uint8_t address, std::uint8_t& value)
{
    return radio_ && radio_->ReadSfr(address, value);
}

bool SimSoc::RadioSfrWrite(std::uint8_t address, std::uint8_t value)
{
    return radio_ && radio_->WriteSfr(address, value);
}

bool SimSoc::RadioXdataRead(std::uint16_t address, std::uint8_t& value)
{
    return radio_ && radio_->ReadXdata(address, value);
}

bool SimSoc::RadioXdataWrite(std::uint16_t address, std::uint8_t value)
{
    return radio_ && radio_->WriteXdata(address, value);
}

void SimSoc::Transfer(const std::uint8_t*, std::uint8_t* in, std::size_t length)
{
    // The debug port is not on the SPI bus.
    if (in)
        std::fill(in, in + length, 0);
}

bool SimSoc::VendorRequest(const SimRequest& req, std::uint8_t*, std::uint32_t* length, std::uint32_t* result)
{
    const auto lock = LockRadio();
    switch (req.request) {
    case 0xC9:
        // A non-zero index resets into debug mode with the core halted; zero resets out of it,
        // after which batches get no reply.
        ResetChip(req.index != 0);
        if (req.index != 0)
            ++debugResets_;
        break;
    case 0xCF: slow_ = req.value != 0; break;
    default: return false;
    }
    // Neither request returns data, so an IN request reports zero bytes filled.
    if (req.dir == usb::Direction::In)
        *length = 0;
    *result = usb::kSuccess;
    return true;
}

void SimSoc::BoardRestarted()
{
    const auto lock = LockRadio();
    ResetChip(false);
}

// Puts registers, debug state and batch state back to their start values. Flash, information page,
// IDATA, RAM, counters and the fault settings survive.
void SimSoc::ResetChip(bool debug)
{
    sfr_.fill(0);
    SetSfr(kSp, 0x07);
    SetSfr(kClkcon, 0x40);
    SetSfr(kMemctr, 0x10);
    pc_ = 0;
    debugMode_ = debug;
    halted_ = debug;
    // The chip is locked when bit 0 of the last byte of the information page's first word is
    // clear: byte 1 with 2-byte words, byte 3 with 4-byte words. The bit is sampled at reset, so a
    // chip erase leaves locked_ as it was until the next one.
    locked_ = (infoPage_[static_cast<std::size_t>(config_.wordSize - 1)] & 0x01) == 0;
    debugConfig_ = 0;
    for (auto& b : breakpoints_)
        b = {};
    vars_.fill(0);
    gathered_.clear();
    replies_.clear();
    writeMode_ = false;
    word_.clear();
    eraseLeft_ = 0;
    eraseDone_ = false;
    crc_ = 0xFFFF;
    if (radio_)
        radio_->ChipReset();
}

// Builds the status byte from the current flags: a halted, unlocked chip whose erase has finished
// answers 0xA0.
std::uint8_t SimSoc::Status() const
{
    std::uint8_t s = 0;
    if (eraseDone_)
        s |= 0x80;
    if (halted_)
        s |= 0x20;
    if (locked_)
        s |= 0x04;
    return s;
}

// --- batches ---

std::uint32_t SimSoc::BulkOut(std::uint8_t, const std::uint8_t* data, std::uint32_t length)
{
    const auto lock = LockRadio();
    // The board answers the latest batch only.
    replies_.clear();
    gathered_.clear();
    if (!debugMode_)
        return usb::kSuccess; // taken, but the chip is not listening: no reply comes
    ++batches_;
    RunBatch(data, length);
    // Bytes that no entry flushed with its header's bit 0 are dropped here and never reach the
    // host.
    gathered_.clear();
    return usb::kSuccess;
}

// One read may join several replies or split one: with replies of 3 and 4 bytes and room for 5, it
// returns 5 and leaves 2 for the next read.
std::uint32_t SimSoc::BulkIn(std::uint8_t, std::uint8_t* data, std::uint32_t* length, std::uint32_t)
{
    const auto lock = LockRadio();
    if (replies_.empty()) {
        *length = 0;
        return usb::kErrTimeout;
    }
    std::uint32_t n = 0;
    while (!replies_.empty() && n < *length) {
        auto& front = replies_.front();
        const auto take = std::min<std::size_t>(front.size(), *length - n);
        std::copy_n(front.begin(), take, data + n);
        n += static_cast<std::uint32_t>(take);
        front.erase(front.begin(), front.begin() + static_cast<std::ptrdiff_t>(take));
        if (front.empty())
            replies_.pop_front();
    }
    // The dropped bytes have already left the queue, so they are lost and not delayed. An empty
    // read returned earlier and does not use the fault up.
    if (dropReply_ > 0) {
        n -= std::min<std::uint32_t>(n, static_cast<std::uint32_t>(dropReply_));
        dropReply_ = 0;
    }
    *length = n;
    return usb::kSuccess;
}

// An entry is a header, a command byte and its arguments. The header holds the kind in bits 4 to
// 7, a variable number in bits 1 to 3 and a flush flag in bit 0. For example 0x1F 0x34 is kind 1
// with variable 7 and flush: it polls the status and queues a one-byte reply. A truncated entry
// ends the batch, but the entries before it have taken effect.
void SimSoc::RunBatch(const std::uint8_t* data, std::uint32_t length)
{
    std::uint32_t pos = 0;
    while (pos < length) {
        const std::uint8_t header = data[pos];
        // This test must precede the kind check, which would refuse 0xEE as kind 14.
        if (header == 0xEE) {
            if (pos + 3 > length)
                return;
            // The count has 11 bits, high part first, so a burst carries at most 2047 bytes.
            const std::uint32_t count = (data[pos + 1] & 7u) << 8 | data[pos + 2];
            if (pos + 3 + count > length)
                return;
            // On a locked chip the data is skipped, yet the position still moves past it so that
            // later entries are read correctly.
            if (!locked_)
                BurstWrite(data + pos + 3, count);
            pos += 3 + count;
            continue;
        }
        const int kind = header >> 4;
        const int v = header >> 1 & 7;
        if (kind > 13 || pos + 2 + static_cast<std::uint32_t>(kArgs[kind]) > length)
            return; // the firmware stops at an entry it cannot read
        const std::uint8_t command = data[pos + 1];
        std::uint8_t in[5] = {};
        int inCount = 0;
        for (int i = 0; i < kArgs[kind]; ++i)
            in[inCount++] = data[pos + 2 + static_cast<std::uint32_t>(i)];
        // There are seven variables, 0 to 6; an input beyond the last one reads as 0.
        for (int i = 0; i < kVarInputs[kind]; ++i)
            in[inCount++] = v + i < 7 ? vars_[static_cast<std::size_t>(v + i)] : 0;
        pos += 2 + static_cast<std::uint32_t>(kArgs[kind]);

        // Zeroed for each entry, so an output the command does not fill is kept as 0.
        std::uint8_t out[2] = {};
        DebugCommand(command, in, inCount, out);
        for (int i = 0; i < kKeptOutputs[kind]; ++i) {
            // Number 7 is no variable but stands for the host. With variable 6 and two outputs,
            // the second has no place and is dropped.
            if (v == 7)
                gathered_.push_back(out[i]);
            else if (v + i < 7)
                vars_[static_cast<std::size_t>(v + i)] = out[i];
        }
        // Without the flush flag the bytes stay gathered, and a later entry can send them all as
        // one reply.
        if ((header & 1) && !gathered_.empty()) {
            replies_.push_back(gathered_);
            gathered_.clear();
        }
    }
}

// Runs one command and writes its answer to out, which needs room for two bytes. RunBatch ignores
// the returned count; the entry kind decides how many bytes are kept.
int SimSoc::DebugCommand(std::uint8_t command, const std::uint8_t* in, int inCount, std::uint8_t* out)
{
    // A locked debug interface answers only status, identity, configuration and chip erase.
    if (locked_ && command != 0x14 && command != 0x34 && command != 0x68 && command != 0x24 && command != 0x1D) {
        out[0] = 0;
        return 1;
    }
    switch (command) {
    case 0x08: return 0;
    case 0x14:
        std::fill(flash_.begin(), flash_.end(), 0xFF);
        std::fill(infoPage_.begin(), infoPage_.end(), 0xFF);
        ++chipErases_;
        // With the default of 2, the first 0x34 poll still shows the erase pending and the second
        // shows it done. A time of 0 is done at once, and -1 never counts down.
        eraseDone_ = eraseTime_ == 0;
        eraseLeft_ = eraseTime_;
        out[0] = Status();
        return 1;
    case 0x1D:
        debugConfig_ = inCount > 0 ? in[0] : 0;
        out[0] = Status();
        return 1;
    case 0x24: out[0] = debugConfig_; return 1;
    case 0x28:
        out[0] = static_cast<std::uint8_t>(pc_ >> 8);
        out[1] = static_cast<std::uint8_t>(pc_);
        return 2;
    case 0x34:
        if (!eraseDone_ && eraseLeft_ > 0 && --eraseLeft_ == 0)
            eraseDone_ = true;
        out[0] = Status();
        return 1;
    case 0x3F:
        if (inCount >= 3) {
            // The first byte packs the slot from bit 3 up, the enable flag in bit 2 and the bank
            // in bits 0 and 1: 0x0D sets slot 1, enabled, in bank 1. A slot beyond the configured
            // number is ignored.
            const std::size_t index = in[0] >> 3;
            if (index < breakpoints_.size())
                breakpoints_[index] = {(in[0] & 0x04) != 0, static_cast<std::uint16_t>(in[1] << 8 | in[2]), in[0] & 3};
        }
        out[0] = Status();
        return 1;
    case 0x44:
        halted_ = true;
        out[0] = Status();
        return 1;
    case 0x4C:
        halted_ = false;
        // The run is over before the status is taken, so the answer shows the state the core ended
        // in.
        RunUntilHalt();
        out[0] = Status();
        return 1;
    case 0x55:
    case 0x56:
    case 0x57:
        // The command number gives the instruction length: 0x55 is one byte, 0x57 three. Answering
        // with the accumulator lets the host read back what the instruction left there.
        ExecuteDebugInstr(in, std::min(inCount, command - 0x54));
        out[0] = Acc();
        return 1;
    case 0x5C:
        if (halted_)
            Step();
        out[0] = Acc();
        return 1;
    case 0x68:
        out[0] = config_.idByte;
        out[1] = config_.revision;
        return 2;
    default: return 0;
    }
}

// --- memory map of the first generation ---

std::uint32_t SimSoc::BankedFlat(std::uint16_t address) const
{
    if (address < 0x8000)
        return address;
    // The upper half of the address space shows one of four 32 KB banks, chosen by bits 4 and 5 of
    // the memory control register. With 0x20 there, 0x9000 becomes 2 * 0x8000 + 0x1000 = 0x11000.
    // The reset value 0x10 selects bank 1, which makes the mapping one to one.
    return ((Sfr(kMemctr) >> 4) & 3u) * 0x8000u + (address & 0x7FFFu);
}

// The ranges are tested from the top down, so each test needs just its lower bound and their order
// matters. The gap from 0xD800 to 0xDEFF reads as 0, and flash addresses past the end of a small
// flash read as 0xFF.
std::uint8_t SimSoc::XdataRead(std::uint16_t a, bool)
{
    std::uint8_t fromRadio = 0;
    if (RadioXdataRead(a, fromRadio))
        return fromRadio;
    if (a < kFlashViewEnd) {
        const std::uint32_t flat = BankedFlat(a);
        return flat < flash_.size() ? flash_[flat] : 0xFF;
    }
    if (a >= kIdataImage)
        return idata_[a & 0xFF];
    if (a >= kRamStart)
        return xram_[a - kRamStart];
    if (a >= kSfrImage + 0x80)
        return SfrRead(static_cast<std::uint8_t>(a & 0xFF));
    if (a >= kSfrImage)
        return radioRegs_[a - kSfrImage];
    return 0;
}

// Writes to the flash view are ignored. Without effects an SFR is merely stored, so a test can set
// the flash control register without starting an erase; the radio is still offered the write
// first.
void SimSoc::XdataWrite(std::uint16_t a, std::uint8_t value, bool effects)
{
    if (RadioXdataWrite(a, value) || a < kFlashViewEnd)
        return;
    if (a >= kIdataImage)
        idata_[a & 0xFF] = value;
    else if (a >= kRamStart)
        xram_[a - kRamStart] = value;
    else if (a >= kSfrImage + 0x80)
        effects ? SfrWrite(static_cast<std::uint8_t>(a & 0xFF), value) : SetSfr(static_cast<std::uint8_t>(a), value);
    else if (a >= kSfrImage)
        radioRegs_[a - kSfrImage] = value;
}

std::uint8_t SimSoc::SfrRead(std::uint8_t a)
{
    std::uint8_t fromRadio = 0;
    if (RadioSfrRead(a, fromRadio))
        return fromRadio;
    switch (a) {
    case kClkcon:
        // Bit 0 marks the clock change as pending, and each such read uses up one of the delayed
        // answers.
        if (clockDelay_ > 0) {
            --clockDelay_;
            return static_cast<std::uint8_t>(Sfr(kClkcon) | 0x01);
        }
        return Sfr(kClkcon);
    case kFctl: {
        // The busy and write bits come from live state and not from the last value written, and
        // the erase bit reads back as 0 because the erase finishes within the write.
        std::uint8_t v = Sfr(kFctl) & 0x3C;
        if (writeMode_)
            v |= 0x02;
        if (flashStuck_)
            v |= 0xC0;
        return v;
    }
    case kCrcl: return static_cast<std::uint8_t>(crc_);
    case kCrch: return static_cast<std::uint8_t>(crc_ >> 8);
    default: return Sfr(a);
    }
}

void SimSoc::SfrWrite(std::uint8_t a, std::uint8_t value)
{
    if (RadioSfrWrite(a, value))
        return;
    switch (a) {
    case kFwdata: FlashDataByte(value); break;
    case kFctl: FlashControlWrite(value); break;
    // The low register shifts the seed in, so writing 0x12 and then 0x34 sets the CRC to 0x1234.
    // Data bytes go to the high register.
    case kCrcl: crc_ = static_cast<std::uint16_t>(crc_ << 8 | value); break;
    case kCrch: CrcByte(value); break;
    case kDmaReq:
        // Stored before the transfer because RunDma clears the request bit when it finishes; the
        // other order would leave it set.
        SetSfr(a, value);
        if (value & 1)
            RunDma(dma::kTriggerManual);
        break;
    default: SetSfr(a, value); break;
    }
}

std::uint8_t SimSoc::CodeRead(std::uint16_t a)
{
    // The information page replaces the whole code space while this bit is set, repeating every
    // page size, and takes priority over running code from XDATA.
    if (debugConfig_ & 0x01)
        return infoPage_[a & (PageSize() - 1)];
    if ((Sfr(kMemctr) & 0x40) && a >= kFlashViewEnd)
        return XdataRead(a, true);
    const std::uint32_t flat = BankedFlat(a);
    return flat < flash_.size() ? flash_[flat] : 0xFF;
}

// This generation ignores burst data; a derived one can override it.
void SimSoc::BurstWrite(const std::uint8_t*, std::uint32_t) {}

// --- flash controller, DMA, CRC ---

void SimSoc::FlashControlWrite(std::uint8_t value)
{
    SetSfr(kFctl, value);
    if (flashStuck_)
        return;
    // The word address is latched here, so the address registers must be set before the control
    // register is written.
    wordAddress_ = static_cast<std::uint32_t>((Sfr(kFaddrh) & 0x7F) << 8 | Sfr(kFaddrl));
    const bool timed = Sfr(kFwt) != 0;
    std::vector<std::uint8_t>& target = (debugConfig_ & 0x01) ? infoPage_ : flash_;
    if ((value & 0x01) && timed) {
        // Rounds the byte address down to its page: word 0x0210 with 2-byte words is byte 0x420,
        // which erases the 1 KB page at 0x400.
        const std::uint32_t start = (wordAddress_ * static_cast<std::uint32_t>(config_.wordSize)) & ~(PageSize() - 1);
        if (start + PageSize() <= target.size()) {
            std::fill_n(target.begin() + start, PageSize(), 0xFF);
            ++pageErases_;
        }
    }
    writeMode_ = (value & 0x02) != 0;
    word_.clear();
    // Write mode has to be on before the DMA runs, since FlashDataByte discards bytes otherwise.
    // The whole transfer completes inside this register write.
    if (writeMode_) {
        const std::uint8_t d = Sfr(kDmaArm);
        if (d & 1)
            RunDma(dma::kTriggerFlash);
    }
}

// Collects bytes until a full word is there, then programs it. A partial word waits for more bytes
// and is discarded by the next flash control write.
void SimSoc::FlashDataByte(std::uint8_t value)
{
    if (!writeMode_ || flashStuck_)
        return;
    word_.push_back(value);
    if (word_.size() < static_cast<std::size_t>(config_.wordSize))
        return;
    std::vector<std::uint8_t>& target = (debugConfig_ & 0x01) ? infoPage_ : flash_;
    const std::size_t at = static_cast<std::size_t>(wordAddress_) * static_cast<std::size_t>(config_.wordSize);
    // Programming only clears bits, and needs a write timing.
    if (Sfr(kFwt) != 0 && at + word_.size() <= target.size()) {
        // Programming 0xF0 over 0x3C leaves 0x30, so a page must be erased first to take arbitrary
        // data. The address moves on below even when the word was not programmed.
        for (std::size_t i = 0; i < word_.size(); ++i)
            target[at + i] &= word_[i];
        ++wordsWritten_;
    }
    // The flash address register counts the words on.
    ++wordAddress_;
    SetSfr(kFaddrh, static_cast<std::uint8_t>(wordAddress_ >> 8 & 0x7F));
    SetSfr(kFaddrl, static_cast<std::uint8_t>(wordAddress_));
    word_.clear();
}

// Runs the channel to its end in one call, provided it is armed and its descriptor names this
// trigger. On a mismatch it stays armed for a later one.
void SimSoc::RunDma(int trigger)
{
    if (!(Sfr(kDmaArm) & dma::kChannel0))
        return;
    const std::uint16_t at = static_cast<std::uint16_t>(Sfr(kDma0CfgH) << 8 | Sfr(kDma0CfgL));
    std::uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = XdataRead(static_cast<std::uint16_t>(at + i), false);
    const auto d = dma::Descriptor::Decode(bytes);
    if (d.trigger != trigger)
        return;
    std::uint16_t src = d.source;
    std::uint16_t dst = d.destination;
    // Disarmed before the first byte moves, because a moved byte may itself write a register that
    // triggers DMA, and the nested call must then find the channel idle.
    SetSfr(kDmaArm, Sfr(kDmaArm) & ~dma::kChannel0);
    // With a variable length the first byte moved tells how many follow.
    int count = d.count;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t b = XdataRead(src, true);
        XdataWrite(dst, b, true);
        // The length is settled after the first byte has moved, hence the minimum of 1.
        if (i == 0)
            count = std::max<int>(1, d.TransferCount(b));
        src = static_cast<std::uint16_t>(src + d.SourceIncrement());
        dst = static_cast<std::uint16_t>(dst + d.DestinationIncrement());
    }
    SetSfr(kDmaReq, Sfr(kDmaReq) & ~dma::kChannel0);
}

// Feeds the byte in highest bit first with polynomial 0x8005. Starting from 0xFFFF, a byte of 0xFF
// matches the top bit all eight times, so the register just shifts to 0xFF00.
void SimSoc::CrcByte(std::uint8_t value)
{
    for (int bit = 7; bit >= 0; --bit) {
        const bool in = (value >> bit & 1) != 0;
        const bool top = (crc_ & 0x8000) != 0;
        crc_ = static_cast<std::uint16_t>(crc_ << 1);
        if (in != top)
            crc_ ^= 0x8005;
    }
}

} // namespace vnt::sim
