/*
 * Answers USB control and bulk requests as a board would, from state kept in memory.
 * ControlRequest hands a request to VendorLocked, which serves board information, flash pages,
 * boot loader, display, pins and expander bus itself and passes SPI traffic and the remaining
 * known requests to the attached chip model; Bulk goes to the chip model directly. A restart
 * request takes the board off the bus, and PollRestart brings it back once the delay is over. One
 * mutex guards this state: methods ending in Locked expect it held, and SimBus hears of a change
 * only after it is released.
 */
#include "sim/simboard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/clock.h"
#include "platform/usb/boardtable.h"
#include "sim/simbus.h"

namespace vnt::sim {
namespace {

// What sets one board type apart. An infoReply of 0 makes request 0xC0 fail, and a pageSize of 0
// makes the flash requests 0xC1 and 0xC2 fail.
struct TypeInfo {
    std::uint16_t type;
    const char* product;
    std::uint32_t infoReply; // bytes of the board information reply; 0: none
    std::uint32_t pageSize;
    // Opens the expander bus (0xC7, and 0xC8 with index 2) and makes 0xC4 with index 0 toggle the
    // boot loader.
    bool family04;
};

// No infoReply here may exceed 256, the size of the buffer from which VendorLocked copies the
// reply.
constexpr TypeInfo kTypes[] = {
    {0x6546, "QX6546EB", 0, 0, false},
    {0x7302, "Vantrel04EB", 256, 512, true},
    {0x0005, "Vantrel05EB", 8, 1024, false},
    {0x1005, "QX Debugger", 8, 1024, false},
    {0x6583, "QX6583DB", 256, 512, true},
    {0x0004, "Vantrel04DD", 256, 512, true},
    {0x6597, "QX6597 USB Dongle", 8, 2048, false},
    {0x7319, "QX7319 USB Dongle", 8, 1024, false},
    {0x8241, "QX8241 USB Dongle", 8, 1024, false},
};

// The reference points to static storage, so it stays valid without a lock. A type not in the
// table gets a working default with an 8-byte information reply and 1024-byte pages instead of an
// error.
const TypeInfo& InfoOf(std::uint16_t type)
{
    static constexpr TypeInfo unknown{0, "Vantrel Board", 8, 1024, false};
    for (const auto& t : kTypes)
        if (t.type == type)
            return t;
    return unknown;
}

// Status values in byte 0 of the 0xC7 reply.
constexpr std::uint8_t kBusDone = 0;
constexpr std::uint8_t kBusBusy = 1;

} // namespace

SimBoard::SimBoard(const SimBoardConfig& config) : type_(config.boardType), config_(config)
{
    id_ = config.id;
    // Only an id with both halves zero is filled in: with the first id listed for the type, or
    // else with vendor 0x5654 and the type itself as the product id.
    if (id_.vendor == 0 && id_.product == 0) {
        const auto ids = usb::IdsOfBoardType(type_);
        id_ = ids.empty() ? usb::UsbId{0x5654, type_} : ids.front();
    }
    if (config_.product.empty())
        config_.product = InfoOf(type_).product;
}

SimBoard::~SimBoard() = default;

SimBoardConfig SimBoard::Config() const
{
    std::lock_guard lock(mutex_);
    return config_;
}

// Takes no lock, because FlashPage and SetFlashPage call it while holding the mutex. It depends
// only on type_, which is set in the constructor.
std::uint32_t SimBoard::FlashPageSize() const
{
    return InfoOf(type_).pageSize;
}

bool SimBoard::IsFamily04() const
{
    return InfoOf(type_).family04;
}

void SimBoard::SetFirmware(std::uint16_t fwId, std::uint16_t fwRev)
{
    std::lock_guard lock(mutex_);
    config_.fwId = fwId;
    config_.fwRev = fwRev;
}

// Stores the numbers without showing them yet. They replace the current ones when request 0xC4
// leaves the boot loader after at least one page was written there, and they are used once.
void SimBoard::SetFirmwareAfterUpdate(std::uint16_t fwId, std::uint16_t fwRev)
{
    std::lock_guard lock(mutex_);
    hasNewFirmware_ = true;
    newFwId_ = fwId;
    newFwRev_ = fwRev;
}

void SimBoard::SetChipId(std::uint16_t chipId)
{
    std::lock_guard lock(mutex_);
    config_.chipId = chipId;
}

bool SimBoard::IsPresent() const
{
    std::lock_guard lock(mutex_);
    return present_;
}

void SimBoard::Unplug()
{
    {
        std::lock_guard lock(mutex_);
        // A board that is away but due back from a restart still counts: its return is cancelled,
        // so PollRestart does not bring an unplugged board back.
        if (!present_ && !pendingReturn_)
            return;
        LeaveBusLocked();
        pendingReturn_ = false;
    }
    SimBus::Instance().BusChanged();
}

void SimBoard::Plug()
{
    {
        std::lock_guard lock(mutex_);
        if (present_)
            return;
        present_ = true;
        // Plugging in by hand replaces a return still pending; otherwise PollRestart would later
        // report a second arrival.
        pendingReturn_ = false;
        ++generation_;
    }
    SimBus::Instance().BusChanged();
}

// Applies from the next restart on. A board already waiting to return keeps the time worked out
// when it left.
void SimBoard::SetRestartDelay(std::uint32_t delayMs)
{
    std::lock_guard lock(mutex_);
    restartDelayMs_ = delayMs;
}

void SimBoard::SetStayAwayAfterRestart(bool stayAway)
{
    std::lock_guard lock(mutex_);
    stayAway_ = stayAway;
}

bool SimBoard::InBootLoader() const
{
    std::lock_guard lock(mutex_);
    return bootLoader_;
}

int SimBoard::RestartCount() const
{
    std::lock_guard lock(mutex_);
    return restarts_;
}

int SimBoard::ConfirmCount() const
{
    std::lock_guard lock(mutex_);
    return confirms_;
}

std::uint32_t SimBoard::Mode() const
{
    std::lock_guard lock(mutex_);
    return mode_;
}

std::vector<std::uint8_t> SimBoard::Display() const
{
    std::lock_guard lock(mutex_);
    return display_;
}

std::array<std::uint8_t, 4> SimBoard::Pins() const
{
    std::lock_guard lock(mutex_);
    return pins_;
}

std::uint16_t SimBoard::SpiSpeedBits() const
{
    std::lock_guard lock(mutex_);
    return spiSpeedBits_;
}

std::vector<std::uint8_t> SimBoard::FlashPage(int page) const
{
    std::lock_guard lock(mutex_);
    if (auto it = flash_.find(page); it != flash_.end())
        return it->second;
    // A page that was never written reads as erased flash, all 0xFF.
    return std::vector<std::uint8_t>(FlashPageSize(), 0xFF);
}

// Bits set in the mask read back as 0 after later 0xC1 writes: with mask 0x01 a written 0xFF is
// kept as 0xFE. Contents already in the page, and those set by SetFlashPage, are not touched.
void SimBoard::SetFlashStuckLow(int page, std::uint8_t mask)
{
    std::lock_guard lock(mutex_);
    stuckLow_[page] = mask;
}

// Shorter data is padded with 0xFF and longer data is cut, so a stored page is always exactly one
// page long; request 0xC2 relies on that when it copies. The page is not added to WrittenPages.
void SimBoard::SetFlashPage(int page, const std::vector<std::uint8_t>& bytes)
{
    std::lock_guard lock(mutex_);
    auto& p = flash_[page];
    p.assign(FlashPageSize(), 0xFF);
    std::copy_n(bytes.begin(), std::min(bytes.size(), p.size()), p.begin());
}

std::vector<int> SimBoard::WrittenPages() const
{
    std::lock_guard lock(mutex_);
    return writtenPages_;
}

void SimBoard::SetExpanderInputs(std::uint8_t address, std::uint8_t low, std::uint8_t high)
{
    std::lock_guard lock(mutex_);
    // Bit 0 of the address is the read flag, so 0x40 and 0x41 name the same expander.
    auto& regs = expanders_[address & 0xFE].regs;
    regs[0] = low;
    regs[1] = high;
}

// An expander that was never addressed reads as eight zeros, and asking does not create it.
std::array<std::uint8_t, 8> SimBoard::ExpanderRegisters(std::uint8_t address) const
{
    std::lock_guard lock(mutex_);
    if (auto it = expanders_.find(address & 0xFE); it != expanders_.end())
        return it->second.regs;
    return {};
}

// Takes effect with the next bus transfer. With 2, the first two 0xC7 polls after it report busy
// and the third reports done; a negative number keeps the bus busy until another transfer or until
// the board leaves the bus.
void SimBoard::SetBusBusyPolls(int polls)
{
    std::lock_guard lock(mutex_);
    busBusyPolls_ = polls;
}

// The board owns the device, and null detaches the present one. Attached runs with the board's
// mutex held.
void SimBoard::AttachSpiDevice(std::unique_ptr<SimSpiDevice> device)
{
    std::lock_guard lock(mutex_);
    spi_ = std::move(device);
    if (spi_)
        spi_->Attached(*this);
}

// The pointer is borrowed: it is good only until AttachSpiDevice replaces the device or the board
// is destroyed.
SimSpiDevice* SimBoard::SpiDevice() const
{
    std::lock_guard lock(mutex_);
    return spi_.get();
}

void SimBoard::AddFault(const SimFault& fault)
{
    std::lock_guard lock(mutex_);
    faults_.push_back(fault);
    // faultHits_ runs parallel to faults_, one counter for each fault at the same index, so the
    // two must grow and be cleared together.
    faultHits_.push_back(0);
}

void SimBoard::ClearFaults()
{
    std::lock_guard lock(mutex_);
    faults_.clear();
    faultHits_.clear();
}

std::vector<LoggedRequest> SimBoard::Requests() const
{
    std::lock_guard lock(mutex_);
    return log_.Entries();
}

std::vector<LoggedBulk> SimBoard::BulkLog() const
{
    std::lock_guard lock(mutex_);
    return bulkLog_.Entries();
}

std::vector<LoggedConfig> SimBoard::ConfigLog() const
{
    std::lock_guard lock(mutex_);
    return configLog_.Entries();
}

void SimBoard::ClearLog()
{
    std::lock_guard lock(mutex_);
    log_.Clear();
    bulkLog_.Clear();
    configLog_.Clear();
}

void SimBoard::SetLogging(bool on)
{
    std::lock_guard lock(mutex_);
    log_.SetOn(on);
    bulkLog_.SetOn(on);
    configLog_.SetOn(on);
}

void SimBoard::SetTransferTime(std::chrono::microseconds perTransfer)
{
    wire_.Set(perTransfer);
}

// The number moves on when the board leaves and again when it comes back, for example 5, then 6
// while away, then 7. Comparing it with a remembered value therefore shows a restart even if the
// board is present both times. While away the result is 0.
std::uint64_t SimBoard::Generation() const
{
    std::lock_guard lock(mutex_);
    return present_ ? generation_ : 0;
}

// Goes through the faults in the order they were added and stops at the first one that fires, so
// faults behind it do not count this request. A negative request number in a fault matches any
// request.
std::uint32_t SimBoard::CheckFault(FaultWhere where, int request)
{
    bool unplugged = false;
    std::uint32_t rc = usb::kSuccess;
    {
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < faults_.size() && rc == usb::kSuccess; ++i) {
            const SimFault& f = faults_[i];
            if (f.where != FaultWhere::Any && f.where != where)
                continue;
            if (f.request >= 0 && f.request != request)
                continue;
            const int hit = ++faultHits_[i];
            // Hits count matching requests from 1. With skip 1 and times 2 the first passes, the
            // second and third fail, and later ones pass again; a negative times fails every one
            // after the skipped ones.
            if (hit <= f.skip || (f.times >= 0 && hit > f.skip + f.times))
                continue;
            switch (f.action) {
            case FaultAction::Unplug:
                LeaveBusLocked();
                pendingReturn_ = false;
                unplugged = true;
                rc = usb::kErrDeviceGone;
                break;
            case FaultAction::Timeout: rc = usb::kErrTimeout; break;
            case FaultAction::Error: rc = f.code ? f.code : usb::kErrRequestFailed; break;
            }
        }
    }
    if (unplugged)
        SimBus::Instance().BusChanged();
    return rc;
}

