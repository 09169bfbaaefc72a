/*
 * Emulates the chip's memory map and the peripherals behind it. CPU data accesses, debug bursts
 * and DMA transfers share ReadXdata and WriteXdata, so a register reacts the same way whoever
 * writes it. To program flash by DMA, a descriptor is placed in XDATA, its address goes into the
 * channel's configuration SFRs, the channel is armed, and a flash control write then starts it.
 * The bytes it moves to the flash data register are gathered into words and merged into the array.
 */
#include "sim/soc2/soc2core.h"

#include <algorithm>

namespace vnt::sim {

using namespace soc2;

DmaDescriptor DmaDescriptor::Parse(const std::uint8_t b[8])
{
    DmaDescriptor d;
    d.source = static_cast<std::uint16_t>(b[0] << 8 | b[1]);
    d.destination = static_cast<std::uint16_t>(b[2] << 8 | b[3]);
    // The top three bits are not part of the length: 0xE004 means 4 bytes, and the maximum is
    // 8191.
    d.length = static_cast<std::uint16_t>((b[4] << 8 | b[5]) & 0x1FFF);
    d.trigger = b[6] & 0x1F;
    // Bits 7-6 and 5-4 of the last byte: 0 keeps the address, 1 moves it on by one.
    d.sourceStep = ((b[7] >> 6) & 3) == 1 ? 1 : 0;
    // A last byte of 0x40 walks through the source and holds the destination, as when feeding a
    // data register; 0x10 does the reverse.
    d.destinationStep = ((b[7] >> 4) & 3) == 1 ? 1 : 0;
    return d;
}

std::uint16_t Crc16Update(std::uint16_t crc, std::uint8_t byte)
{
    for (int i = 7; i >= 0; --i) {
        // True when the data bit differs from the bit about to be shifted out. From a CRC of 0,
        // byte 0x01 changes nothing until its last bit, which gives 0x8005.
        const bool in = ((byte >> i) & 1) != ((crc >> 15) & 1);
        crc = static_cast<std::uint16_t>(in ? (crc << 1) ^ 0x8005 : crc << 1);
    }
    return crc;
}

// cpu_ refers back to this object and flash_ and info_ point at its own vectors, so a copy would
// still refer to the original.
SimSoc2Core::SimSoc2Core(const Soc2Config& config)
    : config_(config), cpu_(*this, kSfrXdataPage), ownFlash_(config.flashBytes, 0xFF), ownInfo_(kInfoPageBytes, 0xFF),
      flash_(&ownFlash_), info_(&ownInfo_), sram_(config.sramBytes, 0)
{
}

void SimSoc2Core::UseStorage(std::vector<std::uint8_t>* flash, std::vector<std::uint8_t>* info)
{
    // Pointers are kept, not contents, so the caller's vectors must outlive their use here.
    flash_ = flash;
    info_ = info;
    ownFlash_.clear();
    ownInfo_.clear();
}

void SimSoc2Core::StartCpu()
{
    halted_ = false;
    // Runs to the end before returning. An unknown opcode or the step limit leaves halted_ false,
    // so the CPU still looks as if it were running.
    if (cpu_.Run(kRunStepLimit) == Cpu8051::Result::Halted)
        halted_ = true;
}

void SimSoc2Core::DebugBurstWrite(const std::uint8_t* data, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        // The register holds one byte, so waiting channels must take it before the next one
        // overwrites it.
        WriteXdata(kDebugData, data[i]);
        for (int ch = 0; ch < 2; ++ch)
            if (ch_[ch].armed && ch_[ch].d.trigger == kTriggerDebugData)
                DmaStep(ch);
    }
}

void SimSoc2Core::EraseAll()
{
    std::fill(flash_->begin(), flash_->end(), 0xFF);
    std::fill(info_->begin(), info_->end(), 0xFF);
}

std::uint32_t SimSoc2Core::BankBase(std::uint8_t field) const
{
    // The field has three bits. Value 2 selects 0x10000; with the old numbering it selects bank 3
    // at 0x18000, and 7 wraps round to bank 0.
    const std::uint32_t bank = config_.oldBankNumbering ? (field + 1u) & 7u : field & 7u;
    return bank * 0x8000u;
}

std::vector<std::uint8_t>& SimSoc2Core::FlashTarget(std::uint32_t* size)
{
    // Bit 0 of the debug configuration sends erases and writes to the information page instead of
    // the flash.
    auto& t = (debugConfig_ & 1) ? *info_ : *flash_;
    *size = static_cast<std::uint32_t>(t.size());
    return t;
}

std::uint16_t SimSoc2Core::ChannelConfig(int ch) const
{
    return ch == 0 ? static_cast<std::uint16_t>(sfr_[kSfrDma0CfgHigh] << 8 | sfr_[kSfrDma0CfgLow])
                   : static_cast<std::uint16_t>(sfr_[kSfrDma1CfgHigh] << 8 | sfr_[kSfrDma1CfgLow]);
}

