#pragma once
// Simulated parallel ports on a virtual clock and the devices wired to them: the QX9345 whose 8051
// flash is programmed through the bit-banged serial interface on a port's data and status
// registers, and the older chips of the older studio (simolderchips.h).
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/portio/parallelport.h"

namespace vnt::sim {

// Virtual time at 1 GHz: it moves only by port accesses (1 us each), count loops (1 ns a round),
// spins and sleeps, so timing on a simulated port is exact and costs no real time.
class SimPortTime final : public portio::TimeSource {
public:
    std::int64_t Frequency() override { return frequency_; }
    std::int64_t Now() override;
    void SpinUntil(std::int64_t tick) override;
    void CountLoop(std::int64_t rounds) override;
    void SleepMs(std::uint32_t ms) override;
    void Advance(std::int64_t ticks);
    // 0 stands for a machine without a performance counter.
    void SetFrequency(std::int64_t f) { frequency_ = f; }

    static constexpr std::int64_t kAccessTicks = 1000;

private:
    std::mutex mutex_;
    std::int64_t now_ = 0;
    std::int64_t frequency_ = 1000000000;
};

// A device wired to a simulated port: it sees every change of the data and control lines and
// drives some of the status register's bits. A port holds several; each drives its own bits.
class SimPortDevice {
public:
    virtual ~SimPortDevice() = default;
    virtual void OnLines(std::uint8_t data, std::uint8_t control) = 0;
    // The status register bits this device drives, and their values as the register reads them.
    virtual std::uint8_t DrivenMask() const = 0;
    virtual std::uint8_t DrivenBits() const = 0;
};

// The QX9345 as seen through its programming adapter. Data register: bit 4 serial clock, bit 5
// data to the chip, bit 6 the chip's reset line (low = reset), bit 7 high = adapter off (the chip
// runs); status bit 5 carries data from the chip; control bit 1 powers the adapter. A reset pulse
// puts the chip into programming mode; it takes 32-bit words on rising clock edges, echoing the
// second byte of a 0xAC word in the answer's third and answering a read's data in the last byte.
class SimQx9345 final : public SimPortDevice {
public:
    static constexpr std::uint32_t kFlashSize = 0x8000;
    static constexpr std::uint32_t kPageSize = 128;
    // Busy times after an erase and a page write; instructions in that time are lost.
    static constexpr std::int64_t kEraseBusyNs = 300000000;
    static constexpr std::int64_t kPageBusyNs = 3000000;
    // A read's data is on the line this long after the word's 24th bit.
    static constexpr std::int64_t kReadAccessNs = 5000;

    explicit SimQx9345(SimPortTime* time);

    // Port side.
    void OnData(std::uint8_t value, std::uint8_t control);
    bool DataOut() const;
    void OnLines(std::uint8_t data, std::uint8_t control) override { OnData(data, control); }
    std::uint8_t DrivenMask() const override { return 0x20; }
    std::uint8_t DrivenBits() const override { return DataOut() ? 0x20 : 0x00; }

    // Test side.
    std::uint8_t signature = 0x01;
    // Edges the chip has counted before the first word after a reset: the host must slip the word
    // alignment until the programming-enable echo comes back.
    int alignmentSlip = 0;
    // An absent chip never drives its data line (reads all ones).
    bool absent = false;
    // A flash bit stuck at a value: reads of `stuckAddress` show it whatever was programmed.
    void StickBit(std::uint32_t address, std::uint8_t mask, bool value);
    std::array<std::uint8_t, kFlashSize> flash{};
    std::uint8_t lockStore = 0x1F; // stored inverted: ~L
    std::uint8_t flashTiming = 0;
    int erases = 0;
    int pageWrites = 0;
    int resets = 0;
    std::vector<std::uint32_t> words; // every complete word taken, in order
    bool InProgramming() const { return programming_; }

private:
    void Execute(std::uint32_t word);
    std::uint8_t ReadFlash(std::uint32_t address) const;
    std::uint8_t Answer(std::uint32_t top24) const;
    bool Busy() const;

