/*
 * Each register access moves a shared virtual clock on, and a write then passes the data and
 * control lines to the devices on the port, which answer through the status bits. SimPortBackend
 * owns the clock and the ports, and lists the ports to its user only while it is open. The kit
 * functions turn the VANTREL_SIM text into settings, build ports and devices from them once per
 * process, and install the result as the port backend.
 */
#include "sim/pport/simpport.h"

#include "platform/paths.h"
#include "sim/pport/simadapterimage.h"
#include "sim/pport/simdemoboard.h"
#include "sim/pport/simolderchips.h"

#include <algorithm>
#include <cstdlib>

namespace vnt::sim {

std::int64_t SimPortTime::Now()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return now_;
}

// Jumps straight to the tick; a tick already past changes nothing, so a spin cannot turn the clock
// back.
void SimPortTime::SpinUntil(std::int64_t tick)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (now_ < tick)
        now_ = tick;
}

void SimPortTime::CountLoop(std::int64_t rounds)
{
    if (rounds > 0)
        Advance(rounds);
}

void SimPortTime::SleepMs(std::uint32_t ms)
{
    // Widened before the multiplication: 5000 ms is 5,000,000,000 ticks, more than 32 bits can
    // hold.
    Advance(static_cast<std::int64_t>(ms) * 1000000);
}

void SimPortTime::Advance(std::int64_t ticks)
{
    std::lock_guard<std::mutex> lock(mutex_);
    now_ += ticks;
}

void SimParallelPort::WriteData(std::uint8_t value)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // The clock moves before the devices are told, so a device that reads the time in OnLines sees
    // the end of this access and counts its delays from there.
    time_->Advance(SimPortTime::kAccessTicks);
    data_ = value;
    Notify();
}

// Runs on every write, even of an unchanged value; finding edges is left to the devices. Callers
// hold mutex_, which is recursive, so a call back into the port on the same thread does not block.
void SimParallelPort::Notify()
{
    for (auto& d : devices_)
        d->OnLines(data_, control_);
}

std::uint8_t SimParallelPort::ReadData()
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    time_->Advance(SimPortTime::kAccessTicks);
    return data_;
}

std::uint8_t SimParallelPort::ReadStatus()
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    time_->Advance(SimPortTime::kAccessTicks);
    // Undriven lines read high, and the port inverts the line of bit 7, so a bare port reads 0x78;
    // bits 0-2 are not wired on a status register.
    std::uint8_t v = 0x78;
    for (auto& d : devices_) {
        const std::uint8_t mask = d->DrivenMask();
        // A device replaces just the bits of its mask: 0x78 with a mask of 0x20 and driven bits of
        // 0 becomes 0x58. Where masks overlap, the device attached later wins.
        v = static_cast<std::uint8_t>((v & ~mask) | (d->DrivenBits() & mask));
    }
    // Applied after the loop, or a device could overwrite a stuck bit.
    return static_cast<std::uint8_t>((v & ~stuckMask_) | (stuckBits_ & stuckMask_));
}

void SimParallelPort::WriteControl(std::uint8_t value)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    time_->Advance(SimPortTime::kAccessTicks);
    control_ = value;
    Notify();
}

std::uint8_t SimParallelPort::ReadControl()
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    time_->Advance(SimPortTime::kAccessTicks);
    return control_;
}

SimQx9345* SimParallelPort::AttachQx9345()
{
    // devices_ owns the chip; qx9345_ only borrows it and stays valid as long as the port lives.
    qx9345_ = Attach(std::make_unique<SimQx9345>(time_));
    return qx9345_;
}

void SimParallelPort::AttachDevice(std::unique_ptr<SimPortDevice> device)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    devices_.push_back(std::move(device));
}

void SimParallelPort::StickStatusBit(std::uint8_t mask, bool value)
{
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    stuckMask_ = static_cast<std::uint8_t>(stuckMask_ | mask);
    // Calls add up: sticking 0x20 high and then 0x10 low leaves a mask of 0x30 with bits 0x20. A
    // later call can change a stuck bit's value but not free it.
    stuckBits_ = value ? static_cast<std::uint8_t>(stuckBits_ | mask) : static_cast<std::uint8_t>(stuckBits_ & ~mask);
}

SimPortBackend::SimPortBackend() = default;
SimPortBackend::~SimPortBackend() = default;

