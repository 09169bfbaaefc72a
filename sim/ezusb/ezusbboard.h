#pragma once
// Simulated boards of the two older kinds built on an EZ-USB controller with an FPGA (the QX6546
// and QX6559 boards), reached only through the QXEZUSB library. Their own protocol is not known,
// so a board is a plain model: a 64 KiB memory map, bulk pipes fed by tests, the load state of
// controller firmware and FPGA, and the radio: the QX6546 radio (SimQx6546Core) on the QX6546 board, the
// QX6559 on the 802.15.4 radio core on the QX6559 board (its pins in the memory map, its received
// frames captured to pipe 4 between requests 0xCB and 0xCC). Boards sit on their own bus by board
// number (0-31).
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sim/boundedlog.h"
#include "sim/chips/air.h"
#include "sim/ieee802154/qx6559.h"
#include "sim/wiretime.h"

namespace vnt::sim {

class SimQx6546Core;

inline constexpr int kEzUsbBoardCount = 32;
inline constexpr std::uint16_t kEzUsbKindQx6546 = 0x6546;
inline constexpr std::uint16_t kEzUsbKindQx6559 = 0x6559;
inline constexpr std::uint32_t kEzUsbControllerRamSize = 0x2000;
inline constexpr std::size_t kEzUsbMemoryMapSize = 0x10000;
inline constexpr std::size_t kEzUsbRegisterCount = 256;
inline constexpr std::size_t kQx6559RamSize = 368;
inline constexpr int kEzUsbPipeCount = 8;
// Memory-map byte that reads the FPGA id, and the id of a configured FPGA.
inline constexpr std::uint16_t kEzUsbFpgaIdAddress = 0x3001;
inline constexpr std::uint8_t kEzUsbFpgaId = 0x42;
// The QX6559 board: pin readback (bit 5 CCA, bit 3 FIFO, bit 2 FIFOP) and pin drive (bit 6
// RESET_N, bit 7 VREG_EN; 0xC4 at power-up) in the memory map; capture requests and records.
inline constexpr std::uint16_t kQx6559PinsAddress = 0x300D;
inline constexpr std::uint16_t kQx6559DriveAddress = 0x300E;
inline constexpr std::uint8_t kQx6559DriveAtPowerUp = 0xC4;
inline constexpr std::uint8_t kQx6559CaptureStart = 0xCB;
inline constexpr std::uint8_t kQx6559CaptureStop = 0xCC;
inline constexpr std::uint32_t kQx6559CapturePipe = 4;
inline constexpr std::size_t kQx6559CaptureRecord = 45; // 44 data bytes and a sequence byte
// The QX6546 board's frequency-hopping status report: 36 bytes, a node absent reads 0xFF.
inline constexpr std::uint8_t kQx6546FhStatusRequest = 0xC9;
inline constexpr std::size_t kQx6546FhStatusSize = 36;
// The QX6546 board's FPGA packet path: the mode byte (0x20 RX set-up, 0x60 RX running, 0x80 + 2 x
// FIFO threshold TX, + 0x40 to send on the next STX), the TX header and payload, the received
// packet (length, counter high, counter low, payload; 255 bytes) and the request that answers
// nonzero once per received packet, having put it at 0x3800.
inline constexpr std::uint16_t kQx6546ModeAddress = 0x3002;
inline constexpr std::uint16_t kQx6546TxAddress = 0x3A00;
inline constexpr std::uint16_t kQx6546RxAddress = 0x3800;
inline constexpr std::size_t kQx6546RxSize = 255;
inline constexpr std::uint8_t kQx6546PacketRequest = 0xC6;
inline constexpr std::uint8_t kQx6546ModeRxRunning = 0x60;
// The frequency-hopping network: on line (index = node), off line, and the pipes its frames take.
inline constexpr std::uint8_t kQx6546NetworkOnline = 0xC7;
inline constexpr std::uint8_t kQx6546NetworkOffline = 0xC8;
inline constexpr std::uint32_t kQx6546NetworkPipe = 4;
inline constexpr std::uint32_t kQx6546NetworkInPipe = 5;
// Packets the FPGA holds until they are fetched; more are lost.
inline constexpr std::size_t kQx6546RxQueue = 64;
// USB ids of the bare controller and, once its firmware runs, of the board (product = kind).
inline constexpr std::uint16_t kEzUsbVendorId = 0x5654;
inline constexpr std::uint16_t kEzUsbBareProductId = 0x0E00;

// How far a board has been loaded.
enum class EzUsbStage { Bare = 0, FirmwareRunning = 1, Ready = 2 };

struct SimEzUsbBoardConfig {
    int number = 0;
    std::uint16_t kind = kEzUsbKindQx6546;
    EzUsbStage stage = EzUsbStage::Ready;
};

// Faults of the next captured frame: its third record carries sequence byte 1, or its second
// record is cut short.
enum class CaptureFault { None, WrongSequence, Cut };

// One Execute call as the board saw it.
struct EzUsbCommand {
    std::uint8_t request = 0;
    bool in = false;
    std::uint16_t value = 0;
    std::uint16_t index = 0;
    std::vector<std::uint8_t> data; // what an OUT request carried
};

struct EzUsbDescriptor {
    std::uint16_t idVendor = 0;
    std::uint16_t idProduct = 0;
    std::uint16_t bcdDevice = 0;
};

class SimEzUsbBoard {
public:
    explicit SimEzUsbBoard(const SimEzUsbBoardConfig& config);
    ~SimEzUsbBoard();

