#pragma once
// Simulated debug probes of the Tornel family, each with a QX583 part (or none) behind it. The
// probe library (standin/tornel/) serves its functions from these; tests build them in-process
// and VANTREL_SIM lists them for the programs. One set of probes per process.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/chips/packetradio.h"
#include "sim/wiretime.h"

namespace vnt::sim {

struct SimQx583Config {
    std::string name = "QX583P2071"; // as the identification record names the part
    std::uint16_t deviceId = 0x5831;
    std::uint16_t codeStart = 0xE000;
    std::uint16_t ramStart = 0x1E00;
    std::uint16_t identWord = 0x0583;
    std::uint8_t hwVersion = 0x02;
    unsigned interfaces = 0x3; // bit 0: answers on interface 1, bit 1: on interface 2 (E probes have 1 only)
};

// A QX583 part: 64 KiB of memory, the CPU registers, run and breakpoint, and the radio core. The
// CPU runs nothing but the helper program's routines: started at the call stub with the helper in
// program memory, the breakpoint armed and the watchdog held, a routine does its radio work and
// stops at the breakpoint; started any other way the CPU runs on and never stops by itself.
class SimQx583Part {
public:
    explicit SimQx583Part(SimQx583Config config, SimAir* air = nullptr);

    const SimQx583Config& Config() const { return config_; }
    // Fills the 100-byte identification record when asked on an interface the part answers on.
    bool Identify(long interfaceMode, std::uint8_t* record, std::size_t size) const;

    bool ReadMemory(std::uint32_t address, std::uint8_t* data, std::size_t count);
    bool WriteMemory(std::uint32_t address, const std::uint8_t* data, std::size_t count);
    bool Erase(std::uint32_t address, std::size_t length);
    std::uint16_t Register(int index) const { return regs_[static_cast<std::size_t>(index) & 15]; }
    void SetRegister(int index, std::uint16_t value) { regs_[static_cast<std::size_t>(index) & 15] = value; }
    void Reset();
    void Run();
    // The CPU state as it was (0 stopped, 1 running, 3 stopped at the breakpoint); stops it when asked.
    long State(bool stop);
    void WriteEem(long reg, long value);

    SimPacketRadio& Radio() { return radio_; }

    // What the tests look at: the SPI frames the helper sent to the radio, the routines run.
    struct RoutineCall {
        std::uint16_t offset;
        std::uint16_t r12, r13, r14;
    };
    std::vector<std::vector<std::uint8_t>> SpiFrames() const;
    std::vector<RoutineCall> Routines() const;
    void ClearLog();
    // Bytes written into program memory (helper loads) since the part was made.
    std::size_t ProgramBytesWritten() const { return programWrites_; }
    std::uint8_t Peek(std::uint16_t address) const { return mem_[address]; }

private:
    enum class Cpu { Stopped, Running, Breakpoint };
    bool CanCallHelper() const;
    void StartRoutine(std::uint16_t offset);
    void Progress();
    std::vector<std::uint8_t> Spi(std::vector<std::uint8_t> out);
    std::uint8_t RxBytes();
    std::size_t ReadPacket(std::uint16_t to, std::size_t capacity);
    void Stop(Cpu how);
    bool InRange(std::uint32_t address, std::size_t count) const { return address + count <= mem_.size(); }

    SimQx583Config config_;
    mutable std::recursive_mutex mutex_;
    std::array<std::uint8_t, 0x10000> mem_{};
    std::array<std::uint16_t, 16> regs_{};
    std::array<long, 256> eem_{};
    Cpu cpu_ = Cpu::Stopped;
    long waiting_ = -1; // the receive routine that runs on, or -1
    bool portMapUnlocked_ = false;
    std::size_t programWrites_ = 0;
    SimPacketRadio radio_;
    std::vector<std::vector<std::uint8_t>> frames_;
    std::vector<RoutineCall> routines_;
};

// One call a probe received, for the tests.
struct SimProbeCall {
    std::string function;
    std::vector<long> args;
    std::vector<std::uint8_t> data; // bytes written by the call
};

struct SimProbeConfig {
    long comNumber = 5;
    char hwKind = 'U';           // 'U', 'E' or anything else (unknown hardware)
    bool oldFirmware = false;    // Initialize reports version -1 until the firmware is updated
    bool inUseElsewhere = false; // listed with interface status 1
    std::optional<SimQx583Config> part = SimQx583Config{};
};

class SimProbe {
public:
    explicit SimProbe(SimProbeConfig config, SimAir* air = nullptr);

    const SimProbeConfig& Config() const { return config_; }
    std::string PortName() const { return "COM" + std::to_string(config_.comNumber); }
    SimQx583Part* Part() { return part_.get(); }

    bool OldFirmware() const { return oldFirmware_; }
    void SetInUseElsewhere(bool on) { config_.inUseElsewhere = on; }
    // Rewrites the firmware, reporting progress 0..100; false when an update failure was injected.
    bool UpdateFirmware(const std::function<void(long percent)>& progress);
    int FirmwareUpdates() const { return updates_; }

    // Probe-side settings made by the library.
    long interfaceMode = 0;
    long vccMillivolts = 0;

    // Fault injection: the named library call fails at its n-th call from now (1 = the next);
    // "*" fails every call (the probe was pulled out).
    void FailCall(const std::string& function, int nth = 1);
    void FailFirmwareUpdate(bool on) { failUpdate_ = on; }
    // Consumed by the library before every call: true when this call is to fail.
    bool TakeFault(const std::string& function);
    // While held the probe answers no call, as one that has stopped answering keeps the library
    // waiting (WireTime::Hold); HeldCalls are the calls waiting now.
    void Hold(bool held) { wire_.Hold(held); }
    int HeldCalls() const { return wire_.Waiting(); }

    void Record(SimProbeCall call);
    std::vector<SimProbeCall> Calls() const;
    void ClearCalls();

private:
    SimProbeConfig config_;
    std::unique_ptr<SimQx583Part> part_;
    bool oldFirmware_;
    bool failUpdate_ = false;
    int updates_ = 0;
    WireTime wire_;
    mutable std::mutex mutex_;
    std::string failFunction_;
    int failIn_ = 0;
    std::vector<SimProbeCall> calls_;
};

// The probes attached to the process, in the order they were added.
class SimProbes {
public:
    static SimProbes& Instance();
    std::shared_ptr<SimProbe> Add(const SimProbeConfig& config);
    void Remove(const std::shared_ptr<SimProbe>& probe);
    void Clear();
    std::vector<std::shared_ptr<SimProbe>> List() const;
    std::shared_ptr<SimProbe> Find(const std::string& portName) const;
    // Makes counting the probes fail.
    void SetCountFailure(bool fail) { countFails_ = fail; }
    bool CountFails() const { return countFails_; }

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<SimProbe>> probes_;
    bool countFails_ = false;
};

// True for a kit entry that names a probe: uif<COM> or eif<COM> (U or E probe hardware), then
// optionally /PART (the part's name; "-" for no part that answers) and "!" (old probe firmware).
bool IsProbeKitEntry(const std::string& entry);
// Reads the probes of a kit ("demo": one U probe on COM5 with a QX583P2071). False on a bad
// probe entry; board entries are skipped.
bool ParseProbeKit(const std::string& text, std::vector<SimProbeConfig>* out);
// When VANTREL_SIM names a kit: attaches its probes. Runs once per process.
void InstallProbesFromEnvironment();

} // namespace vnt::sim
