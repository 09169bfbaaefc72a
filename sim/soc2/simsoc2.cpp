/*
 * Joins the board model to the chip core by routing memory accesses to whichever side holds the
 * byte. An XDATA or SFR access is offered to the radio first; what it declines goes to IDATA and
 * plain registers kept by the base, or to core_. Flash and information page are shared vectors,
 * while debugConfig_ is copied into the core by Sync before accesses that may depend on it. Queued
 * record bytes leave through BulkIn.
 */
#include "sim/soc2/simsoc2.h"

#include <algorithm>

#include "sim/ieee802154/socradio154.h"

namespace vnt::sim {

using namespace soc2;

SimSoc2::SimSoc2(const SimSocConfig& config, const Soc2Config& soc2) : SimSoc(config), core_(soc2), configs_(256)
{
    infoPage_.assign(kInfoPageBytes, 0xFF);
    core_.UseStorage(&flash_, &infoPage_);
    // Called from this constructor because a virtual call made while the base is being constructed
    // would not reach this override.
    ResetChip(false);
    AttachRadio(std::make_unique<ieee802154::SimSoc154Radio>(
        ieee802154::Qx6593Profile(), kRadioXdata, soc2.air,
        ieee802154::Soc154Options{.clockStartUp = true, .localAddressXdata = kLocalAddressXdata}));
}

std::unique_ptr<SimSpiDevice> SimCreateSoc2Model(std::uint16_t chipId)
{
    // Flash size by the chip information byte: the QX6593 256 KB, the QX6597 128 KB.
    struct Chip {
        std::uint16_t chipId;
        std::uint8_t info0;
        std::uint32_t flashBytes;
    };
    static constexpr Chip kChips[] = {{0x6593, 0x40, 256 * 1024}, {0x6597, 0x30, 128 * 1024}};
    for (const auto& chip : kChips) {
        if (chip.chipId != chipId)
            continue;
        Soc2Config s;
        s.info0 = chip.info0;
        s.flashBytes = chip.flashBytes;
        SimSocConfig c;
        c.chipId = chipId;
        c.idByte = static_cast<std::uint8_t>(chipId >> 8);
        c.pageShift = 11;
        // 256 KB >> 11 gives 128 pages and 128 KB gives 64; the 2048-byte page and 4-byte word
        // must match the Soc2Config defaults, since both models work on the same flash.
        c.pageCount = static_cast<int>(chip.flashBytes >> c.pageShift);
        c.wordSize = 4;
        return std::make_unique<SimSoc2>(c, s);
    }
    return nullptr;
}

// Decides which register file holds an SFR. One that the core acts on must be listed, or its
// writes stay in the base's registers and the core keeps using its old value.
bool SimSoc2::Peripheral(std::uint8_t a)
{
    switch (a) {
    case kSfrCrcLow:
    case kSfrCrcHigh:
    case kSfrMemCtrl:
    case kSfrCodeBank:
    case kSfrXdataPage:
    case kSfrDma1CfgLow:
    case kSfrDma1CfgHigh:
    case kSfrDma0CfgLow:
    case kSfrDma0CfgHigh:
    case kSfrDmaArm:
    case kSfrDmaRequest: return true;
    default: return false;
    }
}

bool SimSoc2::InIdata(std::uint16_t a) const
{
    const std::uint32_t top = core_.Config().sramBytes;
    // With 8192 bytes of SRAM this is 0x1F00 to 0x1FFF.
    return a < top && a >= top - 0x100;
}

void SimSoc2::ResetChip(bool debug)
{
    SimSoc::ResetChip(debug);
    core_.SetSfr(kSfrMemCtrl, core_.Config().memCtrlAtReset);
    core_.SetSfr(kSfrCodeBank, 0);
    core_.SetSfr(kSfrXdataPage, 0);
    // The debug lock is bit 7 of the last flash byte, cleared.
    locked_ = !flash_.empty() && (flash_.back() & 0x80) == 0;
}

std::uint8_t SimSoc2::XdataRead(std::uint16_t a, bool)
{
    std::uint8_t fromRadio = 0;
    // The radio comes first because its registers lie inside the 0x6000 block, which the core
    // would otherwise answer itself.
    if (RadioXdataRead(a, fromRadio))
        return fromRadio;
    if (InIdata(a))
        return idata_[a & 0xFF];
    // The cast keeps the low byte, so 0x70C7 reads SFR 0xC7, with radio and plain registers
    // included.
    if (a >= kSfrXdataBase && a < kSfrXdataBase + 0x100)
        return SfrRead(static_cast<std::uint8_t>(a));
    Sync();
    return core_.ReadXdata(a);
}

void SimSoc2::XdataWrite(std::uint16_t a, std::uint8_t value, bool effects)
{
    if (RadioXdataWrite(a, value))
        return;
    if (InIdata(a)) {
        idata_[a & 0xFF] = value;
    } else if (a >= kSfrXdataBase && a < kSfrXdataBase + 0x100) {
        // Without effects the value is just stored: writing 0x70D6 this way arms no DMA channel.
        if (effects)
            SfrWrite(static_cast<std::uint8_t>(a), value);
        else
            SetSfr(static_cast<std::uint8_t>(a), value);
    } else {
        Sync();
        core_.WriteXdata(a, value);
    }
}

std::uint8_t SimSoc2::SfrRead(std::uint8_t a)
{
    std::uint8_t fromRadio = 0;
    if (RadioSfrRead(a, fromRadio))
        return fromRadio;
    return Peripheral(a) ? core_.ReadSfr(a) : Sfr(a);
}

void SimSoc2::SfrWrite(std::uint8_t a, std::uint8_t value)
{
    if (RadioSfrWrite(a, value))
        return;
    if (Peripheral(a)) {
        // A DMA request can program flash, and bit 0 of the debug configuration selects the
        // target, so the copy must be current.
        Sync();
        core_.WriteSfr(a, value);
    } else {
        SetSfr(a, value);
    }
}

std::uint8_t SimSoc2::CodeRead(std::uint16_t a)
{
    Sync();
    return core_.ReadCode(a);
}

void SimSoc2::BurstWrite(const std::uint8_t* data, std::uint32_t count)
{
    Sync();
    core_.DebugBurstWrite(data, count);
}

void SimSoc2::QueueRecordBytes(const std::vector<std::uint8_t>& bytes)
{
    records_.insert(records_.end(), bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> SimSoc2::Record(std::uint8_t type, const std::vector<std::uint8_t>& body)
{
    std::vector<std::uint8_t> r(3 + body.size());
    r[0] = type;
    // The length leaves out the 3 header bytes: a body of 300 bytes (0x012C) gives 0x2C, 0x01.
    r[1] = static_cast<std::uint8_t>(body.size());
    r[2] = static_cast<std::uint8_t>(body.size() >> 8);
    std::copy(body.begin(), body.end(), r.begin() + 3);
    return r;
}

std::vector<std::uint8_t> SimSoc2::StreamConfig(std::uint8_t selector) const
{
    return configs_[selector];
}

bool SimSoc2::VendorRequest(const SimRequest& req, std::uint8_t* data, std::uint32_t* length, std::uint32_t* result)
{
    switch (req.request) {
    case 0xD0:
        streaming_ = true;
        ++starts_;
        break;
    case 0xD1: streaming_ = false; break;
    // Masking keeps the selector within the 256 entries; new data replaces the old.
    case 0xD2: configs_[req.index & 0xFF].assign(data, data + *length); break;
    default: return SimSoc::VendorRequest(req, data, length, result);
    }
    *result = usb::kSuccess;
    return true;
}

std::uint32_t SimSoc2::BulkIn(std::uint8_t endpoint, std::uint8_t* data, std::uint32_t* length, std::uint32_t timeoutMs)
{
    // The single IN pipe carries the records; out of debug mode the board sends nothing else.
    if (endpoint != 0x83 && InDebugMode())
        return SimSoc::BulkIn(endpoint, data, length, timeoutMs);
    // An empty queue reports the time-out at once, without waiting for timeoutMs.
    if (records_.empty()) {
        *length = 0;
        return usb::kErrTimeout;
    }
    // Reads ignore record boundaries: a short buffer splits a record and a long one may span
    // several, so the reader has to reassemble them.
    const std::uint32_t n = std::min<std::uint32_t>(*length, static_cast<std::uint32_t>(records_.size()));
    std::copy_n(records_.begin(), n, data);
    records_.erase(records_.begin(), records_.begin() + n);
    *length = n;
    return usb::kSuccess;
}

} // namespace vnt::sim
