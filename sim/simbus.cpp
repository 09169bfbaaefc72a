/*
 * Serves simulated boards through the USB backend interface. A device list is a snapshot of
 * boards, each paired with its generation at that moment, and the devices and pipes made from it
 * compare that generation before requests and transfers. A board that left the bus and came back
 * is therefore reachable only through a new list. PollRestarts brings boards back, driven by
 * virtual time, by the timer thread in real time, or by the building of a list. Arrivals through
 * Add and returns end in BusChanged, which runs the hook and then raises the device-change
 * notification.
 */
#include "sim/simbus.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "platform/devicechange.h"

namespace vnt::sim {
namespace {

std::mutex g_hookMutex;
std::function<void()> g_hook;

// Starts at 1, so no device gets the 0 that a board's configOwner_ begins with.
std::atomic<std::uint64_t> g_nextOwner{1};

// Every operation first checks that the board is still on the bus in the same stay as when the
// handle was opened, then lets fault injection have its say.
class Handle {
public:
    Handle(std::shared_ptr<SimBoard> board, std::uint64_t generation)
        : board_(std::move(board)), generation_(generation)
    {
        SimBus::Instance().HandleOpened();
    }
    ~Handle() { SimBus::Instance().HandleClosed(); }
    // A copy would run the destructor's decrement without a matching increment and upset
    // OpenHandles.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    std::uint32_t Check(FaultWhere where, int request) const
    {
        // Comes before the fault check, so calls on a dead handle cannot use up a fault's skip or
        // times counts.
        if (board_->Generation() != generation_)
            return usb::kErrDeviceGone;
        return board_->CheckFault(where, request);
    }
    bool Alive() const { return board_->Generation() == generation_; }
    SimBoard& Board() const { return *board_; }

private:
    // Shared ownership keeps the board object alive after the bus has dropped it, so an open
    // handle can still compare generations.
    std::shared_ptr<SimBoard> board_;
    std::uint64_t generation_;
};

class SimPipe : public usb::UsbPipe {
public:
    SimPipe(std::shared_ptr<SimBoard> board, std::uint64_t generation, std::uint8_t endpoint)
        : h_(std::move(board), generation), ep_(endpoint)
    {
    }
    std::uint8_t Endpoint() const override { return ep_; }
    std::uint32_t BulkRead(std::uint8_t* data, std::uint32_t* length, std::uint32_t timeoutMs) override
    {
        if (const auto rc = h_.Check(FaultWhere::Bulk, ep_); rc != usb::kSuccess) {
            *length = 0;
            return rc;
        }
        return h_.Board().Bulk(ep_, data, length, timeoutMs, false);
    }
    std::uint32_t BulkWrite(const std::uint8_t* data, std::uint32_t* length, std::uint32_t timeoutMs) override
    {
        if (const auto rc = h_.Check(FaultWhere::Bulk, ep_); rc != usb::kSuccess) {
            *length = 0;
            return rc;
        }
        // Bulk takes one non-const buffer for both directions; with write set it must only read
        // from it.
        return h_.Board().Bulk(ep_, const_cast<std::uint8_t*>(data), length, timeoutMs, true);
    }
    // Reset and Abort bypass CheckFault, so they neither hit nor count a Bulk fault. Abort
    // succeeds even on a dead handle.
    std::uint32_t Reset() override { return h_.Alive() ? usb::kSuccess : usb::kErrDeviceGone; }
    std::uint32_t Abort() override { return usb::kSuccess; }

private:
    Handle h_;
    std::uint8_t ep_;
};

class SimDevice : public usb::UsbDevice {
public:
    SimDevice(std::shared_ptr<SimBoard> board, std::uint64_t generation)
        : h_(std::move(board), generation), owner_(g_nextOwner++)
    {
    }
    // Goes around Check, so the board hears of the close even when the handle's stay has ended. h_
    // is destroyed after this body, which keeps the board valid here.
    ~SimDevice() override { h_.Board().HandleClosed(owner_); }

    std::string DevicePath() const override { return h_.Board().DevicePath(); }

    std::uint32_t GetDeviceDescriptor(usb::DeviceDescriptor* out) override
    {
        if (const auto rc = h_.Check(FaultWhere::Descriptor, -1); rc != usb::kSuccess)
            return rc;
        *out = h_.Board().Descriptor();
        return usb::kSuccess;
    }

    std::uint32_t GetStringDescriptor(std::uint8_t index, std::uint16_t, std::u16string* out) override
    {
        // Cleared before the checks, so a failed call leaves an empty string.
        out->clear();
        if (const auto rc = h_.Check(FaultWhere::Descriptor, -1); rc != usb::kSuccess)
            return rc;
        if (index == 1)
            *out = u"Vantrel";
        else if (index == 2)
            *out = h_.Board().ProductString();
        else
            return usb::kErrRequestFailed;
        return usb::kSuccess;
    }