// Takes a snapshot of the descriptor, so it must be complete in XDATA before the arm bit is
// written; later changes need another arm.
void SimSoc2Core::Arm(int ch)
{
    std::uint8_t b[8];
    const std::uint16_t at = ChannelConfig(ch);
    for (int i = 0; i < 8; ++i)
        b[i] = ReadXdata(static_cast<std::uint16_t>(at + i));
    Channel& c = ch_[ch];
    c.d = DmaDescriptor::Parse(b);
    c.src = c.d.source;
    c.dst = c.d.destination;
    c.left = c.d.length;
    // A zero length must not arm the channel: DmaStep decrements before it tests, and the unsigned
    // count would wrap.
    c.armed = c.left > 0;
}

bool SimSoc2Core::DmaStep(int ch)
{
    Channel& c = ch_[ch];
    // Answering true for an idle channel is what ends RunChannel's loop at once.
    if (!c.armed)
        return true;
    const std::uint8_t v = ReadXdata(c.src);
    WriteXdata(c.dst, v);
    c.src = static_cast<std::uint16_t>(c.src + c.d.sourceStep);
    c.dst = static_cast<std::uint16_t>(c.dst + c.d.destinationStep);
    if (--c.left > 0)
        return false;
    c.armed = false;
    if (c.d.trigger == kTriggerFlash && writeMode_) {
        // The flash write started for this transfer ends with it.
        writeMode_ = false;
        // Makes the next busyReads_ reads of the control register show busy.
        busyLeft_ = busyReads_;
    }
    return true;
}

void SimSoc2Core::RunChannel(int ch)
{
    while (!DmaStep(ch)) {
    }
}

void SimSoc2Core::FlashControlWrite(std::uint8_t v)
{
    flashCommands_.push_back(v);
    // Bits 0 and 1 start actions and are not stored; FlashControlRead derives the write bit from
    // writeMode_.
    flashCtl_ = v & 0x0C;
    const std::uint32_t address =
        static_cast<std::uint32_t>(regs_[kFlashAddrLow & 0x3FF] | regs_[kFlashAddrHigh & 0x3FF] << 8) *
        config_.wordSize;
    if (v & 0x01) {
        std::uint32_t size = 0;
        auto& t = FlashTarget(&size);
        // The address registers count words, so 0x0201 is byte 2052, which rounds down to the page
        // at 2048.
        const std::uint32_t start = address / config_.pageSize * config_.pageSize;
        if (start < size)
            std::fill_n(t.begin() + start, std::min(config_.pageSize, size - start), 0xFF);
        busyLeft_ = busyReads_;
    }
    // A control value without the write bit ends a write the CPU was feeding.
    writeMode_ = false;
    // Tested after the erase, so a value with both bits set erases the page before programming it.
    if (v & 0x02) {
        writeMode_ = true;
        wordFill_ = 0;
        // A channel already armed for the flash trigger completes its transfer inside this call.
        // With none armed, write mode stays open for bytes written directly to the data register.
        for (int ch = 0; ch < 2; ++ch)
            if (ch_[ch].armed && ch_[ch].d.trigger == kTriggerFlash)
                RunChannel(ch);
    }
}

void SimSoc2Core::FlashDataWrite(std::uint8_t v)
{
    if (!writeMode_)
        return;
    // wordBuf_ holds 4 bytes, so wordSize must not exceed 4.
    wordBuf_[wordFill_++] = v;
    if (wordFill_ < config_.wordSize)
        return;
    wordFill_ = 0;
    std::uint16_t word = static_cast<std::uint16_t>(regs_[kFlashAddrLow & 0x3FF] | regs_[kFlashAddrHigh & 0x3FF] << 8);
    std::uint32_t size = 0;
    auto& t = FlashTarget(&size);
    // The merge below is an AND: writing 0x3C over 0xF0 leaves 0x30.
    const std::uint32_t at = word * config_.wordSize;
    // Flash bits only go from 1 to 0 without an erase.
    for (std::uint32_t i = 0; i < config_.wordSize && at + i < size; ++i)
        t[at + i] &= wordBuf_[i];
    ++wordsWritten_;
    ++word;
    // The advanced address is stored back, so consecutive words need no new address.
    regs_[kFlashAddrLow & 0x3FF] = static_cast<std::uint8_t>(word);
    regs_[kFlashAddrHigh & 0x3FF] = static_cast<std::uint8_t>(word >> 8);
}

std::uint8_t SimSoc2Core::FlashControlRead()
{
    bool busy = flashStuckBusy_;
    // Busy time is counted in reads, not in clock time: with one left, this read shows bit 7 and
    // the next does not, unless the stuck fault is set.
    if (busyLeft_ > 0) {
        --busyLeft_;
        busy = true;
    }
    return static_cast<std::uint8_t>(flashCtl_ | (writeMode_ ? 0x02 : 0) | (busy ? 0x80 : 0));
}

std::uint8_t SimSoc2Core::ReadSfr(std::uint8_t a)
{
    switch (a) {
    case kSfrCrcLow: return static_cast<std::uint8_t>(crc_);
    case kSfrCrcHigh: return static_cast<std::uint8_t>(crc_ >> 8);
    // Derived from the channels, so a bit drops by itself when its transfer ends.
    case kSfrDmaArm: return static_cast<std::uint8_t>((ch_[0].armed ? 1 : 0) | (ch_[1].armed ? 2 : 0));
    case kSfrDmaRequest: return dmaRequest_;
    default: return sfr_[a];
    }
}