    int Number() const { return number_; }
    std::uint16_t Kind() const { return kind_; }

    // --- what the library reaches; false when the board cannot serve the call ---
    bool Answers() const;
    EzUsbDescriptor Descriptor() const;
    // The controller's firmware: halts the CPU, stores the bytes, runs it. Addresses past the
    // controller's RAM are refused before anything changes.
    bool LoadControllerFirmware(const std::map<std::uint32_t, std::uint8_t>& bytes);
    // A configuration image for the FPGA; needs running controller firmware. A refused image
    // leaves the FPGA unconfigured.
    bool ConfigureFpga(const std::vector<std::uint8_t>& image);
    bool ReadMemory(std::uint16_t address, std::uint8_t* data, std::size_t length);
    bool WriteMemory(std::uint16_t address, const std::uint8_t* data, std::size_t length);
    bool ReadRegister(std::uint8_t address, std::uint16_t* value);
    bool WriteRegister(std::uint8_t address, std::uint16_t value);
    // The whole register image (word i = address i). The addresses whose access acts (strobes,
    // FIFOs) are left alone on both chips: they read 0 and take no write.
    bool ReadRegisterImage(std::uint16_t* words);
    bool WriteRegisterImage(const std::uint16_t* words);
    bool ReadRam(std::uint8_t* ram);
    bool WriteRam(const std::uint8_t* ram);
    bool Execute(std::uint8_t request, bool in, std::uint8_t* data, std::uint16_t value, std::uint16_t index,
                 std::uint16_t length);
    // Blocks until the pipe has a transfer, the pipe is aborted, the board goes or, with a positive
    // time-out, the time is up on the simulator's clock. Returns the bytes moved (0 for all but the
    // first).
    std::uint32_t ReadBulk(std::uint32_t pipe, std::uint8_t* buffer, std::uint32_t length, int timeoutMs);
    // Blocks while the firmware holds the pipe (flow control); an abort or the board going ends it
    // short (0 bytes).
    std::uint32_t WriteBulk(std::uint32_t pipe, const std::uint8_t* buffer, std::uint32_t length);
    // Ends the reads and writes blocked on the pipe.
    bool AbortPipe(std::uint32_t pipe);
    // The board was unplugged: every blocked read returns.
    void Detach();

    // --- for tests and the simulated firmware ---
    EzUsbStage Stage() const;
    std::uint16_t Register(std::uint8_t address) const;
    void SetRegister(std::uint8_t address, std::uint16_t value);
    // The QX6546 board's radio: the strobes written so far, oldest first, and the FIFO's fill.
    std::vector<std::uint8_t> Qx6546Strobes() const;
    std::size_t Qx6546FifoBytes() const;
    std::uint8_t Memory(std::uint16_t address) const;
    void SetMemory(std::uint16_t address, std::uint8_t value);
    std::uint8_t ControllerRam(std::uint32_t address) const;
    // Queues one IN transfer on a pipe.
    void PushBulkIn(std::uint32_t pipe, std::vector<std::uint8_t> transfer);
    // The IN transfers queued on a pipe and not read yet.
    std::size_t BulkInWaiting(std::uint32_t pipe) const;
    // The bytes written to a pipe so far, taken.
    std::vector<std::uint8_t> TakeBulkOut(std::uint32_t pipe);
    // What the next IN request of this number returns (zeros when nothing is set; the QX6546
    // board's status report 0xC9 reads every node absent).
    void SetExecuteReply(std::uint8_t request, std::vector<std::uint8_t> reply);
    // The Execute calls in order: off until a test turns it on, then the newest entries only.
    std::vector<EzUsbCommand> Commands() const;
    void SetLogging(bool on);
    // Wall-clock time each call of the library takes on the wire (WireTime).
    void SetTransferTime(std::chrono::microseconds perTransfer);
    // A held board answers no call of the library (loads included) until released (WireTime);
    // HeldCalls counts the calls waiting for it.
    void Hold(bool held) { wire_.Hold(held); }
    int HeldCalls() const { return wire_.Waiting(); }
    // Blocked bulk reads right now, and writes.
    int PendingReads() const;
    int PendingWrites() const;
    // Flow control of an OUT pipe: while held, writes to it block.
    void HoldPipe(std::uint32_t pipe, bool held);
    // The QX6546 board's FPGA: packets waiting to be fetched with 0xC6.
    std::size_t Qx6546PacketsWaiting() const;
    // The frequency-hopping network (fhnetwork.h): one slot of this board's firmware (up to `frames`
    // of its held frames sent, first first), and a frame arriving from a node.
    struct SlotResult {
        std::size_t moved = 0;
        bool more = false; // frames still held
    };
    SlotResult NetworkSlot(std::size_t frames = 1);
    // The frames the network firmware holds for its next slots.
    std::size_t NetworkFramesHeld() const;
    void NetworkDeliver(const std::vector<std::uint8_t>& frame, int sourceNode, bool crcOk);
    // Faults: the board stops answering at all; the FPGA refuses every image.
    void SetAnswering(bool answering);
    void SetFpgaRefuses(bool refuses);
    void SetCaptureFault(CaptureFault fault);
    // The QX6559 on a QX6559 board, else null.
    ieee802154::SimQx6559* Qx6559() { return chip_.get(); }