SimParallelPort* SimPortBackend::AddPort(int lptNumber)
{
    std::uint16_t base = 0;
    switch (lptNumber) {
    case 1: base = 0x378; break;
    case 2: base = 0x278; break;
    case 3: base = 0x3BC; break;
    default: base = static_cast<std::uint16_t>(0x378 + 0x10 * lptNumber); break;
    }
    // Ports are held by pointer, so one returned earlier stays valid when the vector grows. They
    // share time_, which is declared before ports_ and is therefore destroyed after them.
    ports_.push_back(std::make_unique<SimParallelPort>(base, &time_));
    return ports_.back().get();
}

bool SimPortBackend::Open()
{
    // With no port added Open fails too, and a failed call also ends an earlier open state.
    open_ = openable && !ports_.empty();
    return open_;
}

std::filesystem::path SimPortBackend::AdapterProgramFile()
{
    return WriteSimAdapterHex(paths::RuntimeDir() / "sim");
}

std::vector<portio::ParallelPort*> SimPortBackend::Ports()
{
    std::vector<portio::ParallelPort*> out;
    if (open_)
        for (auto& p : ports_)
            out.push_back(p.get());
    return out;
}

bool IsPportKitEntry(std::string_view entry)
{
    return entry.substr(0, 3) == "lpt";
}

// Entries that do not start with "lpt" are skipped, because the same text may also name probes. On
// a bad entry the ones parsed before it stay in *out, so the caller must check the result before
// using the list.
bool ParsePportKit(const std::string& text, std::vector<SimPportConfig>* out)
{
    out->clear();
    if (text == "demo") {
        out->push_back(SimPportConfig{});
        return true;
    }
    std::string_view rest(text);
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        std::string_view entry = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        if (!IsPportKitEntry(entry))
            continue;
        entry.remove_prefix(3);
        SimPportConfig c;
        const auto slash = entry.find('/');
        if (slash != std::string_view::npos) {
            std::string_view chip = entry.substr(slash + 1);
            // For "lpt2/847+db" this sets demoBoard and leaves "847" for the model lookup below.
            // With any other chip the "+db" stays on and takes part in the comparisons.
            if (chip.ends_with("+db") && (chip == "847+db" || chip == "691+db")) {
                c.demoBoard = true;
                chip.remove_suffix(3);
            }
            if (chip == "-") {
                c.qx9345 = false;
            } else if (chip == "9345+adapter") {
                c.adapter = true;
            } else if (const int model = OlderChipModel(chip); model != 0) {
                c.qx9345 = false;
                c.olderChip = model;
            } else if (chip != "9345") {
                return false;
            }
            entry = entry.substr(0, slash);
        }
        // Only the port digit may be left once the chip is cut off: "lpt2/691" leaves "2", while
        // "lpt" and "lpt12" are refused.
        if (entry.size() != 1 || entry[0] < '1' || entry[0] > '3')
            return false;
        c.lpt = entry[0] - '0';
        out->push_back(c);
    }
    return true;
}

std::shared_ptr<SimPortBackend> ParallelPortsFromEnvironment()
{
    // Initialised on the first call, safely across threads. A null result is kept as well, so
    // later changes to the variable have no effect.
    static const std::shared_ptr<SimPortBackend> backend = []() -> std::shared_ptr<SimPortBackend> {
        const char* kit = std::getenv("VANTREL_SIM");
        std::vector<SimPportConfig> ports;
        if (!kit || !*kit || !ParsePportKit(kit, &ports) || ports.empty())
            return nullptr;
        auto b = std::make_shared<SimPortBackend>();
        for (const auto& c : ports) {
            SimParallelPort* p = b->AddPort(c.lpt);
            if (c.qx9345) {
                // The chip is attached first because the adapter device is given a pointer to it.
                SimQx9345* chip = p->AttachQx9345();
                p->Attach(std::make_unique<SimQx9345Adapter>(p->Time()))->SetChip(chip);
                if (c.adapter) {
                    const auto image = SimAdapterImage();
                    std::copy(image.begin(), image.end(), chip->flash.begin());
                }
            }
            if (c.olderChip != 0)
                AttachOlderChip(p, c.olderChip);
            if (c.demoBoard)
                p->Attach(std::make_unique<SimDemoBoard>(p->Time()));
        }
        return b;
    }();
    return backend;
}

bool InstallParallelPortsFromEnvironment()
{
    const auto backend = ParallelPortsFromEnvironment();
    if (backend)
        portio::InstallBackend(backend);
    return backend != nullptr;
}

} // namespace vnt::sim
