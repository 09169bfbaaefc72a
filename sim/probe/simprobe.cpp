/*
 * Simulates debug probes and the radio microcontroller behind them. A host loads memory and
 * registers, calls Run, and polls State; when everything for a helper call is in place, the part
 * carries out the chosen routine in C++ as SPI frames to a radio model rather than executing
 * instructions. Receiving routines stay pending, and Progress completes them when the host next
 * looks. SimProbe adds firmware state, injected faults and a call log, while SimProbes holds the
 * process's probes, which can be created from the VANTREL_SIM text.
 */
#include "sim/probe/simprobe.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "boards/probe/qx583helper.h"
#include "platform/devicechange.h"
#include "sim/chips/chipmodels.h"

namespace vnt::sim {

namespace {
using namespace vnt::probe;

constexpr std::uint8_t kSpiRead = 0x80;
constexpr std::uint8_t kSpiBurst = 0x40;

// Stores the low byte first whatever the host's byte order, matching how the part's words are read
// back from mem_.
void PutWord(std::uint8_t* at, std::uint16_t w)
{
    at[0] = static_cast<std::uint8_t>(w & 0xFF);
    at[1] = static_cast<std::uint8_t>(w >> 8);
}
} // namespace

// --- the part ---

SimQx583Part::SimQx583Part(SimQx583Config config, SimAir* air)
    : config_(std::move(config)), radio_(0x8217, air ? air : &DefaultAir())
{
    // Program memory starts erased; RAM and registers start cleared.
    std::fill(mem_.begin() + 0x8000, mem_.end(), 0xFF);
    // Written after the fill, which would otherwise erase it if the address lies in program
    // memory.
    mem_[kHwVersionAddress] = config_.hwVersion;
}

bool SimQx583Part::Identify(long interfaceMode, std::uint8_t* record, std::size_t size) const
{
    // Mode 1 tests bit 0 of interfaces and mode 2 bit 1. The record needs 0x3C bytes because its
    // last word occupies 0x3A and 0x3B.
    if (interfaceMode < 1 || interfaceMode > 2 || !(config_.interfaces & (1u << (interfaceMode - 1))) || size < 0x3C)
        return false;
    std::memset(record, 0, size);
    PutWord(record + 2, config_.deviceId);
    // At most 31 characters go in from offset 4, so the byte at 0x23 stays zero from the memset
    // and ends the name before the word at 0x24.
    const std::size_t n = std::min<std::size_t>(config_.name.size(), 0x1F);
    std::memcpy(record + 4, config_.name.data(), n);
    PutWord(record + 0x24, config_.codeStart);
    PutWord(record + 0x28, config_.identWord);
    PutWord(record + 0x3A, config_.ramStart);
    return true;
}

bool SimQx583Part::ReadMemory(std::uint32_t address, std::uint8_t* data, std::size_t count)
{
    std::lock_guard lock(mutex_);
    if (!InRange(address, count))
        return false;
    // Lets a pending reception finish first, so a host that polls the ready flag through memory
    // reads sees a packet that has arrived since its last look.
    Progress();
    std::memcpy(data, &mem_[address], count);
    return true;
}

bool SimQx583Part::WriteMemory(std::uint32_t address, const std::uint8_t* data, std::size_t count)
{
    std::lock_guard lock(mutex_);
    if (!InRange(address, count))
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t a = address + static_cast<std::uint32_t>(i);
        if (a >= kPortMapFirst && a <= kPortMapLast && !portMapUnlocked_)
            continue; // the mapping registers ignore writes while locked
        // Replaces the byte outright, in program memory too; no erase is needed before a write
        // here.
        mem_[a] = data[i];
        if (a >= 0x8000)
            ++programWrites_;
    }
    // Checked after the loop, so the new lock state counts from the next write on. Only a write
    // that covers both key bytes changes it: the right key unlocks, any other word locks again.
    if (address <= kPortMapKeyAddress && address + count >= kPortMapKeyAddress + 2u)
        portMapUnlocked_ = (mem_[kPortMapKeyAddress] | mem_[kPortMapKeyAddress + 1] << 8) == kPortMapKey;
    return true;
}

bool SimQx583Part::Erase(std::uint32_t address, std::size_t length)
{
    std::lock_guard lock(mutex_);
    // Only program memory, from 0x8000 up, can be erased; a refused call changes nothing.
    if (!InRange(address, length) || address < 0x8000)
        return false;
    std::fill_n(mem_.begin() + address, length, 0xFF);
    return true;
}

