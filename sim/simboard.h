#pragma once
// A simulated USB evaluation board: its descriptors and the board firmware's vendor requests and
// bulk pipes, with an SPI device (chip model) attached, fault injection, and the restart into the
// boot loader with its drop-off from the bus and return.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/usb/usbdevice.h"
#include "sim/boundedlog.h"
#include "sim/simspi.h"
#include "sim/wiretime.h"

namespace vnt::sim {

struct SimBoardConfig {
    std::uint16_t boardType = 0x7302;
    std::uint16_t chipId = 0x7302;
    std::uint16_t fwId = 0x0400;
    std::uint16_t fwRev = 0x0001;
    std::uint16_t chipRev = 0;
    std::uint16_t deviceId = 1; // bcdDevice
    std::string product;        // empty: the board's name
    int interfaceNumber = -1;   // >= 0: the device path names this interface ("&mi_NN")
    usb::UsbId id;              // 0/0: the first ids of the board type in the board table
};

enum class FaultWhere { Any, Control, Bulk, Configure, Descriptor, Open };
enum class FaultAction { Unplug, Error, Timeout };

// A fault hits the calls that match it: after `skip` matching calls, the next `times` ones
// (-1: all).
struct SimFault {
    FaultWhere where = FaultWhere::Any;
    int request = -1; // request byte (Control) or endpoint (Bulk); -1: any
    int skip = 0;
    int times = 1;
    FaultAction action = FaultAction::Error;
    std::uint32_t code = usb::kErrRequestFailed;
};

struct LoggedRequest {
    usb::Direction dir = usb::Direction::Out;
    std::uint8_t request = 0;
    std::uint16_t value = 0;
    std::uint16_t index = 0;
    std::uint32_t length = 0;       // data stage size asked for
    std::vector<std::uint8_t> data; // OUT: the bytes sent; IN: the bytes returned
    std::uint32_t result = 0;
};

struct LoggedConfig {
    bool configure = true; // false: unconfigure
    std::uint32_t result = 0;
    std::vector<usb::InterfaceSetting> ifaces;
};

struct LoggedBulk {
    std::uint8_t endpoint = 0;
    std::vector<std::uint8_t> data; // OUT: sent; IN: received
    std::uint32_t result = 0;
};

class SimBoard {
public:
    explicit SimBoard(const SimBoardConfig& config);
    ~SimBoard();
    SimBoard(const SimBoard&) = delete;
    SimBoard& operator=(const SimBoard&) = delete;

    SimBoardConfig Config() const;
    std::uint16_t BoardType() const { return type_; }
    usb::UsbId Id() const { return id_; }
    // Bytes per page of the board's own flash, and its page count.
    std::uint32_t FlashPageSize() const;
    static constexpr int kFlashPages = 32;
    bool IsFamily04() const;

    // Firmware identity in the board information reply.
    void SetFirmware(std::uint16_t fwId, std::uint16_t fwRev);
    // Firmware identity the board reports after the next restart out of the boot loader that
    // follows at least one page write (a completed update).
    void SetFirmwareAfterUpdate(std::uint16_t fwId, std::uint16_t fwRev);
    void SetChipId(std::uint16_t chipId);

    // Presence on the bus. A board that leaves the bus ends every open handle on it.
    bool IsPresent() const;
    void Unplug();
    void Plug();
    // Restart: the board drops off the bus and comes back after `delayMs` on the simulator's clock;
    // `stayAway` keeps it off the bus after a restart.
    void SetRestartDelay(std::uint32_t delayMs);
    void SetStayAwayAfterRestart(bool stayAway);
    // In its boot loader the board answers only the update's requests (0xC1 to 0xC4): neither the
    // board information nor any board or chip request, nor its pipes. The 04 family's loader is
    // entered and left with the same restart argument.
    bool InBootLoader() const;
    int RestartCount() const;
    int ConfirmCount() const;

    // Board state as the firmware keeps it.
    std::uint32_t Mode() const;
    std::vector<std::uint8_t> Display() const; // last display bytes (32 or 48)
    std::array<std::uint8_t, 4> Pins() const;
    std::uint16_t SpiSpeedBits() const; // bit 8 of the last SPI request's wValue
    std::vector<std::uint8_t> FlashPage(int page) const;
    void SetFlashPage(int page, const std::vector<std::uint8_t>& bytes);
    // Worn flash: bits of `mask` no longer take a 1 in the page, so a page written there reads
    // back with them cleared.
    void SetFlashStuckLow(int page, std::uint8_t mask);
    // Pages written with 0xC1 since the board was made (page numbers in order).
    std::vector<int> WrittenPages() const;