    // Reset values of the model's registers for a board kind.
    static std::uint16_t ResetValue(std::uint16_t kind, std::uint8_t address);

private:
    bool ControllerUp() const; // lock held
    bool RadioUp() const;      // lock held
    // The chip is reached only without the board's lock held: a frame coming in under the air's
    // lock takes the board's lock to queue its capture records.
    void DrivePins(std::uint8_t drive);
    void Capture(bool on);
    bool CaptureFrame(const std::vector<std::uint8_t>& frame);
    // The QX6546 board's FPGA on the air: a packet sent on STX with the send bit, and one heard.
    class Qx6546AirPort;
    friend class Qx6546AirPort;
    void SendQx6546Packet(); // lock not held
    void OnQx6546Packet(const AirPacket& packet);
    struct Qx6546Packet {
        std::vector<std::uint8_t> bytes;
        bool crcOk = true;
    };

    const int number_;
    const std::uint16_t kind_;
    mutable std::mutex lock_;
    std::condition_variable pipeWake_;
    EzUsbStage stage_;
    bool answering_ = true;
    bool attached_ = true;
    bool fpgaRefuses_ = false;
    std::vector<std::uint8_t> controllerRam_;
    std::vector<std::uint8_t> memory_;
    std::vector<std::uint8_t> ram_;
    struct Pipe {
        std::deque<std::vector<std::uint8_t>> in;
        std::vector<std::uint8_t> out;
        std::uint64_t aborts = 0;
        bool held = false;
    };
    Pipe pipes_[kEzUsbPipeCount];
    int pendingReads_ = 0;
    int pendingWrites_ = 0;
    std::deque<Qx6546Packet> qx6546Rx_;
    // The level the QX6546 last heard on its frequency, in dBm.
    int qx6546LevelDbm_ = kNoiseFloorDbm;
    // Frames the network firmware holds for its next slots.
    std::deque<std::vector<std::uint8_t>> networkOut_;
    std::map<std::uint8_t, std::vector<std::uint8_t>> replies_;
    BoundedLog<EzUsbCommand> commands_;
    WireTime wire_;
    CaptureFault captureFault_ = CaptureFault::None;
    std::unique_ptr<SimQx6546Core> qx6546_;
    // Last, so that they leave the air before the pipes and memory they deliver to go.
    std::unique_ptr<ieee802154::SimQx6559> chip_;
    std::unique_ptr<Qx6546AirPort> qx6546Air_;
};

// The boards by board number. One per process.
class SimEzUsbBus {
public:
    static SimEzUsbBus& Instance();

    // Attaches a board; a board already at that number is detached first. Null for a number
    // outside 0-31.
    std::shared_ptr<SimEzUsbBoard> Add(const SimEzUsbBoardConfig& config);
    void Remove(int number);
    // Detaches every board and takes every node off the boards' network.
    void Clear();
    // The board at a number, or null (also for numbers outside 0-31).
    std::shared_ptr<SimEzUsbBoard> Find(long long number) const;
    std::vector<std::shared_ptr<SimEzUsbBoard>> Boards() const;

private:
    SimEzUsbBus() = default;
    void Changed();
    mutable std::mutex lock_;
    std::shared_ptr<SimEzUsbBoard> boards_[kEzUsbBoardCount];
};

// True for a kit entry that names an EZ-USB board ("ez...").
bool IsEzUsbKitEntry(std::string_view entry);
// Reads the EZ-USB boards of a kit: "demo" gives a QX6546 board at 0 and a QX6559 board at 1;
// otherwise each "ez" entry of the comma-separated list is ezKIND[#NUMBER][@STAGE] in hexadecimal
// (KIND 6546 or 6559; NUMBER 0-1F, counting up from 0 when left out; STAGE 0 bare controller,
// 1 firmware running, 2 ready, the default). Other entries are skipped. False on a bad ez entry or
// two boards at one number.
bool ParseEzUsbKit(const std::string& text, std::vector<SimEzUsbBoardConfig>* out);

} // namespace vnt::sim