void SimQx583Part::Reset()
{
    std::lock_guard lock(mutex_);
    regs_.fill(0);
    // Execution restarts at the address in the reset vector, stored low byte first at 0xFFFE.
    // Memory is otherwise kept, so a loaded helper survives the reset, but the breakpoint
    // registers do not and must be written again before a helper call.
    regs_[0] = static_cast<std::uint16_t>(mem_[0xFFFE] | mem_[0xFFFF] << 8);
    eem_.fill(0);
    waiting_ = -1;
    portMapUnlocked_ = false;
    mem_[kRxReadyAddress] = 0;
    cpu_ = Cpu::Stopped;
}

void SimQx583Part::WriteEem(long reg, long value)
{
    std::lock_guard lock(mutex_);
    if (reg >= 0 && reg < static_cast<long>(eem_.size()))
        eem_[static_cast<std::size_t>(reg)] = value;
}

// True only when the host has prepared the whole call: program counter on the stub in RAM,
// breakpoint armed behind it, watchdog held, stack pointer set, and stub and helper image in
// memory byte for byte. If one is missing, Run starts the part but no routine is carried out.
bool SimQx583Part::CanCallHelper() const
{
    const std::uint16_t ram = config_.ramStart;
    const std::uint16_t code = config_.codeStart;
    const bool breakpoint = eem_[128] == 1 && eem_[6] == 1 && eem_[0] == ram + kBreakpointOffset;
    const bool watchdogHeld = (mem_[kWatchdogAddress] | mem_[kWatchdogAddress + 1] << 8) == kWatchdogHold;
    // InRange comes before the image comparison so that the comparison cannot run past the end of
    // mem_.
    return regs_[0] == ram && breakpoint && watchdogHeld && regs_[1] == ram + kStackOffset &&
           std::equal(kCallStub.begin(), kCallStub.end(), mem_.begin() + ram) && InRange(code, kHelperSize) &&
           std::equal(kHelperImage.begin(), kHelperImage.end(), mem_.begin() + code);
}

void SimQx583Part::Run()
{
    std::lock_guard lock(mutex_);
    if (cpu_ == Cpu::Running)
        return;
    const bool helper = CanCallHelper();
    cpu_ = Cpu::Running;
    // Without a valid call the part simply counts as running until State is asked to stop it or
    // Reset is called.
    if (!helper)
        return;
    // R15 carries the routine's address: with codeStart 0xC000 and R15 0xC040 the offset is 0x40.
    // An offset that is not in the routine table also leaves the part running.
    const std::uint16_t offset = static_cast<std::uint16_t>(regs_[15] - config_.codeStart);
    if (std::find(kHelperRoutines.begin(), kHelperRoutines.end(), offset) == kHelperRoutines.end())
        return;
    routines_.push_back({offset, regs_[12], regs_[13], regs_[14]});
    StartRoutine(offset);
}

long SimQx583Part::State(bool stop)
{
    std::lock_guard lock(mutex_);
    Progress();
    // Taken before the stop below, so the call that halts a running part still returns 1 and the
    // next one returns 0.
    const long state = cpu_ == Cpu::Stopped ? 0 : cpu_ == Cpu::Running ? 1 : kStateBreakpoint;
    if (stop && cpu_ == Cpu::Running)
        Stop(Cpu::Stopped);
    return state;
}

// Also drops a pending reception. After a breakpoint the program counter stands at the breakpoint
// address, so the host must set it back to ramStart before the next helper call.
void SimQx583Part::Stop(Cpu how)
{
    cpu_ = how;
    waiting_ = -1;
    if (how == Cpu::Breakpoint)
        regs_[0] = static_cast<std::uint16_t>(config_.ramStart + kBreakpointOffset);
}

// Sends one frame and returns an answer of equal length; the byte at index 0 answers the header,
// so a register's value is at index 1. The air lock covers the whole transfer, and the sent bytes
// go to the log afterwards.
std::vector<std::uint8_t> SimQx583Part::Spi(std::vector<std::uint8_t> out)
{
    std::vector<std::uint8_t> in(out.size());
    {
        std::lock_guard air(radio_.Air().Lock());
        TransferFrame(radio_, out.data(), in.data(), out.size());
    }
    frames_.push_back(std::move(out));
    return in;
}

std::uint8_t SimQx583Part::RxBytes()
{
    // The low seven bits hold the count; bit 7 is not part of it.
    return Spi({radio::RXBYTES | kSpiRead | kSpiBurst, 0})[1] & 0x7F;
}