std::u16string SimBoard::ProductString() const
{
    std::lock_guard lock(mutex_);
    std::u16string out;
    // Going through unsigned char keeps bytes above 0x7F from being sign-extended: 0xE9 becomes
    // 0x00E9, not 0xFFE9.
    for (unsigned char c : config_.product)
        out.push_back(c);
    return out;
}

// Vendor 0x5654, product 0x0005, device 0x0001 and interface 2 give
// sim/usb/vid_5654&pid_0005/0001&mi_02. A negative interface number leaves out the last part.
std::string SimBoard::DevicePath() const
{
    std::lock_guard lock(mutex_);
    char path[96];
    std::snprintf(path, sizeof path, "sim/usb/vid_%04x&pid_%04x/%04x", id_.vendor, id_.product, config_.deviceId);
    std::string s = path;
    if (config_.interfaceNumber >= 0) {
        std::snprintf(path, sizeof path, "&mi_%02d", config_.interfaceNumber % 100);
        s += path;
    }
    return s;
}

usb::DeviceDescriptor SimBoard::Descriptor() const
{
    std::lock_guard lock(mutex_);
    usb::DeviceDescriptor d;
    d.bcdUSB = 0x0200;
    d.idVendor = id_.vendor;
    d.idProduct = id_.product;
    d.bcdDevice = config_.deviceId;
    d.iManufacturer = 1;
    d.iProduct = 2;
    d.bNumConfigurations = 1;
    return d;
}

