#pragma once
// The frequency-hopping network the QX6546 boards' firmware runs, as the plug-in sees it: a board
// goes on line with 0xC7 (index = its node, 0-7) and off with 0xC8; every slot of the simulator's
// clock each on-line node sends the first frame its firmware holds (written to pipe 4; a writer
// blocks while the firmware holds kSlotQueue frames) to the node named in the frame's low three
// bits, whose firmware queues it on pipe 5. Slots run only while some firmware holds a frame: the
// slot thread sleeps until one is written. Without slot timing a writer sends its frame at once
// on its own thread. 0xC9 reports which nodes are present and how the
// counters grew since the last report: per other node the frames received from it (B) and those
// with a CRC error (A), for the own node the slots used (B) and lost (A). Drop and CRC injection
// act on the next frames of any node. The network's lock is the innermost: it never takes a
// board's lock.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace vnt::sim {

class SimFhNetwork {
public:
    static constexpr std::size_t kSlotQueue = 4;
    static constexpr std::size_t kReportSize = 36;

    static SimFhNetwork& Instance();

    // A board on line as a node (another board on that node is taken off), or off line.
    void Online(int board, int node);
    void Offline(int board);
    // Every node off line and no fault pending: the network of a bus without boards.
    void Clear();
    // The node of a board on line; negative when it is not.
    int NodeOf(int board) const;
    // The 36-byte status report of a board; the increments restart from 0.
    std::array<std::uint8_t, kReportSize> Report(int board);

    // A frame leaving a node: delivered to its destination unless dropped; false when the
    // destination is absent or the frame was dropped. `crcOk` false: it arrives spoiled (counted,
    // not handed over).
    struct Delivery {
        int destinationBoard = -1;
        bool crcOk = true;
    };
    Delivery Route(int sourceBoard, std::uint8_t address);
    void CountSlot(int sourceBoard, bool lost);
    void CountReceived(int destinationBoard, int sourceNode, bool crcOk);

    // A firmware took a frame for its next slot.
    void FrameHeld();
    // Frames a writer sent itself (no slot timing).
    void CountMoved(std::uint64_t frames);
    // The frames the slots have taken from the firmwares so far (delivered, lost or spoiled).
    std::uint64_t FramesMoved() const;

    // Fault injection: the next n frames are lost, or arrive with a CRC error.
    void DropNext(unsigned n);
    void CorruptNext(unsigned n);
    // The slot length in ms of the simulator's clock (0: as fast as the boards take frames).
    void SetSlotMs(std::uint32_t ms);
    std::uint32_t SlotMs() const;
    // The boards on line, by node.
    std::map<int, int> Nodes() const;

private:
    SimFhNetwork() = default;
    struct Counters {
        std::array<std::uint32_t, 8> receivedB{};
        std::array<std::uint32_t, 8> crcA{};
        std::uint32_t slotsB = 0;
        std::uint32_t lostA = 0;
    };
    void EnsureSlots(); // lock held

    mutable std::mutex lock_;
    std::condition_variable slotWake_;
    bool held_ = false; // a firmware may hold a frame
    std::uint64_t moved_ = 0;
    std::map<int, int> nodes_; // node -> board
    std::map<int, Counters> counters_;
    unsigned drop_ = 0;
    unsigned corrupt_ = 0;
    std::uint32_t slotMs_ = 1;
    bool slotsRunning_ = false;
};

} // namespace vnt::sim
