#include "sim/ezusb/ezusbboard.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/devicechange.h"
#include "sim/chips/qx6546radio.h"

namespace vnt::sim {

namespace {

// The QX6559 model's registers that read other than 0: its part number and maker, in the same
// split as the QX6546's.
struct ResetEntry {
    std::uint8_t address;
    std::uint16_t value;
};
constexpr ResetEntry kQx6559Registers[] = {
    {0x1E, 0x9033}, // PARTNUM[3:0] 9, manufacturer 0x033
    {0x1F, 0x0655}, // VERSION 0, PARTNUM[15:4] 0x655
};

// A floating data bus reads as ones where the FPGA is not configured.
constexpr std::uint8_t kUnconfiguredFpgaId = 0xFF;

} // namespace

SimEzUsbBoard::SimEzUsbBoard(const SimEzUsbBoardConfig& config)
    : number_(config.number), kind_(config.kind), stage_(config.stage), controllerRam_(kEzUsbControllerRamSize, 0),
      memory_(kEzUsbMemoryMapSize, 0), registers_(kEzUsbRegisterCount, 0), ram_(kQx6559RamSize, 0)
{
    for (std::size_t a = 0; a < kEzUsbRegisterCount; ++a)
        registers_[a] = ResetValue(kind_, static_cast<std::uint8_t>(a));
}

std::uint16_t SimEzUsbBoard::ResetValue(std::uint16_t kind, std::uint8_t address)
{
    if (kind == kEzUsbKindQx6546)
        return address < 0x80 ? SimQx6546Radio::ResetValue(address) : 0;
    for (const auto& e : kQx6559Registers)
        if (e.address == address)
            return e.value;
    return 0;
}

bool SimEzUsbBoard::ControllerUp() const
{
    return attached_ && answering_ && stage_ != EzUsbStage::Bare;
}

bool SimEzUsbBoard::RadioUp() const
{
    return ControllerUp() && stage_ == EzUsbStage::Ready;
}

bool SimEzUsbBoard::Answers() const
{
    std::lock_guard lock(lock_);
    return attached_ && answering_;
}

EzUsbDescriptor SimEzUsbBoard::Descriptor() const
{
    std::lock_guard lock(lock_);
    EzUsbDescriptor d;
    d.idVendor = kEzUsbVendorId;
    d.idProduct = stage_ == EzUsbStage::Bare ? kEzUsbBareProductId : kind_;
    d.bcdDevice = 0x0001;
    return d;
}

bool SimEzUsbBoard::LoadControllerFirmware(const std::map<std::uint32_t, std::uint8_t>& bytes)
{
    std::lock_guard lock(lock_);
    if (!attached_ || !answering_ || bytes.empty() || bytes.rbegin()->first >= kEzUsbControllerRamSize)
        return false;
    for (const auto& [address, value] : bytes)
        controllerRam_[address] = value;
    if (stage_ == EzUsbStage::Bare)
        stage_ = EzUsbStage::FirmwareRunning;
    return true;
}

bool SimEzUsbBoard::ConfigureFpga(const std::vector<std::uint8_t>& image)
{
    std::lock_guard lock(lock_);
    if (!ControllerUp())
        return false;
    if (image.empty() || fpgaRefuses_) {
        stage_ = EzUsbStage::FirmwareRunning;
        return false;
    }
    stage_ = EzUsbStage::Ready;
    return true;
}

bool SimEzUsbBoard::ReadMemory(std::uint16_t address, std::uint8_t* data, std::size_t length)
{
    std::lock_guard lock(lock_);
    if (!ControllerUp() || address + length > kEzUsbMemoryMapSize)
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        const std::size_t a = address + i;
        data[i] =
            a == kEzUsbFpgaIdAddress ? (stage_ == EzUsbStage::Ready ? kEzUsbFpgaId : kUnconfiguredFpgaId) : memory_[a];
    }
    return true;
}

bool SimEzUsbBoard::WriteMemory(std::uint16_t address, const std::uint8_t* data, std::size_t length)
{
    std::lock_guard lock(lock_);
    if (!ControllerUp() || address + length > kEzUsbMemoryMapSize)
        return false;
    std::copy(data, data + length, memory_.begin() + address);
    return true;
}