    std::uint32_t VendorRequest(usb::Direction dir, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                                void* data, std::uint32_t* length) override
    {
        if (const auto rc = h_.Check(FaultWhere::Control, request); rc != usb::kSuccess) {
            // Only IN reports zero bytes on failure; an OUT length keeps the caller's value.
            // length may be null here.
            if (length && dir == usb::Direction::In)
                *length = 0;
            return rc;
        }
        return h_.Board().ControlRequest(dir, request, value, index, data, length);
    }

    std::uint32_t SetConfiguration(std::uint16_t, const std::vector<usb::InterfaceSetting>& ifaces) override
    {
        if (const auto rc = h_.Check(FaultWhere::Configure, -1); rc != usb::kSuccess)
            return rc;
        // The configuration value is ignored; the owner id tells the board which of several open
        // devices is configuring it.
        return h_.Board().Configure(owner_, true, ifaces);
    }

    std::uint32_t Unconfigure() override
    {
        if (const auto rc = h_.Check(FaultWhere::Configure, -1); rc != usb::kSuccess)
            return rc;
        return h_.Board().Configure(owner_, false, {});
    }

private:
    Handle h_;
    std::uint64_t owner_;
};

class SimList : public usb::UsbDeviceList {
public:
    explicit SimList(std::vector<std::pair<std::shared_ptr<SimBoard>, std::uint64_t>> boards)
        : boards_(std::move(boards))
    {
    }
    std::unique_ptr<usb::UsbDevice> Open(int index) override
    {
        if (index < 0 || index >= static_cast<int>(boards_.size()))
            return nullptr;
        const auto& [board, generation] = boards_[static_cast<std::size_t>(index)];
        // A stale entry leaves failures_ untouched; only an injected open fault records a reason,
        // and a later successful open erases it.
        if (board->Generation() != generation)
            return nullptr;
        // A fault on the open stands for a device node that cannot be opened (its code says why).
        if (const auto rc = board->CheckFault(FaultWhere::Open, -1); rc != usb::kSuccess) {
            failures_[index] = {rc, board->Descriptor(), board->DevicePath()};
            return nullptr;
        }
        failures_.erase(index);
        return std::make_unique<SimDevice>(board, generation);
    }
    usb::OpenFailure WhyNotOpened(int index) const override
    {
        const auto it = failures_.find(index);
        return it == failures_.end() ? usb::OpenFailure{} : it->second;
    }
    std::uint32_t BindPipe(int index, std::uint8_t endpoint, std::unique_ptr<usb::UsbPipe>* out) override
    {
        out->reset();
        if (index < 0 || index >= static_cast<int>(boards_.size()))
            return usb::kErrInvalidParameter;
        const auto& [board, generation] = boards_[static_cast<std::size_t>(index)];
        if (board->Generation() != generation)
            return usb::kErrDeviceGone;
        // Passes the endpoint where Open passes -1, so a fault can tell binding a pipe from
        // opening the device.
        if (const auto rc = board->CheckFault(FaultWhere::Open, endpoint); rc != usb::kSuccess)
            return rc;
        *out = std::make_unique<SimPipe>(board, generation, endpoint);
        return usb::kSuccess;
    }

private:
    std::vector<std::pair<std::shared_ptr<SimBoard>, std::uint64_t>> boards_;
    std::map<int, usb::OpenFailure> failures_;
};

} // namespace

// mutex guards boards and listFailure; timerMutex guards timerStop and the start of the thread.
// handles is atomic, so opening and closing handles takes no lock.
struct SimBus::Impl {
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<SimBoard>> boards;
    bool listFailure = false;
    std::atomic<int> handles{0};

    // Real time: a timer thread brings restarted boards back when their time has come.
    std::mutex timerMutex;
    std::condition_variable timerWake;
    // Never cleared once set, so a late BusChanged cannot start another thread during exit.
    bool timerStop = false;
    std::thread timer;

