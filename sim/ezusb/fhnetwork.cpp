/*
 * Keeps which board sits at which of eight nodes, counts traffic for the status reports and runs
 * the slots that move frames. Online starts a background thread if none runs; FrameHeld wakes it,
 * and it calls NetworkSlot on the boards that were on line when the round began. Route decides
 * where a frame goes and which fault it meets, while CountSlot and CountReceived collect the
 * numbers that Report hands out. One lock guards this state, and the thread lets go of it before
 * it calls a board.
 */
#include "sim/ezusb/fhnetwork.h"

#include <thread>

#include "platform/clock.h"
#include "sim/ezusb/ezusbboard.h"

namespace vnt::sim {

SimFhNetwork& SimFhNetwork::Instance()
{
    // Never destroyed: its slot thread may outlive every other static at exit.
    static SimFhNetwork* network = new SimFhNetwork;
    return *network;
}

void SimFhNetwork::Online(int board, int node)
{
    std::lock_guard g(lock_);
    // A board holds one node at most, so its earlier node goes first; another board at the new
    // node is then overwritten.
    for (auto it = nodes_.begin(); it != nodes_.end();)
        it = it->second == board ? nodes_.erase(it) : std::next(it);
    nodes_[node & 7] = board;
    counters_[board] = Counters{};
    EnsureSlots();
}

void SimFhNetwork::Offline(int board)
{
    std::lock_guard g(lock_);
    for (auto it = nodes_.begin(); it != nodes_.end();)
        it = it->second == board ? nodes_.erase(it) : std::next(it);
    counters_.erase(board);
    // Lets the thread end if this was the last node.
    slotWake_.notify_all();
}

void SimFhNetwork::Clear()
{
    std::lock_guard g(lock_);
    nodes_.clear();
    counters_.clear();
    drop_ = 0;
    corrupt_ = 0;
    slotWake_.notify_all();
}

int SimFhNetwork::NodeOf(int board) const
{
    std::lock_guard g(lock_);
    for (const auto& [node, b] : nodes_)
        if (b == board)
            return node;
    return -1;
}

std::map<int, int> SimFhNetwork::Nodes() const
{
    std::lock_guard g(lock_);
    return nodes_;
}

std::array<std::uint8_t, SimFhNetwork::kReportSize> SimFhNetwork::Report(int board)
{
    std::lock_guard g(lock_);
    std::array<std::uint8_t, kReportSize> r{};
    Counters& c = counters_[board];
    // Takes at most 255 and leaves the rest for the next report: 300 gives 255 now and 45 later.
    auto take = [](std::uint32_t& v) {
        const auto b = static_cast<std::uint8_t>(std::min<std::uint32_t>(v, 255));
        v -= b;
        return b;
    };
    for (int n = 0; n < 8; ++n) {
        r[static_cast<std::size_t>(10 + n)] = nodes_.count(n) != 0 ? 0x00 : 0xFF;
        r[static_cast<std::size_t>(18 + n)] = take(c.receivedB[static_cast<std::size_t>(n)]);
        r[static_cast<std::size_t>(26 + n)] = take(c.crcA[static_cast<std::size_t>(n)]);
    }
    r[34] = take(c.slotsB);
    r[35] = take(c.lostA);
    return r;
}

SimFhNetwork::Delivery SimFhNetwork::Route(int, std::uint8_t address)
{
    std::lock_guard g(lock_);
    Delivery d;
    // A drop comes before a corruption and leaves its count alone: with one of each pending, the
    // first frame is lost and the second spoiled.
    if (drop_ > 0) {
        --drop_;
        return d;
    }
    if (corrupt_ > 0) {
        --corrupt_;
        d.crcOk = false;
    }
    const auto it = nodes_.find(address & 7);
    if (it != nodes_.end())
        d.destinationBoard = it->second;
    return d;
}

void SimFhNetwork::CountSlot(int sourceBoard, bool lost)
{
    std::lock_guard g(lock_);
    Counters& c = counters_[sourceBoard];
    ++c.slotsB;
    if (lost)
        ++c.lostA;
}

void SimFhNetwork::CountReceived(int destinationBoard, int sourceNode, bool crcOk)
{
    std::lock_guard g(lock_);
    Counters& c = counters_[destinationBoard];
    // A spoiled frame counts in both receivedB and crcA.
    ++c.receivedB[static_cast<std::size_t>(sourceNode & 7)];
    if (!crcOk)
        ++c.crcA[static_cast<std::size_t>(sourceNode & 7)];
}

void SimFhNetwork::DropNext(unsigned n)
{
    std::lock_guard g(lock_);
    drop_ = n;
}

void SimFhNetwork::CorruptNext(unsigned n)
{
    std::lock_guard g(lock_);
    corrupt_ = n;
}

void SimFhNetwork::SetSlotMs(std::uint32_t ms)
{
    std::lock_guard g(lock_);
    slotMs_ = ms;
}

std::uint32_t SimFhNetwork::SlotMs() const
{
    std::lock_guard g(lock_);
    return slotMs_;
}

void SimFhNetwork::FrameHeld()
{
    std::lock_guard g(lock_);
    held_ = true;
    slotWake_.notify_all();
}

void SimFhNetwork::CountMoved(std::uint64_t frames)
{
    std::lock_guard g(lock_);
    moved_ += frames;
}

std::uint64_t SimFhNetwork::FramesMoved() const
{
    std::lock_guard g(lock_);
    return moved_;
}

void SimFhNetwork::EnsureSlots()
{
    if (slotsRunning_)
        return;
    slotsRunning_ = true;
    // The slots run while any node is on line; the thread ends with the last one. It sleeps until a
    // firmware holds a frame, so an idle network costs nothing and a busy one runs at once.
    std::thread([this] {
        for (;;) {
            std::map<int, int> nodes;
            std::uint32_t ms = 0;
            {
                std::unique_lock g(lock_);
                slotWake_.wait(g, [this] { return nodes_.empty() || held_; });
                if (nodes_.empty()) {
                    // Cleared under the lock that Online holds, so a board coming on line either
                    // finds this thread still serving or starts a new one.
                    slotsRunning_ = false;
                    return;
                }
                // Cleared before the boards are served, so a frame held during the sleep or the
                // round sets it again and is not missed.
                held_ = false;
                nodes = nodes_;
                ms = slotMs_;
            }
            if (ms > 0)
                clock::Sleep(ms);
            std::uint64_t moved = 0;
            bool more = false;
            for (const auto& [node, board] : nodes)
                if (const auto b = SimEzUsbBus::Instance().Find(board)) {
                    // Without a slot length a turn takes up to kSlotQueue frames, otherwise one.
                    const auto slot = b->NetworkSlot(ms == 0 ? kSlotQueue : 1);
                    moved += slot.moved;
                    more = more || slot.more;
                }
            std::lock_guard g(lock_);
            moved_ += moved;
            // Frames left on a board keep the next wait from sleeping.
            held_ = held_ || more;
        }
    }).detach();
}

} // namespace vnt::sim