// Returns the bytes stored at `to`, length byte included, or 0 when nothing was stored. A length
// of 5 with appended status gives 1 + 5 + 2 = 8 bytes, cut down to what the FIFO holds and then to
// the capacity.
std::size_t SimQx583Part::ReadPacket(std::uint16_t to, std::size_t capacity)
{
    const std::size_t available = RxBytes();
    if (available == 0)
        return 0;
    const std::uint8_t length = Spi({radio::FIFO | kSpiRead, 0})[1];
    const bool status = (radio_.Register(radio::PKTCTRL1) & 0x04) != 0;
    std::size_t frame = std::min<std::size_t>(1 + length + (status ? 2 : 0), available);
    frame = std::min(frame, capacity);
    if (frame == 0 || !InRange(to, frame))
        return 0;
    mem_[to] = length;
    if (frame > 1) {
        // The length byte has already left the FIFO, so the frame is one header plus frame - 1
        // data bytes, which land right behind the length in memory.
        std::vector<std::uint8_t> out(frame, 0);
        out[0] = radio::FIFO | kSpiRead | kSpiBurst;
        const auto in = Spi(out);
        std::copy(in.begin() + 1, in.end(), mem_.begin() + to + 1);
    }
    return frame;
}

// Arguments come in R12 to R14. Most routines finish at once and stop at the breakpoint; the two
// that start reception stay running with waiting_ set, and Progress takes over. Runs with mutex_
// held.
void SimQx583Part::StartRoutine(std::uint16_t offset)
{
    const std::uint16_t r12 = regs_[12], r13 = regs_[13], r14 = regs_[14];
    auto header = [](std::uint16_t a, bool read) {
        const auto low = static_cast<std::uint8_t>(a & 0x3F);
        // Reads from 0x30 up also need the burst bit, since the same address without it is a
        // command strobe: 0x0D becomes 0x8D, but 0x31 becomes 0xF1.
        return static_cast<std::uint8_t>(read ? (low < 0x30 ? low | kSpiRead : low | kSpiRead | kSpiBurst) : low);
    };
    auto done = [this] { Stop(Cpu::Breakpoint); };
    switch (offset) {
    // R12 is sent as it is, so the caller must already have put the read bit, and the burst bit
    // where needed, into it.
    case kRoutineReadRegister: regs_[13] = Spi({static_cast<std::uint8_t>(r12), 0})[1]; return done();
    case kRoutineWriteRegister: Spi({header(r12, false), static_cast<std::uint8_t>(r13)}); return done();
    case kRoutineReadRegisters:
        for (std::uint16_t i = 0; i < r14 && InRange(r13 + i, 1u); ++i)
            mem_[r13 + i] = Spi({header(static_cast<std::uint16_t>(r12 + i), true), 0})[1];
        return done();
    case kRoutineWriteRegisters:
        for (std::uint16_t i = 0; i < r14 && InRange(r13 + i, 1u); ++i)
            Spi({header(static_cast<std::uint16_t>(r12 + i), false), mem_[r13 + i]});
        return done();
    case kRoutineTransmitPacket:
        // An empty packet or one reaching outside memory sends nothing, yet the routine still ends
        // at the breakpoint.
        if (InRange(r12, r13) && r13 > 0) {
            Spi({radio::SIDLE});
            Spi({radio::SFTX});
            std::vector<std::uint8_t> out{radio::FIFO | kSpiBurst};
            out.insert(out.end(), mem_.begin() + r12, mem_.begin() + r12 + r13);
            Spi(out);
            Spi({radio::STX});
        }
        return done();
    case kRoutinePreparePacket:
        Spi({radio::SIDLE});
        Spi({radio::SFRX});
        Spi({radio::SFTX});
        return done();
    case kRoutineStrobe: Spi({static_cast<std::uint8_t>(r12 & 0x3F)}); return done();
    case kRoutineWritePaTable: {
        std::vector<std::uint8_t> out{radio::PATABLE | kSpiBurst};
        for (std::uint16_t i = 0; i < 8 && InRange(r12 + i, 1u); ++i)
            out.push_back(mem_[r12 + i]);
        Spi(out);
        return done();
    }
    case kRoutineReadPaTable: {
        std::vector<std::uint8_t> out(9, 0);
        out[0] = radio::PATABLE | kSpiRead | kSpiBurst;
        const auto in = Spi(out);
        for (std::uint16_t i = 0; i < 8 && InRange(r12 + i, 1u); ++i)
            mem_[r12 + i] = in[i + 1u];
        return done();
    }
    case kRoutineStartRx:
    case kRoutineReceiveWait:
        // The flag of an earlier packet must go before reception starts, or the host would take it
        // for a new one.
        mem_[kRxReadyAddress] = 0;
        Spi({radio::SIDLE});
        Spi({radio::SFRX});
        Spi({radio::SRX});
        // Set before Progress, which does nothing while waiting_ is negative.
        waiting_ = offset;
        Progress();
        return;
    case kRoutineFetchPacket:
        // The host gets the byte count in R14. Halting the part to run this dropped the pending
        // reception, so the start routine must run again before Progress can raise the flag anew.
        regs_[14] = static_cast<std::uint16_t>(ReadPacket(r12, kDataBufferSize));
        mem_[kRxReadyAddress] = 0;
        return done();
    case kRoutineReadRxFifo: {
        const std::size_t n = std::min<std::size_t>(RxBytes(), r13);
        if (n > 0 && InRange(r12, n)) {
            std::vector<std::uint8_t> out(n + 1, 0);
            out[0] = radio::FIFO | kSpiRead | kSpiBurst;
            const auto in = Spi(out);
            std::copy(in.begin() + 1, in.end(), mem_.begin() + r12);
        }
        regs_[14] = static_cast<std::uint16_t>(n);
        return done();
    }
    case kRoutineWriteTxFifo:
        if (InRange(r12, r13) && r13 > 0) {
            std::vector<std::uint8_t> out{radio::FIFO | kSpiBurst};
            out.insert(out.end(), mem_.begin() + r12, mem_.begin() + r12 + r13);
            Spi(out);
        }
        return done();
    default: return;
    }
}