    void StopTimer()
    {
        {
            // Released before the join, because the timer thread must retake timerMutex to leave
            // its wait.
            std::lock_guard lock(timerMutex);
            timerStop = true;
        }
        timerWake.notify_all();
        if (timer.joinable())
            timer.join();
    }
};

SimBus::SimBus() : impl_(std::make_unique<Impl>())
{
    // Boards away for a restart come back as virtual time passes their return.
    clock::SetAdvanceHook([] { SimBus::Instance().PollRestarts(); });
}

SimBus& SimBus::Instance()
{
    // Never destroyed: the boards' chip models hold on to other simulator objects whose order of
    // destruction at exit is not ours to fix.
    static SimBus* bus = new SimBus;
    return *bus;
}

std::shared_ptr<SimBoard> SimBus::Add(const SimBoardConfig& config)
{
    auto board = std::make_shared<SimBoard>(config);
    // Attached before the board joins the list, so no other thread can find it without its model.
    // The factory may return null.
    board->AttachSpiDevice(SimCreateChipModel(config.chipId));
    {
        std::lock_guard lock(impl_->mutex);
        impl_->boards.push_back(board);
    }
    // Called with the mutex free, since the hook may call Boards(), which locks it again.
    BusChanged();
    return board;
}

void SimBus::Remove(const std::shared_ptr<SimBoard>& board)
{
    board->Unplug();
    std::lock_guard lock(impl_->mutex);
    std::erase(impl_->boards, board);
}

void SimBus::Clear()
{
    std::vector<std::shared_ptr<SimBoard>> old;
    {
        std::lock_guard lock(impl_->mutex);
        // Takes the list out under the lock and unplugs afterwards, so the mutex is not held while
        // boards leave.
        old.swap(impl_->boards);
        impl_->listFailure = false;
    }
    for (auto& b : old)
        b->Unplug();
}

std::vector<std::shared_ptr<SimBoard>> SimBus::Boards() const
{
    std::lock_guard lock(impl_->mutex);
    // Returns a copy, which lets PollRestarts walk the boards without holding the mutex.
    return impl_->boards;
}

void SimBus::SetListFailure(bool fail)
{
    std::lock_guard lock(impl_->mutex);
    impl_->listFailure = fail;
}

int SimBus::OpenHandles() const
{
    return impl_->handles;
}

std::unique_ptr<usb::UsbDeviceList> SimBus::CreateDeviceList(const std::vector<usb::UsbId>& ids)
{
    // Boards already due make it into this list. Must precede the lock, as PollRestarts takes the
    // same mutex.
    PollRestarts();
    std::vector<std::pair<std::shared_ptr<SimBoard>, std::uint64_t>> picked;
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->listFailure)
            return nullptr;
        for (const auto& b : impl_->boards) {
            // Read once, so the value tested is the value stored; 0 means the board is off the
            // bus.
            const auto gen = b->Generation();
            if (gen != 0 && std::find(ids.begin(), ids.end(), b->Id()) != ids.end())
                picked.emplace_back(b, gen);
        }
    }
    return std::make_unique<SimList>(std::move(picked));
}

void SimBus::PollRestarts()
{
    const auto now = clock::NowMs();
    bool changed = false;
    // The |= does not short-circuit, so each board is polled; two boards due together both return
    // before the single BusChanged.
    for (const auto& b : Boards())
        changed |= b->PollRestart(now);
    if (changed)
        BusChanged();
}

void SimBus::HandleOpened()
{
    ++impl_->handles;
}

void SimBus::HandleClosed()
{
    --impl_->handles;
}

void SimBus::BusChanged()
{
    // A board that left the bus for a restart comes back on the timer when time is real.
    if (!clock::IsVirtual()) {
        std::lock_guard lock(impl_->timerMutex);
        if (!impl_->timer.joinable() && !impl_->timerStop) {
            // Stopped at exit before anything it touches is destroyed.
            std::atexit([] { SimBus::Instance().impl_->StopTimer(); });
            impl_->timer = std::thread([this] {
                std::unique_lock lk(impl_->timerMutex);
                while (!impl_->timerStop) {
                    // Polling every 50 ms means a board with the default 300 ms delay returns
                    // after roughly 300 to 350 ms.
                    impl_->timerWake.wait_for(lk, std::chrono::milliseconds(50));
                    if (impl_->timerStop)
                        break;
                    // PollRestarts may reach BusChanged, which locks timerMutex; holding it here
                    // would deadlock this thread.
                    lk.unlock();
                    PollRestarts();
                    lk.lock();
                }
            });
        }
    }
    std::function<void()> hook;
    {
        std::lock_guard lock(g_hookMutex);
        // Copied so that the hook runs unlocked and may itself call SetDeviceChangeHook.
        hook = g_hook;
    }
    if (hook)
        hook();
    DeviceChangeNotifier::Raise();
}

void SetDeviceChangeHook(std::function<void()> hook)
{
    std::lock_guard lock(g_hookMutex);
    // An empty function removes the hook; a BusChanged that has already copied the old one still
    // calls it.
    g_hook = std::move(hook);
}

void UseSimulator(bool on)
{
    usb::SetBackend(on ? &SimBus::Instance() : nullptr);
}

} // namespace vnt::sim