void SimSoc2Core::WriteSfr(std::uint8_t a, std::uint8_t v)
{
    switch (a) {
    // Seeding takes two writes, high byte first: 0x12 then 0x34 gives 0x1234.
    case kSfrCrcLow: crc_ = static_cast<std::uint16_t>(crc_ << 8 | v); return;
    // Writing here feeds a data byte to the CRC, while reading returns the high half of the
    // result.
    case kSfrCrcHigh: crc_ = Crc16Update(crc_, v); return;
    case kSfrDmaArm:
        for (int ch = 0; ch < 2; ++ch)
            if (v & (1 << ch))
                Arm(ch);
        return;
    case kSfrDmaRequest:
        for (int ch = 0; ch < 2; ++ch) {
            if (!(v & (1 << ch)))
                continue;
            // A request for an idle channel is ignored. Under the stuck fault its bit stays set,
            // so a poller keeps seeing it pending.
            if (dmaStuck_ || !ch_[ch].armed) {
                dmaRequest_ = static_cast<std::uint8_t>(dmaRequest_ | (dmaStuck_ ? 1 << ch : 0));
                continue;
            }
            // The whole transfer finishes within this write, whatever the descriptor's trigger, so
            // the request bit is not set.
            RunChannel(ch);
        }
        return;
    default: sfr_[a] = v;
    }
}

std::uint8_t SimSoc2Core::ReadIdata(std::uint8_t a)
{
    // With 8192 bytes, IDATA 0x20 is the same byte as XDATA 0x1F20.
    return sram_[config_.sramBytes - 0x100 + a];
}

void SimSoc2Core::WriteIdata(std::uint8_t a, std::uint8_t v)
{
    sram_[config_.sramBytes - 0x100 + a] = v;
}

std::uint8_t SimSoc2Core::ReadXdata(std::uint16_t a)
{
    if (a < config_.sramBytes)
        return sram_[a];
    if (a >= 0x6000 && a < 0x6400) {
        switch (a) {
        case kFlashControl: return FlashControlRead();
        case kChipVersion: return config_.version;
        case kChipInfo0: return config_.info0;
        case kChipInfo1: return config_.info1;
        default: return regs_[a & 0x3FF];
        }
    }
    if (a >= kSfrXdataBase && a < kSfrXdataBase + 0x100)
        return ReadSfr(static_cast<std::uint8_t>(a));
    if (a >= kInfoPage && a < 0x8000) {
        const std::uint32_t at = a - kInfoPage;
        return at < info_->size() ? (*info_)[at] : 0xFF;
    }
    if (a >= 0x8000) {
        // The window's bank comes from the memory control SFR: field 2 maps 0x8123 to flash
        // 0x10123.
        const std::uint32_t flat = BankBase(sfr_[kSfrMemCtrl]) + (a & 0x7FFFu);
        return flat < flash_->size() ? (*flash_)[flat] : 0xFF;
    }
    return 0;
}

void SimSoc2Core::WriteXdata(std::uint16_t a, std::uint8_t v)
{
    if (a < config_.sramBytes) {
        sram_[a] = v;
        return;
    }
    if (a >= 0x6000 && a < 0x6400) {
        switch (a) {
        case kFlashControl: FlashControlWrite(v); return;
        case kFlashData: FlashDataWrite(v); return;
        // The identification bytes come from the configuration, so writes to them are dropped.
        case kChipVersion:
        case kChipInfo0:
        case kChipInfo1: return;
        default: regs_[a & 0x3FF] = v; return;
        }
    }
    if (a >= kSfrXdataBase && a < kSfrXdataBase + 0x100)
        WriteSfr(static_cast<std::uint8_t>(a), v);
    // The information page and the flash window change only through the flash controller.
}

std::uint8_t SimSoc2Core::ReadCode(std::uint16_t a)
{
    if (a < 0x8000) {
        if (debugConfig_ & 1) {
            // The page repeats every 2048 bytes through the lower half; the mask relies on that
            // size being a power of two.
            const std::uint32_t at = a & (kInfoPageBytes - 1);
            return at < info_->size() ? (*info_)[at] : 0xFF;
        }
        return a < flash_->size() ? (*flash_)[a] : 0xFF;
    }
    // Bit 3 of memory control puts SRAM at 0x8000, so a routine loaded at XDATA 0 executes from
    // 0x8000.
    if (sfr_[kSfrMemCtrl] & 0x08) {
        const std::uint32_t at = a - 0x8000u;
        return at < sram_.size() ? sram_[at] : 0xFF;
    }
    // Code has its own bank register, separate from the data window's: bank 3 maps 0x9000 to flash
    // 0x19000.
    const std::uint32_t flat = BankBase(sfr_[kSfrCodeBank]) + (a & 0x7FFFu);
    return flat < flash_->size() ? (*flash_)[flat] : 0xFF;
}

} // namespace vnt::sim