bool SimEzUsbBoard::ReadRegister(std::uint8_t address, std::uint16_t* value)
{
    std::lock_guard lock(lock_);
    if (!RadioUp())
        return false;
    *value = registers_[address];
    return true;
}

bool SimEzUsbBoard::WriteRegister(std::uint8_t address, std::uint16_t value)
{
    std::lock_guard lock(lock_);
    if (!RadioUp())
        return false;
    registers_[address] = value;
    return true;
}

bool SimEzUsbBoard::ReadRam(std::uint8_t* ram)
{
    std::lock_guard lock(lock_);
    if (!RadioUp())
        return false;
    std::copy(ram_.begin(), ram_.end(), ram);
    return true;
}

bool SimEzUsbBoard::WriteRam(const std::uint8_t* ram)
{
    std::lock_guard lock(lock_);
    if (!RadioUp())
        return false;
    std::copy(ram, ram + kQx6559RamSize, ram_.begin());
    return true;
}

bool SimEzUsbBoard::Execute(std::uint8_t request, bool in, std::uint8_t* data, std::uint16_t value, std::uint16_t index,
                            std::uint16_t length)
{
    std::lock_guard lock(lock_);
    if (!ControllerUp() || (length && !data))
        return false;
    EzUsbCommand c{request, in, value, index, {}};
    if (in) {
        const auto it = replies_.find(request);
        std::memset(data, 0, length);
        if (it != replies_.end())
            std::copy_n(it->second.begin(), std::min<std::size_t>(length, it->second.size()), data);
    } else {
        c.data.assign(data, data + length);
    }
    commands_.push_back(std::move(c));
    return true;
}

std::uint32_t SimEzUsbBoard::ReadBulk(std::uint32_t pipe, std::uint8_t* buffer, std::uint32_t length, int timeoutMs)
{
    std::unique_lock lock(lock_);
    if (pipe >= kEzUsbPipeCount || !ControllerUp() || !buffer || length == 0)
        return 0;
    Pipe& p = pipes_[pipe];
    const std::uint64_t aborts = p.aborts;
    auto done = [&] { return !p.in.empty() || p.aborts != aborts || !ControllerUp(); };
    ++pendingReads_;
    pipeWake_.notify_all();
    if (timeoutMs > 0)
        pipeWake_.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
    else
        pipeWake_.wait(lock, done);
    --pendingReads_;
    if (p.in.empty() || p.aborts != aborts || !ControllerUp())
        return 0;
    auto& front = p.in.front();
    const std::uint32_t n = std::min<std::uint32_t>(length, static_cast<std::uint32_t>(front.size()));
    std::copy_n(front.begin(), n, buffer);
    // A transfer longer than the buffer keeps its rest for the next read.
    if (n == front.size())
        p.in.pop_front();
    else
        front.erase(front.begin(), front.begin() + n);
    return n;
}

std::uint32_t SimEzUsbBoard::WriteBulk(std::uint32_t pipe, const std::uint8_t* buffer, std::uint32_t length)
{
    std::lock_guard lock(lock_);
    if (pipe >= kEzUsbPipeCount || !ControllerUp() || (length && !buffer))
        return 0;
    pipes_[pipe].out.insert(pipes_[pipe].out.end(), buffer, buffer + length);
    return length;
}

bool SimEzUsbBoard::AbortPipe(std::uint32_t pipe)
{
    std::lock_guard lock(lock_);
    if (pipe >= kEzUsbPipeCount || !attached_)
        return false;
    ++pipes_[pipe].aborts;
    pipeWake_.notify_all();
    return true;
}

void SimEzUsbBoard::Detach()
{
    std::lock_guard lock(lock_);
    attached_ = false;
    pipeWake_.notify_all();
}

EzUsbStage SimEzUsbBoard::Stage() const
{
    std::lock_guard lock(lock_);
    return stage_;
}

std::uint16_t SimEzUsbBoard::Register(std::uint8_t address) const
{
    std::lock_guard lock(lock_);
    return registers_[address];
}