// configOwner_ holds the handle that configured the board, with 0 meaning none, so an owner must
// not be 0. A second configure fails even for the same owner, while unconfiguring works for any
// caller. Refused attempts are logged too.
std::uint32_t SimBoard::Configure(std::uint64_t owner, bool configure, const std::vector<usb::InterfaceSetting>& ifaces)
{
    std::lock_guard lock(mutex_);
    std::uint32_t rc = usb::kSuccess;
    if (!configure)
        configOwner_ = 0;
    else if (configOwner_ != 0)
        rc = usb::kErrAlreadyConfigured;
    else
        configOwner_ = owner;
    configLog_.Add({configure, rc, ifaces});
    return rc;
}

bool SimBoard::IsConfigured() const
{
    std::lock_guard lock(mutex_);
    return configOwner_ != 0;
}

void SimBoard::HandleClosed(std::uint64_t owner)
{
    std::lock_guard lock(mutex_);
    // Closing some other handle must not undo the configuration of the one that holds it.
    if (configOwner_ == owner)
        configOwner_ = 0;
}

std::uint32_t SimBoard::ControlRequest(usb::Direction dir, std::uint8_t request, std::uint16_t value,
                                       std::uint16_t index, void* data, std::uint32_t* length)
{
    // The transfer time is spent before the lock is taken, so a slow transfer does not keep other
    // threads from the board's state.
    wire_.Spend();
    bool dropOff = false;
    std::uint32_t rc;
    {
        std::lock_guard lock(mutex_);
        LoggedRequest entry{dir, request, value, index, length ? *length : 0, {}, 0};
        auto* bytes = static_cast<std::uint8_t*>(data);
        std::uint32_t n = length ? *length : 0;
        const bool logging = log_.On();
        // Outgoing data is logged before the request is handled, incoming data after it, when the
        // reply is in the buffer.
        if (logging && dir == usb::Direction::Out && bytes)
            entry.data.assign(bytes, bytes + n);
        if (n > 0 && !bytes)
            rc = usb::kErrInvalidParameter;
        else
            rc = VendorLocked(dir, request, value, index, bytes, &n, &dropOff);
        if (dir == usb::Direction::In) {
            // A failed read reports no bytes, whatever length the handler left behind.
            if (rc != usb::kSuccess)
                n = 0;
            if (logging && bytes)
                entry.data.assign(bytes, bytes + n);
            if (length)
                *length = n;
        }
        entry.result = rc;
        log_.Add(std::move(entry));
        // The restart comes last, so the request that caused it still gets its result and its log
        // entry. With stayAway_ no return is scheduled and only Plug brings the board back.
        if (dropOff) {
            LeaveBusLocked();
            if (!stayAway_) {
                pendingReturn_ = true;
                returnAtMs_ = clock::NowMs() + restartDelayMs_;
            }
        }
    }
    if (dropOff)
        SimBus::Instance().BusChanged();
    return rc;
}

