#pragma once
// Access to the PC parallel ports: one port's three registers, the set of ports a backend offers
// (the kernel's ppdev, or simulated ports), and the time source that bit timing on a port follows.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vnt::portio {

// One parallel port: data (base), status (base + 1) and control (base + 2) registers.
class ParallelPort {
public:
    virtual ~ParallelPort() = default;
    virtual std::uint16_t BaseAddress() const = 0;
    virtual void WriteData(std::uint8_t value) = 0;
    virtual std::uint8_t ReadData() = 0;
    virtual std::uint8_t ReadStatus() = 0;
    virtual void WriteControl(std::uint8_t value) = 0;
    virtual std::uint8_t ReadControl() = 0;
};

// Ticks of a counter and waits on it. The real source is the monotonic clock, busy-waited; a
// simulated port brings a virtual one that moves only when waited on.
class TimeSource {
public:
    virtual ~TimeSource() = default;
    // Ticks per second; 0 when there is no counter.
    virtual std::int64_t Frequency() = 0;
    virtual std::int64_t Now() = 0;
    // Returns once Now() has reached `tick`, never yielding the processor.
    virtual void SpinUntil(std::int64_t tick) = 0;
    // One empty counting loop of `rounds` rounds (the bit delays of a bit-banged transfer).
    virtual void CountLoop(std::int64_t rounds) = 0;
    virtual void SleepMs(std::uint32_t ms) = 0;
};

// The real time source: nanosecond ticks of the monotonic clock.
TimeSource& SystemTime();

// A set of ports and the time they run on.
class PortBackend {
public:
    virtual ~PortBackend() = default;
    // Opens and claims the ports; false when not one port is usable.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // The usable ports in the order LPT1, LPT2, ...; empty while closed.
    virtual std::vector<ParallelPort*> Ports() = 0;
    virtual TimeSource& Time() = 0;
    // The HEX file of the QX9345 adapter program that the chips behind these ports run, when the
    // backend brings its own (the simulator's stand-in, never offered for real hardware); empty
    // otherwise, and the program looks in the user's and the shipped data.
    virtual std::filesystem::path AdapterProgramFile() { return {}; }
};

// The kernel's ppdev ports: bases from <procRoot>/parportN/base-addr, devices <devPrefix>N.
std::shared_ptr<PortBackend> MakePpdevBackend(std::string procRoot = "/proc/sys/dev/parport",
                                              std::string devPrefix = "/dev/parport");

// The backend the programs use: the one installed (simulated ports, tests), else ppdev.
std::shared_ptr<PortBackend> CurrentBackend();
// Installs a backend in place of ppdev; null goes back to ppdev.
void InstallBackend(std::shared_ptr<PortBackend> backend);

// Byte access by I/O address over a backend's ports: base, base + 1 and base + 2 of each port;
// any other address reads 0xFF and drops writes.
std::uint8_t ReadAddress(PortBackend& backend, std::uint16_t address);
void WriteAddress(PortBackend& backend, std::uint16_t address, std::uint8_t value);

} // namespace vnt::portio