void SimEzUsbBoard::SetRegister(std::uint8_t address, std::uint16_t value)
{
    std::lock_guard lock(lock_);
    registers_[address] = value;
}

std::uint8_t SimEzUsbBoard::Memory(std::uint16_t address) const
{
    std::lock_guard lock(lock_);
    return memory_[address];
}

void SimEzUsbBoard::SetMemory(std::uint16_t address, std::uint8_t value)
{
    std::lock_guard lock(lock_);
    memory_[address] = value;
}

std::uint8_t SimEzUsbBoard::ControllerRam(std::uint32_t address) const
{
    std::lock_guard lock(lock_);
    return address < controllerRam_.size() ? controllerRam_[address] : 0;
}

void SimEzUsbBoard::PushBulkIn(std::uint32_t pipe, std::vector<std::uint8_t> transfer)
{
    std::lock_guard lock(lock_);
    if (pipe >= kEzUsbPipeCount)
        return;
    pipes_[pipe].in.push_back(std::move(transfer));
    pipeWake_.notify_all();
}

std::vector<std::uint8_t> SimEzUsbBoard::TakeBulkOut(std::uint32_t pipe)
{
    std::lock_guard lock(lock_);
    if (pipe >= kEzUsbPipeCount)
        return {};
    return std::exchange(pipes_[pipe].out, {});
}

void SimEzUsbBoard::SetExecuteReply(std::uint8_t request, std::vector<std::uint8_t> reply)
{
    std::lock_guard lock(lock_);
    replies_[request] = std::move(reply);
}

std::vector<EzUsbCommand> SimEzUsbBoard::Commands() const
{
    std::lock_guard lock(lock_);
    return commands_;
}

int SimEzUsbBoard::PendingReads() const
{
    std::lock_guard lock(lock_);
    return pendingReads_;
}

void SimEzUsbBoard::SetAnswering(bool answering)
{
    std::lock_guard lock(lock_);
    answering_ = answering;
    pipeWake_.notify_all();
}

void SimEzUsbBoard::SetFpgaRefuses(bool refuses)
{
    std::lock_guard lock(lock_);
    fpgaRefuses_ = refuses;
}

SimEzUsbBus& SimEzUsbBus::Instance()
{
    // Never destroyed: plug-in threads may still ask for boards while the process ends.
    static SimEzUsbBus* bus = new SimEzUsbBus;
    return *bus;
}

std::shared_ptr<SimEzUsbBoard> SimEzUsbBus::Add(const SimEzUsbBoardConfig& config)
{
    if (config.number < 0 || config.number >= kEzUsbBoardCount)
        return nullptr;
    auto board = std::make_shared<SimEzUsbBoard>(config);
    {
        std::lock_guard lock(lock_);
        if (auto& old = boards_[config.number])
            old->Detach();
        boards_[config.number] = board;
    }
    Changed();
    return board;
}

void SimEzUsbBus::Remove(int number)
{
    if (number < 0 || number >= kEzUsbBoardCount)
        return;
    {
        std::lock_guard lock(lock_);
        if (!boards_[number])
            return;
        boards_[number]->Detach();
        boards_[number].reset();
    }
    Changed();
}

void SimEzUsbBus::Clear()
{
    bool any = false;
    {
        std::lock_guard lock(lock_);
        for (auto& b : boards_) {
            if (b) {
                b->Detach();
                b.reset();
                any = true;
            }
        }
    }
    if (any)
        Changed();
}

std::shared_ptr<SimEzUsbBoard> SimEzUsbBus::Find(long long number) const
{
    if (number < 0 || number >= kEzUsbBoardCount)
        return nullptr;
    std::lock_guard lock(lock_);
    return boards_[number];
}

std::vector<std::shared_ptr<SimEzUsbBoard>> SimEzUsbBus::Boards() const
{
    std::lock_guard lock(lock_);
    std::vector<std::shared_ptr<SimEzUsbBoard>> out;
    for (const auto& b : boards_)
        if (b)
            out.push_back(b);
    return out;
}

void SimEzUsbBus::Changed()
{
    DeviceChangeNotifier::Raise();
}

} // namespace vnt::sim