// Completes a pending reception once the radio holds data. There is no thread behind it: it runs
// when memory or state is read and when reception starts, with mutex_ held.
void SimQx583Part::Progress()
{
    if (cpu_ != Cpu::Running || waiting_ < 0)
        return;
    // Asks the radio model directly instead of over SPI, so polling adds no frames to the log.
    if (radio_.RxBytes() == 0)
        return;
    if (waiting_ == kRoutineStartRx) {
        mem_[kRxReadyAddress] = 1; // the routine runs on; the host fetches the packet
        return;
    }
    // R13 is the destination and R14 its capacity. The count replaces the routine address in R15,
    // so the host must load R15 again for the next call.
    regs_[15] = static_cast<std::uint16_t>(ReadPacket(regs_[13], regs_[14]));
    Stop(Cpu::Breakpoint);
}

std::vector<std::vector<std::uint8_t>> SimQx583Part::SpiFrames() const
{
    std::lock_guard lock(mutex_);
    return frames_;
}

std::vector<SimQx583Part::RoutineCall> SimQx583Part::Routines() const
{
    std::lock_guard lock(mutex_);
    return routines_;
}

void SimQx583Part::ClearLog()
{
    std::lock_guard lock(mutex_);
    frames_.clear();
    routines_.clear();
}

// --- the probe ---

SimProbe::SimProbe(SimProbeConfig config, SimAir* air) : config_(std::move(config)), oldFirmware_(config_.oldFirmware)
{
    if (config_.part)
        part_ = std::make_unique<SimQx583Part>(*config_.part, air);
}

bool SimProbe::UpdateFirmware(const std::function<void(long percent)>& progress)
{
    for (long p = 0; p <= 100; p += 25) {
        if (progress)
            progress(p);
        // A failing update still reports 0, 25 and 50 percent and leaves the old firmware in
        // place. The callbacks run without mutex_ held.
        if (failUpdate_ && p == 50)
            return false;
    }
    std::lock_guard lock(mutex_);
    oldFirmware_ = false;
    ++updates_;
    return true;
}

// Makes the nth following call of this function fail, once; 1 means the next call. The name "*"
// makes every call fail from then on, whatever nth is. A new request replaces the previous one.
void SimProbe::FailCall(const std::string& function, int nth)
{
    std::lock_guard lock(mutex_);
    failFunction_ = function;
    failIn_ = nth;
}

bool SimProbe::TakeFault(const std::string& function)
{
    wire_.Spend();
    std::lock_guard lock(mutex_);
    if (failFunction_ == "*")
        return true;
    if (failIn_ <= 0 || function != failFunction_)
        return false;
    // With nth 3 the count goes to 2 and 1 on calls that pass, and the third call reaches 0 and
    // fails. Clearing the name then ends the fault.
    if (--failIn_ > 0)
        return false;
    failFunction_.clear();
    return true;
}