// On entry length is the buffer size or the number of bytes sent; for a read it becomes the reply
// size. ControlRequest makes sure data is null only when length is 0. Setting dropOff asks the
// caller to take the board off the bus.
std::uint32_t SimBoard::VendorLocked(usb::Direction dir, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                                     std::uint8_t* data, std::uint32_t* length, bool* dropOff)
{
    const bool in = dir == usb::Direction::In;
    const TypeInfo& info = InfoOf(type_);
    // The chip side takes what the board firmware does not answer itself.
    auto toChip = [&]() -> std::uint32_t {
        std::uint32_t result = usb::kSuccess;
        if (spi_ && spi_->VendorRequest({dir, request, value, index}, data, length, &result))
            return result;
        // With no chip attached, or one that does not take the request, the request still succeeds
        // and a read returns no bytes.
        if (in)
            *length = 0;
        return usb::kSuccess;
    };
    // The boot loader takes only the update's requests: no board information, no board or chip
    // request, so a board left there by an interrupted update lists as one that reports no chip.
    if (bootLoader_ && (request < 0xC1 || request > 0xC4))
        return usb::kErrRequestFailed;
    switch (request) {
    case 0xC0: {
        if (!in || info.infoReply == 0)
            return usb::kErrRequestFailed;
        std::uint8_t reply[256] = {};
        // The words go out low byte first, so a chip id of 0x1234 is sent as 34 12. Types with a
        // 256-byte reply get zeros after these eight bytes.
        const std::uint16_t words[4] = {config_.chipId, config_.fwId, config_.fwRev, config_.chipRev};
        for (int i = 0; i < 4; ++i) {
            reply[2 * i] = static_cast<std::uint8_t>(words[i]);
            reply[2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
        }
        *length = std::min(*length, info.infoReply);
        if (*length)
            std::memcpy(data, reply, *length);
        return usb::kSuccess;
    }
    case 0xC1: {
        // The index is the page number. Data longer than a page is refused, which keeps the copy
        // below inside the page.
        if (in || info.pageSize == 0 || index >= kFlashPages || *length > info.pageSize)
            return usb::kErrRequestFailed;
        auto& page = flash_[index];
        // The whole page is erased first, so a short write leaves 0xFF behind its data and nothing
        // of the old contents.
        page.assign(info.pageSize, 0xFF);
        std::copy_n(data, *length, page.begin());
        if (auto stuck = stuckLow_.find(index); stuck != stuckLow_.end())
            for (auto& b : page)
                b = static_cast<std::uint8_t>(b & ~stuck->second);
        writtenPages_.push_back(index);
        // Pages the running firmware writes (its own presets) are no update.
        if (bootLoader_)
            pagesWrittenSinceRestart_ = true;
        return usb::kSuccess;
    }
    case 0xC2: {
        if (!in || info.pageSize == 0 || index >= kFlashPages)
            return usb::kErrRequestFailed;
        *length = std::min(*length, info.pageSize);
        if (auto it = flash_.find(index); it != flash_.end())
            std::copy_n(it->second.begin(), *length, data);
        else
            std::fill_n(data, *length, 0xFF);
        return usb::kSuccess;
    }
    case 0xC3:
        if (in)
            return usb::kErrRequestFailed;
        ++confirms_;
        return usb::kSuccess;
    case 0xC4: {
        if (in)
            return usb::kErrRequestFailed;
        // The old state decides what the restart means. An update enters the loader, which clears
        // the page flag, writes pages, which sets it, and leaves, which brings in the new firmware
        // numbers. Leaving without a page written keeps the old ones.
        const bool wasBoot = bootLoader_;
        // The 04 family's loader is entered and left with the same argument.
        bootLoader_ = info.family04 ? (index == 0 ? !bootLoader_ : bootLoader_) : index == 1;
        if (wasBoot && !bootLoader_ && pagesWrittenSinceRestart_ && hasNewFirmware_) {
            config_.fwId = newFwId_;
            config_.fwRev = newFwRev_;
            hasNewFirmware_ = false;
        }
        // Cleared only when the restart starts from the running firmware; a restart from the
        // loader into the loader keeps track of the pages already written.
        if (!wasBoot)
            pagesWrittenSinceRestart_ = false;
        ++restarts_;
        *dropOff = true;
        return usb::kSuccess;
    }
    case 0xC5:
        if (in)
            return usb::kErrRequestFailed;
        mode_ = index;
        if (spi_)
            spi_->BoardModeChanged(mode_);
        return usb::kSuccess;
    case 0xC6:
        if (!in)
            return usb::kErrRequestFailed;
        // Only the low byte of the mode is returned. A read of length 0 succeeds without touching
        // data.
        if (*length >= 1) {
            data[0] = static_cast<std::uint8_t>(mode_);
            *length = 1;
        }
        return usb::kSuccess;
    case 0xC7: {
        if (!in || !info.family04 || index != 2)
            return usb::kErrRequestFailed;
        std::uint8_t reply[6] = {};
        std::copy_n(busReply_.begin(), 6, reply);
        // Busy changes only the status byte of this copy; busReply_ keeps the real result for the
        // poll that finds the bus done.
        if (busBusyLeft_ != 0) {
            reply[0] = kBusBusy;
            if (busBusyLeft_ > 0)
                --busBusyLeft_;
        }
        *length = std::min<std::uint32_t>(*length, 6);
        if (*length)
            std::memcpy(data, reply, *length);
        return usb::kSuccess;
    }
    case 0xC8:
        if (in)
            return usb::kErrRequestFailed;
        if (index == 1 && value == 1) {
            display_.assign(data, data + *length);
            return usb::kSuccess;
        }
        if (index == 2 && info.family04) {
            BusTransferLocked(data, *length);
            return usb::kSuccess;
        }
        // Bytes 0 to 3 are the new pin values and bytes 4 to 7 the masks of the bits to change. A
        // port at 0xF0 with value 0x05 and mask 0x0F becomes 0xF5.
        if (index == 4 && *length >= 8) {
            for (int p = 0; p < 4; ++p)
                pins_[p] = static_cast<std::uint8_t>((pins_[p] & ~data[4 + p]) | (data[p] & data[4 + p]));
            if (spi_)
                spi_->PinsChanged(pins_.data());
            return usb::kSuccess;
        }
        return usb::kErrRequestFailed;
    case 0xCA:
        if (in)
            return usb::kErrRequestFailed;
        // Bit 8 of the value is the speed setting; bits 0 to 5 of the same value describe the
        // framing and are taken apart by the SPI methods.
        spiSpeedBits_ = value & 0x100;
        SpiWriteLocked(value, data, *length);
        return usb::kSuccess;
    case 0xCB:
        if (!in)
            return usb::kErrRequestFailed;
        spiSpeedBits_ = value & 0x100;
        SpiReadLocked(value, index, data, *length);
        return usb::kSuccess;
    case 0xC9:
    case 0xCC:
    case 0xCD:
    case 0xCE:
    case 0xCF:
    case 0xD0:
    case 0xD1:
    case 0xD2:
    case 0xD3:
    case 0xD4:
    case 0xD5: return toChip();
    default: return usb::kErrRequestFailed;
    }
}

void SimBoard::SpiWriteLocked(std::uint16_t mode, const std::uint8_t* data, std::uint32_t length)
{
    if (!spi_ || length == 0)
        return;
    // Bits 0 and 1 give the header bytes per frame, bits 2 to 5 the data bytes per item. Mode 0x05
    // means one of each, so six bytes go out as three transfers of two. An item size of 0 sends
    // everything as one transfer.
    const std::uint32_t header = mode & 3;
    const std::uint32_t perItem = (mode >> 2) & 0x0F;
    if (perItem == 0) {
        spi_->Transfer(data, nullptr, length);
        return;
    }
    const std::uint32_t frame = header + perItem;
    // Only whole frames are sent; bytes left over at the end are dropped.
    for (std::uint32_t at = 0; at + frame <= length; at += frame)
        spi_->Transfer(data + at, nullptr, frame);
}

void SimBoard::SpiReadLocked(std::uint16_t mode, std::uint16_t header, std::uint8_t* data, std::uint32_t length)
{
    // Cleared first, so a read without a chip, or the tail behind the last whole item, returns
    // zeros.
    std::fill_n(data, length, 0);
    if (!spi_ || length == 0)
        return;
    const std::uint32_t h = mode & 3;
    const std::uint32_t perItem = (mode >> 2) & 0x0F;
    auto putHeader = [h](std::uint8_t* out, std::uint32_t value) {
        if (h == 1)
            out[0] = static_cast<std::uint8_t>(value);
        else if (h >= 2) {
            out[0] = static_cast<std::uint8_t>(value >> 8);
            out[1] = static_cast<std::uint8_t>(value);
        }
    };
    // The header takes two bytes at most, as putHeader writes no more. The chip returns this many
    // bytes while the header goes out, and they are skipped when the answer is copied.
    const std::uint32_t hb = std::min<std::uint32_t>(h, 2);
    if (perItem == 0) {
        std::vector<std::uint8_t> out(hb + length, 0), in(hb + length, 0);
        putHeader(out.data(), header);
        spi_->Transfer(out.data(), in.data(), out.size());
        std::copy_n(in.begin() + hb, length, data);
        return;
    }
    // Item reads step the header on by one per item (register by register).
    std::vector<std::uint8_t> out(hb + perItem), in(hb + perItem);
    // With mode 0x05, header 0x10 and length 3, three transfers send 0x10, 0x11 and 0x12, and the
    // byte received after each header lands in data[0], data[1] and data[2].
    for (std::uint32_t i = 0; (i + 1) * perItem <= length; ++i) {
        std::fill(out.begin(), out.end(), 0);
        std::fill(in.begin(), in.end(), 0);
        putHeader(out.data(), header + i);
        spi_->Transfer(out.data(), in.data(), out.size());
        std::copy_n(in.begin() + hb, perItem, data + i * perItem);
    }
}

// Each item is a count followed by that many bytes, the first being the address. 03 40 02 FF
// points expander 0x40 at register 2 and writes 0xFF there; 02 41 00 then reads one byte from
// register 2. A read does not move the pointer, and register numbers wrap after 7.
void SimBoard::BusTransferLocked(const std::uint8_t* items, std::uint32_t length)
{
    busReply_.fill(0);
    std::uint32_t at = 0;
    // Read bytes are stored from byte 5 on, behind the status in byte 0. Those that no longer fit
    // in busReply_ are dropped.
    int replyAt = 5;
    while (at < length) {
        const std::uint32_t count = items[at++];
        // An empty item, or one reaching past the end, stops the list; items before it have
        // already taken effect.
        if (count == 0 || at + count > length)
            break;
        const std::uint8_t address = items[at];
        Expander& ex = expanders_[address & 0xFE];
        if (address & 1) {
            for (std::uint32_t k = 1; k < count; ++k) {
                const std::uint8_t v = ex.regs[(ex.pointer + k - 1) & 7];
                if (replyAt < static_cast<int>(busReply_.size()))
                    busReply_[static_cast<std::size_t>(replyAt++)] = v;
            }
        } else if (count >= 2) {
            ex.pointer = items[at + 1] & 7;
            for (std::uint32_t k = 2; k < count; ++k)
                ex.regs[(ex.pointer + k - 2) & 7] = items[at + k];
        }
        at += count;
    }
    busReply_[0] = kBusDone;
    busBusyLeft_ = busBusyPolls_;
}

// Checks run from presence to configuration to boot loader before the chip sees the data. Without
// a chip, writes are accepted and reads time out. The timeout is waited out after the lock is
// released, so a waiting read does not block other calls.
std::uint32_t SimBoard::Bulk(std::uint8_t endpoint, std::uint8_t* data, std::uint32_t* length, std::uint32_t timeoutMs,
                             bool write)
{
    wire_.Spend();
    std::uint32_t rc;
    {
        std::lock_guard lock(mutex_);
        // A board unplugged after the pipe's own check reports itself gone, like one unplugged before.
        if (!present_) {
            rc = usb::kErrDeviceGone;
            if (!write)
                *length = 0;
        } else if (configOwner_ == 0) {
            rc = usb::kErrNotConfigured;
            if (!write)
                *length = 0;
        } else if (bootLoader_) {
            rc = usb::kErrRequestFailed;
            if (!write)
                *length = 0;
        } else if (spi_) {
            rc = write ? spi_->BulkOut(endpoint, data, *length) : spi_->BulkIn(endpoint, data, length, timeoutMs);
        } else if (write) {
            rc = usb::kSuccess;
        } else {
            *length = 0;
            rc = usb::kErrTimeout;
        }
        if (bulkLog_.On()) {
            LoggedBulk entry{endpoint, {}, rc};
            // A failed write is logged with its data, a failed read without any.
            if (write || rc == usb::kSuccess)
                entry.data.assign(data, data + *length);
            bulkLog_.Add(std::move(entry));
        }
    }
    // A test worker that is being stopped does not sit out the rest of its receive timeout.
    if (!write && rc == usb::kErrTimeout)
        clock::SleepUnlessStopped(timeoutMs);
    return rc;
}

// Returns true once per restart, when the board comes back, so the caller can act on the arrival.
// nowMs must come from the same clock as clock::NowMs, which set the return time.
bool SimBoard::PollRestart(std::uint64_t nowMs)
{
    std::lock_guard lock(mutex_);
    if (!pendingReturn_ || nowMs < returnAtMs_)
        return false;
    pendingReturn_ = false;
    present_ = true;
    ++generation_;
    return true;
}

// Drops what does not outlast a loss of the bus: configuration, mode, display and bus reply.
// Flash, pins, expander registers and the boot loader state stay. The caller must set
// pendingReturn_ itself, since that tells a restart from an unplug.
void SimBoard::LeaveBusLocked()
{
    // Counted only when the board was present, so leaving twice does not advance the number twice.
    if (present_)
        ++generation_;
    present_ = false;
    configOwner_ = 0;
    mode_ = 0;
    display_.clear();
    busReply_.fill(0);
    busBusyLeft_ = 0;
    if (spi_)
        spi_->BoardRestarted();
}

} // namespace vnt::sim