    // The expander registers of the 04 family's board bus: inputs a read returns, and how many
    // polls of the bus state say "busy" before a read is done (-1: never done).
    void SetExpanderInputs(std::uint8_t address, std::uint8_t low, std::uint8_t high);
    std::array<std::uint8_t, 8> ExpanderRegisters(std::uint8_t address) const;
    void SetBusBusyPolls(int polls);

    // The chip model on the SPI bus; it may call the board's accessors from inside its handlers.
    void AttachSpiDevice(std::unique_ptr<SimSpiDevice> device);
    SimSpiDevice* SpiDevice() const;

    void AddFault(const SimFault& fault);
    void ClearFaults();
    // While held the board answers nothing, as one that has stopped answering keeps its caller
    // waiting for its time-out (WireTime::Hold); HeldCalls are the exchanges waiting now.
    void Hold(bool held) { wire_.Hold(held); }
    int HeldCalls() const { return wire_.Waiting(); }

    std::vector<LoggedRequest> Requests() const;
    std::vector<LoggedBulk> BulkLog() const;
    std::vector<LoggedConfig> ConfigLog() const;
    void ClearLog();
    // Off by default: a test that reads the log turns it on. It then keeps the newest
    // BoundedLog::kDefaultLimit entries of each kind, so a board polled for hours stays small.
    void SetLogging(bool on);
    // Wall-clock time every vendor request and bulk transfer takes on the wire (WireTime; instant
    // by default, kKitTransferTime on a kit's boards).
    void SetTransferTime(std::chrono::microseconds perTransfer);

    // --- used by the simulated USB backend ---
    // Each stay on the bus has its own generation; handles of an earlier one are dead.
    std::uint64_t Generation() const;
    // Called on every backend operation before it runs; a non-zero result is the call's result.
    std::uint32_t CheckFault(FaultWhere where, int request);
    std::uint32_t ControlRequest(usb::Direction dir, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                                 void* data, std::uint32_t* length);
    std::uint32_t Configure(std::uint64_t owner, bool configure, const std::vector<usb::InterfaceSetting>& ifaces);
    bool IsConfigured() const;
    void HandleClosed(std::uint64_t owner);
    std::uint32_t Bulk(std::uint8_t endpoint, std::uint8_t* data, std::uint32_t* length, std::uint32_t timeoutMs,
                       bool write);
    std::u16string ProductString() const;
    std::string DevicePath() const;
    usb::DeviceDescriptor Descriptor() const;
    // Lets a pending return to the bus happen when its time has come; true when it did.
    bool PollRestart(std::uint64_t nowMs);

private:
    std::uint32_t VendorLocked(usb::Direction dir, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                               std::uint8_t* data, std::uint32_t* length, bool* dropOff);
    void SpiWriteLocked(std::uint16_t mode, const std::uint8_t* data, std::uint32_t length);
    void SpiReadLocked(std::uint16_t mode, std::uint16_t header, std::uint8_t* data, std::uint32_t length);
    void BusTransferLocked(const std::uint8_t* items, std::uint32_t length);
    void LeaveBusLocked();

    // Recursive, so that a chip model may read board state (flash pages) while it answers a request.
    mutable std::recursive_mutex mutex_;
    std::uint16_t type_;
    usb::UsbId id_;
    SimBoardConfig config_;
    bool present_ = true;
    std::uint64_t generation_ = 1;
    bool bootLoader_ = false;
    bool pendingReturn_ = false;
    std::uint64_t returnAtMs_ = 0;
    std::uint32_t restartDelayMs_ = 300;
    bool stayAway_ = false;
    int restarts_ = 0;
    int confirms_ = 0;
    bool hasNewFirmware_ = false;
    std::uint16_t newFwId_ = 0;
    std::uint16_t newFwRev_ = 0;
    bool pagesWrittenSinceRestart_ = false;
    std::uint64_t configOwner_ = 0;
    std::uint32_t mode_ = 0;
    std::vector<std::uint8_t> display_;
    std::array<std::uint8_t, 4> pins_{};
    std::uint16_t spiSpeedBits_ = 0;
    std::map<int, std::vector<std::uint8_t>> flash_;
    std::map<int, std::uint8_t> stuckLow_;
    std::vector<int> writtenPages_;
    struct Expander {
        std::array<std::uint8_t, 8> regs{};
        std::uint8_t pointer = 0;
    };
    std::map<std::uint8_t, Expander> expanders_;
    std::array<std::uint8_t, 7> busReply_{};
    int busBusyPolls_ = 0;
    int busBusyLeft_ = 0;
    std::unique_ptr<SimSpiDevice> spi_;
    std::vector<SimFault> faults_;
    std::vector<int> faultHits_;
    BoundedLog<LoggedRequest> log_;
    BoundedLog<LoggedBulk> bulkLog_;
    BoundedLog<LoggedConfig> configLog_;
    WireTime wire_;
};

} // namespace vnt::sim