    SimPortTime* time_;
    std::uint8_t last_ = 0xC8;
    bool resetSeen_ = false;
    bool programming_ = false;
    int bits_ = 0;
    std::uint32_t in_ = 0;
    std::uint32_t out_ = 0;
    std::int64_t busyUntil_ = 0;
    std::int64_t answerAt_ = 0;
    std::array<std::uint8_t, kPageSize> page_{};
    bool pageLoaded_ = false; // a page write without loaded bytes does nothing
    bool stuck_ = false;
    std::uint32_t stuckAddress_ = 0;
    std::uint8_t stuckMask_ = 0;
    bool stuckValue_ = false;
};

class SimParallelPort final : public portio::ParallelPort {
public:
    SimParallelPort(std::uint16_t base, SimPortTime* time) : base_(base), time_(time) {}
    std::uint16_t BaseAddress() const override { return base_; }
    void WriteData(std::uint8_t value) override;
    std::uint8_t ReadData() override;
    std::uint8_t ReadStatus() override;
    void WriteControl(std::uint8_t value) override;
    std::uint8_t ReadControl() override;

    // Attaches a QX9345 behind the port.
    SimQx9345* AttachQx9345();
    SimQx9345* Chip() { return qx9345_; }
    // Wires a further device to the port; the port owns it.
    template <class T>
    T* Attach(std::unique_ptr<T> device)
    {
        T* raw = device.get();
        AttachDevice(std::move(device));
        return raw;
    }
    // The first attached device of a kind, or null.
    template <class T>
    T* Find()
    {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        for (auto& d : devices_)
            if (auto* t = dynamic_cast<T*>(d.get()))
                return t;
        return nullptr;
    }
    SimPortTime* Time() const { return time_; }
    // A status bit stuck at a value, whatever the chip drives.
    void StickStatusBit(std::uint8_t mask, bool value);
    std::uint8_t data() const { return data_; }
    std::uint8_t control() const { return control_; }

private:
    void AttachDevice(std::unique_ptr<SimPortDevice> device);
    void Notify();

    std::recursive_mutex mutex_;
    std::uint16_t base_;
    SimPortTime* time_;
    std::uint8_t data_ = 0;
    std::uint8_t control_ = 0;
    std::uint8_t stuckMask_ = 0;
    std::uint8_t stuckBits_ = 0;
    std::vector<std::unique_ptr<SimPortDevice>> devices_;
    SimQx9345* qx9345_ = nullptr;
};

// A set of simulated ports sharing one virtual clock.
class SimPortBackend final : public portio::PortBackend {
public:
    SimPortBackend();
    ~SimPortBackend() override;
    // Adds a port with the base address of LPT n (1: 0x378, 2: 0x278, 3: 0x3BC, else 0x378 + 0x10 n).
    SimParallelPort* AddPort(int lptNumber);
    bool Open() override;
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    std::vector<portio::ParallelPort*> Ports() override;
    portio::TimeSource& Time() override { return time_; }
    SimPortTime& VirtualTime() { return time_; }
    // The simulator's stand-in adapter program, written to the runtime folder.
    std::filesystem::path AdapterProgramFile() override;
    SimParallelPort* Port(int index) { return ports_.at(static_cast<std::size_t>(index)).get(); }
    // false makes Open fail (the port-I/O layer cannot be loaded).
    bool openable = true;

private:
    SimPortTime time_;
    std::vector<std::unique_ptr<SimParallelPort>> ports_;
    bool open_ = false;
};

// One "lptN[/CHIP]" entry of a kit: N 1-3; CHIP 9345 (the default: the QX9345 on its programming
// adapter), 9345+adapter (the same chip running the adapter program of the older studio), an older
// chip of the older studio (847, 691, 9327, 9372, 9356, 9361, 9383), 847+db or 691+db (the word
// chip with its demonstration board plugged in) or "-" for a bare port.
struct SimPportConfig {
    int lpt = 1;
    bool qx9345 = true;
    bool adapter = false;
    int olderChip = 0; // the older chip's model number (0x847, ...), 0 for none
    bool demoBoard = false;
};
bool IsPportKitEntry(std::string_view entry);
// The parallel ports of a kit ("demo": LPT1 with a QX9345); false on a bad entry.
bool ParsePportKit(const std::string& text, std::vector<SimPportConfig>* out);
// The ports VANTREL_SIM names, made once per process; null when it names none.
std::shared_ptr<SimPortBackend> ParallelPortsFromEnvironment();
// When VANTREL_SIM names ports: installs them as the programs' port backend and returns true.
bool InstallParallelPortsFromEnvironment();

} // namespace vnt::sim