void SimProbe::Record(SimProbeCall call)
{
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

std::vector<SimProbeCall> SimProbe::Calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

void SimProbe::ClearCalls()
{
    std::lock_guard lock(mutex_);
    calls_.clear();
}

// --- the probes of the process ---

SimProbes& SimProbes::Instance()
{
    static SimProbes* probes = new SimProbes; // outlives everything that may still use a probe at exit
    return *probes;
}

std::shared_ptr<SimProbe> SimProbes::Add(const SimProbeConfig& config)
{
    auto probe = std::make_shared<SimProbe>(config);
    {
        std::lock_guard lock(mutex_);
        probes_.push_back(probe);
    }
    // Raised after the probe is listed and the lock released, so a listener that searches at once
    // finds it and is not blocked by mutex_.
    DeviceChangeNotifier::Raise();
    return probe;
}

void SimProbes::Remove(const std::shared_ptr<SimProbe>& probe)
{
    {
        std::lock_guard lock(mutex_);
        std::erase(probes_, probe);
    }
    probe->FailCall("*"); // an open handle on a pulled-out probe fails from now on
    DeviceChangeNotifier::Raise();
}

// Unlike Remove, this raises no notification and sets no fault on probes that are still held
// elsewhere.
void SimProbes::Clear()
{
    std::lock_guard lock(mutex_);
    probes_.clear();
    countFails_ = false;
}

std::vector<std::shared_ptr<SimProbe>> SimProbes::List() const
{
    std::lock_guard lock(mutex_);
    return probes_;
}

std::shared_ptr<SimProbe> SimProbes::Find(const std::string& portName) const
{
    std::lock_guard lock(mutex_);
    for (const auto& p : probes_)
        if (p->PortName() == portName)
            return p;
    return nullptr;
}

// --- kits ---

bool IsProbeKitEntry(const std::string& entry)
{
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    return entry.rfind("uif", 0) == 0 || entry.rfind("eif", 0) == 0;
}

namespace {

// Expects an entry that IsProbeKitEntry accepted, as it takes the three-letter prefix for granted.
// "uif12/ABC!" gives kind 'U', old firmware, part name ABC and port number 12; a part of "-" means
// nothing is connected, and no part at all keeps the default one.
std::optional<SimProbeConfig> ParseProbeEntry(std::string_view e)
{
    SimProbeConfig c;
    c.hwKind = e[0] == 'u' ? 'U' : 'E';
    e.remove_prefix(3);
    // The mark is the last character of the whole entry, behind any part name, so it is removed
    // before the slash is looked for.
    if (!e.empty() && e.back() == '!') {
        c.oldFirmware = true;
        e.remove_suffix(1);
    }
    std::string_view part;
    if (const auto slash = e.find('/'); slash != std::string_view::npos) {
        part = e.substr(slash + 1);
        e = e.substr(0, slash);
        // 31 characters is also the most that Identify can put into its record.
        if (part.empty() || part.size() > 31)
            return std::nullopt;
    }
    // Three digits at most keep com at 999 or below, so it cannot overflow before the range check.
    if (e.empty() || e.size() > 3)
        return std::nullopt;
    long com = 0;
    for (char ch : e) {
        if (ch < '0' || ch > '9')
            return std::nullopt;
        com = com * 10 + (ch - '0');
    }
    if (com < 1 || com > 255)
        return std::nullopt;
    c.comNumber = com;
    if (part == "-") {
        c.part.reset();
    } else if (!part.empty()) {
        for (char ch : part)
            if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')))
                return std::nullopt;
        c.part->name = std::string(part);
    }
    return c;
}

} // namespace

// Entries for other simulated devices, such as "lpt1", are skipped rather than refused. After a
// false result *out may still hold the entries before the bad one.
bool ParseProbeKit(const std::string& text, std::vector<SimProbeConfig>* out)
{
    out->clear();
    if (text == "demo") {
        out->push_back(SimProbeConfig{});
        return true;
    }
    std::string_view rest(text);
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        const std::string entry(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        if (!IsProbeKitEntry(entry))
            continue;
        const auto c = ParseProbeEntry(entry);
        if (!c)
            return false;
        out->push_back(*c);
    }
    return true;
}

void InstallProbesFromEnvironment()
{
    static std::once_flag once;
    // The variable is read once per process. All entries are parsed before the first probe is
    // added, so one bad entry means that no probe appears.
    std::call_once(once, [] {
        const char* kit = std::getenv("VANTREL_SIM");
        if (!kit || !*kit)
            return;
        std::vector<SimProbeConfig> probes;
        if (!ParseProbeKit(kit, &probes))
            return;
        for (const auto& c : probes)
            SimProbes::Instance().Add(c);
    });
}

} // namespace vnt::sim
