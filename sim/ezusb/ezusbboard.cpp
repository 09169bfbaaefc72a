/*
 * Simulates a USB board with a controller, an FPGA and one of two radios. A host transfer spends
 * wire time, passes a stage gate under the board's lock, then is served from the QX6546 core and
 * memory map or, with the lock released, by the chip_ model. Radio packets travel over the
 * simulated air, while network frames wait in networkOut_ until a slot moves them into another
 * board's inbound pipe. Blocked bulk transfers share pipeWake_, so code that changes what they
 * wait for must notify it. The bus at the end holds boards by number and raises a device change
 * when that set changes.
 */
#include "sim/ezusb/ezusbboard.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/clock.h"
#include "platform/devicechange.h"
#include "sim/chips/chipmodels.h"
#include "sim/chips/qx6546radio.h"
#include "sim/ezusb/fhnetwork.h"
#include "sim/ezusb/qx6546core.h"

namespace vnt::sim {

namespace {

// A floating data bus reads as ones where the FPGA is not configured.
constexpr std::uint8_t kUnconfiguredFpgaId = 0xFF;

// The QX6546 registers the FPGA packet path looks at.
constexpr std::uint8_t kFsdiv = 0x02;
constexpr std::uint8_t kRssi = 0x06;
constexpr std::uint8_t kGrmdm = 0x20;
constexpr std::uint8_t kGrdec = 0x21;
constexpr std::uint8_t kPktStatus = 0x22;
constexpr std::uint8_t kSyncL = 0x2C;
constexpr std::uint8_t kSyncH = 0x2D;
constexpr std::uint8_t kStrobeStx = 0x63;
constexpr std::uint16_t kSyncWordReceived = 0x0400;
constexpr std::uint16_t kCrcOk = 0x0200;
constexpr std::uint8_t kModeTx = 0x80;
constexpr std::uint8_t kModeSend = 0x40;

// GRDEC's decimation (DEC_SHIFT, CHANNEL_DEC, DEC_VAL) sets the data rate; GRMDM's DATA_FORMAT and
// MODULATION_FORMAT the coding and modulation. TX_GAUSSIAN_FILTER only shapes what is sent.
constexpr std::uint16_t kGrdecRate = 0x0FFF;
constexpr std::uint16_t kGrmdmModulation = 0x000E;
// GRMDM's PIN_MODE, PACKET_MODE and CRC_ON: how a packet is framed.
constexpr std::uint16_t kGrmdmFormat = 0x1C10;
// RSSI_VAL in dBm is the signed high byte of RSSI less this.
constexpr int kRssiOffsetDb = 54;
// FREND's PA_LEVEL and the output power each of its values gives, in dBm.
constexpr std::uint8_t kFrend = 0x05;
// Three bits, so the masked value is 0 to 7 and stays inside the eight entries of kPaLevelDbm.
constexpr std::uint16_t kFrendPaLevel = 0x0007;
constexpr double kPaLevelDbm[8] = {-25, -15, -10, -7.5, -5.2, -3.4, -1.7, 0};

std::uint32_t Qx6546Rate(const SimQx6546Core& chip)
{
    // The two masked fields sit in separate halves, so one comparison checks both. GRDEC 0x1234
    // with GRMDM 0x1C2A gives 0x0234000A.
    return static_cast<std::uint32_t>(chip.Peek(kGrdec) & kGrdecRate) << 16 | (chip.Peek(kGrmdm) & kGrmdmModulation);
}

// The sync word's most significant bytes the chip sends and looks for (SYNC_WORD_SIZE + 1).
std::uint32_t Qx6546Sync(const SimQx6546Core& chip)
{
    const unsigned bytes = ((chip.Peek(kGrmdm) >> 5) & 3) + 1;
    const std::uint32_t word = static_cast<std::uint32_t>(chip.Peek(kSyncH)) << 16 | chip.Peek(kSyncL);
    // Clears the bytes that are not in use. With two bytes the shift is 16, so the low 0xFFFF
    // goes; with four the shift is 0, the mask is empty and the whole word stays.
    return word & ~((std::uint32_t{1} << (32 - 8 * bytes)) - 1);
}

// How often a timed bulk read looks at the simulator's clock.
constexpr auto kClockPoll = std::chrono::milliseconds(2);

} // namespace

// The QX6546 board's FPGA as a radio of the air.
class SimEzUsbBoard::Qx6546AirPort final : public SimRadioBase {
public:
    // The air holds this object's address from here until the destructor takes it out again.
    explicit Qx6546AirPort(SimEzUsbBoard* board) : board_(board) { DefaultAir().Attach(this); }
    ~Qx6546AirPort() override { DefaultAir().Detach(this); }
    AirPhy Phy() const override { return AirPhy::Qx6546Fpga; }
    void OnAirPacket(const AirPacket& packet, std::uint8_t) override { board_->OnQx6546Packet(packet); }

private:
    SimEzUsbBoard* board_;
};

// The QX6546 core is built for both kinds, but chip_ just for a QX6559 board. The rest of the code
// tests chip_ for null to tell which radio it serves.
SimEzUsbBoard::SimEzUsbBoard(const SimEzUsbBoardConfig& config)
    : number_(config.number), kind_(config.kind), stage_(config.stage), controllerRam_(kEzUsbControllerRamSize, 0),
      memory_(kEzUsbMemoryMapSize, 0), ram_(kQx6559RamSize, 0), qx6546_(std::make_unique<SimQx6546Core>())
{
    if (kind_ == kEzUsbKindQx6559) {
        memory_[kQx6559DriveAddress] = kQx6559DriveAtPowerUp;
        chip_ = std::make_unique<ieee802154::SimQx6559>();
    } else {
        qx6546Air_ = std::make_unique<Qx6546AirPort>(this);
    }
}

SimEzUsbBoard::~SimEzUsbBoard() = default;

// Gives 0 for a QX6546 address from 0x80 up and for a QX6559 register that the profile does not
// list.
std::uint16_t SimEzUsbBoard::ResetValue(std::uint16_t kind, std::uint8_t address)
{
    if (kind == kEzUsbKindQx6546)
        return address < 0x80 ? SimQx6546Radio::ResetValue(address) : 0;
    for (const auto& [reg, value] : ieee802154::Qx6559Profile().resetValues)
        if (reg == address)
            return value;
    return 0;
}

// Takes no lock, so callers hold lock_. The pipe waits use it in their conditions too, where lock_
// is held again at each check.
bool SimEzUsbBoard::ControllerUp() const
{
    return attached_ && answering_ && stage_ != EzUsbStage::Bare;
}

// Registers and radio RAM need this stricter gate; the memory map and the pipes need just
// ControllerUp, so they work before the FPGA is configured.
bool SimEzUsbBoard::RadioUp() const
{
    return ControllerUp() && stage_ == EzUsbStage::Ready;
}

bool SimEzUsbBoard::Answers() const
{
    std::lock_guard lock(lock_);
    return attached_ && answering_;
}

// A bare board shows its own product ID; once controller firmware runs, the board's kind serves as
// the product ID.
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
    wire_.Spend();
    std::lock_guard lock(lock_);
    // The map is sorted, so checking its last key bounds the whole image before a byte is written.
    if (!attached_ || !answering_ || bytes.empty() || bytes.rbegin()->first >= kEzUsbControllerRamSize)
        return false;
    for (const auto& [address, value] : bytes)
        controllerRam_[address] = value;
    // Loading again on a running board replaces the RAM bytes but keeps the stage, so a configured
    // FPGA stays configured.
    if (stage_ == EzUsbStage::Bare)
        stage_ = EzUsbStage::FirmwareRunning;
    return true;
}

bool SimEzUsbBoard::ConfigureFpga(const std::vector<std::uint8_t>& image)
{
    wire_.Spend();
    std::lock_guard lock(lock_);
    if (!ControllerUp())
        return false;
    // The image's content is not looked at. A failed attempt also takes a board that was Ready
    // back to FirmwareRunning, and its radio is out of reach until a later image is accepted.
    if (image.empty() || fpgaRefuses_) {
        stage_ = EzUsbStage::FirmwareRunning;
        return false;
    }
    stage_ = EzUsbStage::Ready;
    return true;
}

bool SimEzUsbBoard::ReadMemory(std::uint16_t address, std::uint8_t* data, std::size_t length)
{
    wire_.Spend();
    {
        std::lock_guard lock(lock_);
        // The sum is made in std::size_t, so address 0xFFFF with length 2 gives 0x10001 and does
        // not wrap to 1.
        if (!ControllerUp() || address + length > kEzUsbMemoryMapSize)
            return false;
        for (std::size_t i = 0; i < length; ++i) {
            const std::size_t a = address + i;
            // The FPGA's ID comes from the stage, not from memory_: a byte written to this address
            // is stored but does not show up in this read.
            data[i] = a == kEzUsbFpgaIdAddress ? (stage_ == EzUsbStage::Ready ? kEzUsbFpgaId : kUnconfiguredFpgaId)
                                               : memory_[a];
        }
    }
    // The chip is asked after lock_ is released, as in the other chip_ paths; its frame sink,
    // CaptureFrame, takes lock_ itself.
    if (chip_ && address <= kQx6559PinsAddress && address + length > kQx6559PinsAddress) {
        const auto pins = chip_->Core().PinLevels();
        std::uint8_t& b = data[kQx6559PinsAddress - address];
        // 0x2C covers the three live pin bits, and the other bits keep their stored value. A
        // stored 0xFF with just CCA high reads as 0xF3.
        b = static_cast<std::uint8_t>((b & ~0x2C) | (pins.cca ? 0x20 : 0) | (pins.fifo ? 0x08 : 0) |
                                      (pins.fifop ? 0x04 : 0));
    }
    return true;
}

bool SimEzUsbBoard::WriteMemory(std::uint16_t address, const std::uint8_t* data, std::size_t length)
{
    wire_.Spend();
    std::uint8_t drive = 0;
    {
        std::lock_guard lock(lock_);
        if (!ControllerUp() || address + length > kEzUsbMemoryMapSize)
            return false;
        std::copy(data, data + length, memory_.begin() + address);
        // Copied while the lock is held, so DrivePins gets the value this write left even if
        // another write follows at once.
        drive = memory_[kQx6559DriveAddress];
    }
    if (chip_ && address <= kQx6559DriveAddress && address + length > kQx6559DriveAddress)
        DrivePins(drive);
    return true;
}

// The lower six bits play no part: 0xC5 releases the chip just as 0xC0 does, while 0x80 or 0x40
// holds it.
void SimEzUsbBoard::DrivePins(std::uint8_t drive)
{
    // RESET_N or VREG_EN low holds the chip; both high, it starts from reset.
    chip_->Core().SetHeld((drive & 0xC0) != 0xC0);
}

bool SimEzUsbBoard::ReadRegister(std::uint8_t address, std::uint16_t* value)
{
    wire_.Spend();
    {
        std::lock_guard lock(lock_);
        if (!RadioUp())
            return false;
        if (!chip_) {
            *value = qx6546_->Read(address);
            // Listening, RSSI_VAL shows the level on the air.
            if (address == kRssi && qx6546_->State() == SimQx6546Core::STATE_RX) {
                // At -60 dBm the sum is -6, which becomes 0xFA in the high byte; the low byte
                // keeps what the core returned. The clamp keeps the value within a signed byte.
                const int rssi = std::clamp(qx6546LevelDbm_ + kRssiOffsetDb, -128, 127);
                *value = static_cast<std::uint16_t>(static_cast<std::uint8_t>(rssi) << 8 | (*value & 0xFF));
            }
            return true;
        }
    }
    *value = chip_->ReadRegister(address);
    return true;
}

bool SimEzUsbBoard::WriteRegister(std::uint8_t address, std::uint16_t value)
{
    wire_.Spend();
    {
        std::unique_lock lock(lock_);
        if (!RadioUp())
            return false;
        if (!chip_) {
            // The write comes before the check below because the strobe itself may bring the core
            // into TX. A strobe that leaves the core in another state sends nothing.
            qx6546_->Write(address, value);
            // TX with the send bit: the FPGA sends the packet of its TX buffer.
            const std::uint8_t mode = memory_[kQx6546ModeAddress];
            const bool send = address == kStrobeStx && qx6546_->State() == SimQx6546Core::STATE_TX &&
                              (mode & (kModeTx | kModeSend)) == (kModeTx | kModeSend);
            // The decision is made under the lock, but SendQx6546Packet takes lock_ itself, so it
            // has to be free by then.
            lock.unlock();
            if (send)
                SendQx6546Packet();
            return true;
        }
    }
    chip_->WriteRegister(address, value);
    return true;
}

// The caller's array must hold kEzUsbRegisterCount words.
bool SimEzUsbBoard::ReadRegisterImage(std::uint16_t* words)
{
    wire_.Spend();
    {
        std::lock_guard lock(lock_);
        if (!RadioUp())
            return false;
        if (!chip_) {
            qx6546_->ReadImage(words);
            return true;
        }
    }
    for (std::size_t a = 0; a < kEzUsbRegisterCount; ++a) {
        const auto address = static_cast<std::uint8_t>(a);
        // Registers that Acts picks out are given as 0 without being read. WriteRegisterImage
        // skips the same ones, so writing a saved image back does not put these zeros into them.
        words[a] = ieee802154::SimQx6559::Acts(address) ? 0 : chip_->ReadRegister(address);
    }
    return true;
}

bool SimEzUsbBoard::WriteRegisterImage(const std::uint16_t* words)
{
    wire_.Spend();
    {
        std::lock_guard lock(lock_);
        if (!RadioUp())
            return false;
        if (!chip_) {
            qx6546_->WriteImage(words);
            return true;
        }
    }
    for (std::size_t a = 0; a < kEzUsbRegisterCount; ++a) {
        const auto address = static_cast<std::uint8_t>(a);
        if (!ieee802154::SimQx6559::Acts(address))
            chip_->WriteRegister(address, words[a]);
    }
    return true;
}

// The buffer must hold kQx6559RamSize bytes on either kind of board. On a QX6546 board ram_ is
// plain storage that starts as zeros and gives back what WriteRam stored.
bool SimEzUsbBoard::ReadRam(std::uint8_t* ram)
{
    wire_.Spend();
    {
        std::lock_guard lock(lock_);
        if (!RadioUp())
            return false;
        if (!chip_) {
            std::copy(ram_.begin(), ram_.end(), ram);
            return true;
        }
    }
    for (std::size_t i = 0; i < kQx6559RamSize; ++i)
        ram[i] = chip_->Core().Ram(i);
    return true;
}

bool SimEzUsbBoard::WriteRam(const std::uint8_t* ram)
{
    wire_.Spend();
    {
        std::lock_guard lock(lock_);
        if (!RadioUp())
            return false;
        if (!chip_) {
            std::copy(ram, ram + kQx6559RamSize, ram_.begin());
            return true;
        }
    }
    for (std::size_t i = 0; i < kQx6559RamSize; ++i)
        chip_->Core().SetRam(i, ram[i]);
    return true;
}

// With `in` set, data receives the answer; otherwise it holds the payload to send. A request that
// finds no answer still succeeds and returns zeros.
bool SimEzUsbBoard::Execute(std::uint8_t request, bool in, std::uint8_t* data, std::uint16_t value, std::uint16_t index,
                            std::uint16_t length)
{
    wire_.Spend();
    {
        std::lock_guard lock(lock_);
        if (!ControllerUp() || (length && !data))
            return false;
        // Handed to the log whether or not something answers. Its data stays empty for a read.
        EzUsbCommand c{request, in, value, index, {}};
        if (in) {
            // A reply set by SetExecuteReply comes before the simulated answers. It is cut or
            // filled with zeros to fit: three reply bytes for a request of eight leave five zeros.
            const auto it = replies_.find(request);
            std::memset(data, 0, length);
            if (it != replies_.end())
                std::copy_n(it->second.begin(), std::min<std::size_t>(length, it->second.size()), data);
            else if (!chip_ && request == kQx6546FhStatusRequest && SimFhNetwork::Instance().NodeOf(number_) >= 0) {
                const auto report = SimFhNetwork::Instance().Report(number_);
                std::copy_n(report.begin(), std::min<std::size_t>(length, report.size()), data);
            } else if (!chip_ && request == kQx6546FhStatusRequest) // off line: every node absent
                std::memset(data, 0xFF, std::min<std::size_t>(length, kQx6546FhStatusSize));
            else if (!chip_ && request == kQx6546PacketRequest && length > 0 && !qx6546Rx_.empty()) {
                // The next packet lands in the receive buffer with its status.
                const Qx6546Packet packet = std::move(qx6546Rx_.front());
                qx6546Rx_.pop_front();
                // Cleared first, so a short packet is not followed by bytes of a longer one before
                // it.
                std::fill_n(memory_.begin() + kQx6546RxAddress, kQx6546RxSize, 0);
                std::copy_n(packet.bytes.begin(), std::min(packet.bytes.size(), kQx6546RxSize),
                            memory_.begin() + kQx6546RxAddress);
                qx6546_->Poke(kPktStatus, static_cast<std::uint16_t>(kSyncWordReceived | (packet.crcOk ? kCrcOk : 0)));
                // Tells the host that a packet was fetched. With an empty queue the byte stays 0
                // from the memset above, and the receive buffer is left alone.
                data[0] = 1;
            }
        } else {
            c.data.assign(data, data + length);
            if (!chip_ && request == kQx6546NetworkOnline) {
                // Just the low three bits of index are passed on, so 9 arrives as 1.
                SimFhNetwork::Instance().Online(number_, index & 7);
            } else if (!chip_ && request == kQx6546NetworkOffline) {
                SimFhNetwork::Instance().Offline(number_);
                // Frames still held are dropped, which makes room; the wake-up then lets writers
                // that waited for room go on.
                networkOut_.clear();
                pipeWake_.notify_all();
            }
        }
        commands_.Add(std::move(c));
    }
    // The capture logs the channel byte it is given; the chip stays where its registers tune it.
    if (chip_ && !in && (request == kQx6559CaptureStart || request == kQx6559CaptureStop))
        Capture(request == kQx6559CaptureStart);
    return true;
}

void SimEzUsbBoard::SendQx6546Packet()
{
    AirPacket p;
    p.phy = AirPhy::Qx6546Fpga;
    {
        std::lock_guard lock(lock_);
        // The first byte of the TX buffer is the number of bytes sent, itself included: 5 sends
        // that byte and the four after it, 0 sends nothing.
        const std::size_t length = memory_[kQx6546TxAddress];
        p.bytes.assign(memory_.begin() + kQx6546TxAddress, memory_.begin() + kQx6546TxAddress + length);
        p.frequencyWord = qx6546_->Peek(kFsdiv) & 0x0FFF;
        // The channel field carries the sync word size bits here, and OnQx6546Packet compares it
        // with the same bits of its own GRMDM.
        p.channel = static_cast<std::uint8_t>((qx6546_->Peek(kGrmdm) >> 5) & 3);
        p.longSyncWord = Qx6546Sync(*qx6546_);
        p.rate = Qx6546Rate(*qx6546_);
        p.format = qx6546_->Peek(kGrmdm) & kGrmdmFormat;
        p.powerDbm = kPaLevelDbm[qx6546_->Peek(kFrend) & kFrendPaLevel];
    }
    // Sent with lock_ released, because the receiving boards take their own locks. Two boards
    // sending at the same time could otherwise wait for each other.
    if (!p.bytes.empty())
        DefaultAir().Send(qx6546Air_.get(), std::move(p));
}

// Works in two steps: a packet on the matching frequency sets the level that RSSI shows, and one
// that also passes the later checks is queued until Execute fetches it. A sender at FSDIV 0x965 is
// heard by a receiver at 0x964.
void SimEzUsbBoard::OnQx6546Packet(const AirPacket& packet)
{
    std::lock_guard lock(lock_);
    // A receiver listens 1 MHz below the sender (its FSDIV lowered by one for the IF); there it
    // hears the packet, as far above the air's level as the sender's power is above 0 dBm, whatever
    // it is set to take.
    if (!RadioUp() || qx6546_->State() != SimQx6546Core::STATE_RX ||
        ((qx6546_->Peek(kFsdiv) + 1) & 0x0FFF) != packet.frequencyWord)
        return;
    // An air level of -40 dBm and a sender at -7.5 dBm give -47.5, rounded to -48, which
    // ReadRegister then shows as 6. The level stays until another packet is heard.
    qx6546LevelDbm_ = static_cast<int>(std::lround(DefaultAir().LevelDbm() + packet.powerDbm));
    // It takes it with the same data rate and modulation, sync word and sync word size, packet
    // format and CRC setting, with the FPGA's receive running.
    if (memory_[kQx6546ModeAddress] != kQx6546ModeRxRunning || ((qx6546_->Peek(kGrmdm) >> 5) & 3) != packet.channel ||
        Qx6546Sync(*qx6546_) != packet.longSyncWord || Qx6546Rate(*qx6546_) != packet.rate ||
        (qx6546_->Peek(kGrmdm) & kGrmdmFormat) != packet.format)
        return;
    // A full queue drops the new packet and keeps the older ones.
    if (qx6546Rx_.size() >= kQx6546RxQueue)
        return;
    qx6546Rx_.push_back({packet.bytes, packet.crcOk});
}

std::size_t SimEzUsbBoard::Qx6546PacketsWaiting() const
{
    std::lock_guard lock(lock_);
    return qx6546Rx_.size();
}

// A second start just sets the same sink again.
void SimEzUsbBoard::Capture(bool on)
{
    if (on)
        chip_->Core().SetFrameSink([this](const std::vector<std::uint8_t>& frame) { return CaptureFrame(frame); });
    else
        chip_->Core().SetFrameSink(nullptr);
}

bool SimEzUsbBoard::CaptureFrame(const std::vector<std::uint8_t>& frame)
{
    // Three records carry one frame: 132 data bytes (four unused, the length byte, the frame with
    // its RSSI and status bytes), each record's 44 followed by its sequence byte 0, 1, 2.
    constexpr std::size_t kData = kQx6559CaptureRecord - 1;
    std::array<std::uint8_t, 3 * kData> block{};
    // At most 128 frame bytes fit; a longer frame is cut. A frame of 50 bytes puts 40 into the
    // first record and 10 into the second, and the third holds zeros and its sequence byte.
    std::copy_n(frame.begin(), std::min(frame.size(), block.size() - 4), block.begin() + 4);
    std::vector<std::vector<std::uint8_t>> records(3);
    for (std::size_t k = 0; k < 3; ++k) {
        records[k].assign(block.begin() + static_cast<std::ptrdiff_t>(k * kData),
                          block.begin() + static_cast<std::ptrdiff_t>((k + 1) * kData));
        records[k].push_back(static_cast<std::uint8_t>(k));
    }
    std::lock_guard lock(lock_);
    // The exchange resets the fault, so it spoils one frame and the next is whole again.
    switch (std::exchange(captureFault_, CaptureFault::None)) {
    case CaptureFault::WrongSequence: records[2].back() = 1; break;
    case CaptureFault::Cut: records[1].resize(20); break;
    case CaptureFault::None: break;
    }
    // The three records go in under one hold of the lock, so a reader cannot find part of a frame
    // queued.
    for (auto& r : records)
        pipes_[kQx6559CapturePipe].in.push_back(std::move(r));
    pipeWake_.notify_all();
    return true;
}

// Returns 0 for a refused call, a timeout, an abort or a board that went away. A timeout of zero
// or less waits without limit.
std::uint32_t SimEzUsbBoard::ReadBulk(std::uint32_t pipe, std::uint8_t* buffer, std::uint32_t length, int timeoutMs)
{
    std::unique_lock lock(lock_);
    if (pipe >= kEzUsbPipeCount || !ControllerUp() || !buffer || length == 0)
        return 0;
    Pipe& p = pipes_[pipe];
    // An abort is seen as a change of this count, so it ends the transfers already waiting and
    // leaves later ones alone, with no flag to reset.
    const std::uint64_t aborts = p.aborts;
    auto done = [&] { return !p.in.empty() || p.aborts != aborts || !ControllerUp(); };
    ++pendingReads_;
    pipeWake_.notify_all();
    if (timeoutMs > 0) {
        const std::uint64_t end = clock::NowMs() + static_cast<std::uint64_t>(timeoutMs);
        // The deadline is on clock::NowMs, which the condition variable does not follow, so the
        // wait is cut into short slices with the deadline checked between them.
        while (!pipeWake_.wait_for(lock, kClockPoll, done) && clock::NowMs() < end) {
        }
    } else {
        pipeWake_.wait(lock, done);
    }
    --pendingReads_;
    // An abort wins over data that has arrived; that data stays queued for the next read.
    if (p.in.empty() || p.aborts != aborts || !ControllerUp())
        return 0;
    auto& front = p.in.front();
    // A read takes from one transfer and does not join two. With a buffer of 64, a transfer of 100
    // bytes comes out as 64 and then 36.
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
    std::unique_lock lock(lock_);
    if (pipe >= kEzUsbPipeCount || !ControllerUp() || (length && !buffer))
        return 0;
    Pipe& p = pipes_[pipe];
    const std::uint64_t aborts = p.aborts;
    // On line, pipe 4 feeds the network firmware, which holds a few frames for its slots.
    const bool network = !chip_ && pipe == kQx6546NetworkPipe && SimFhNetwork::Instance().NodeOf(number_) >= 0;
    ++pendingWrites_;
    pipeWake_.notify_all();
    // There is no time limit: a writer stays here until its pipe is released and has room, the
    // pipe is aborted or the controller goes down.
    pipeWake_.wait(lock, [&] {
        return (!p.held && (!network || networkOut_.size() < SimFhNetwork::kSlotQueue)) || p.aborts != aborts ||
               !ControllerUp();
    });
    --pendingWrites_;
    if (p.aborts != aborts || !ControllerUp())
        return 0;
    bool direct = false;
    if (network) {
        networkOut_.emplace_back(buffer, buffer + length);
        // Without slot timing the writer sends its frame itself: no thread is woken for it.
        direct = SimFhNetwork::Instance().SlotMs() == 0;
        if (!direct)
            SimFhNetwork::Instance().FrameHeld();
    } else {
        // The bytes join one stream, so TakeBulkOut cannot tell where one write ended and the next
        // began.
        p.out.insert(p.out.end(), buffer, buffer + length);
    }
    // NetworkSlot takes lock_ itself and then the lock of the receiving board.
    lock.unlock();
    if (direct)
        SimFhNetwork::Instance().CountMoved(NetworkSlot(SimFhNetwork::kSlotQueue).moved);
    return length;
}

// Works on an attached board even when it is bare or not answering. Queued data is kept; just the
// transfers now waiting give up.
bool SimEzUsbBoard::AbortPipe(std::uint32_t pipe)
{
    std::lock_guard lock(lock_);
    if (pipe >= kEzUsbPipeCount || !attached_)
        return false;
    ++pipes_[pipe].aborts;
    pipeWake_.notify_all();
    return true;
}

// Wakes the blocked transfers, which then return 0. The bus calls this while holding its own lock,
// so the order is bus lock first, then board lock: board code must not call the bus with lock_
// held.
void SimEzUsbBoard::Detach()
{
    std::lock_guard lock(lock_);
    attached_ = false;
    SimFhNetwork::Instance().Offline(number_);
    pipeWake_.notify_all();
}

// Takes at most `frames` frames in the order they were written and reports how many moved and
// whether some are left.
SimEzUsbBoard::SlotResult SimEzUsbBoard::NetworkSlot(std::size_t frames)
{
    std::vector<std::vector<std::uint8_t>> sent;
    SlotResult result;
    {
        std::lock_guard lock(lock_);
        if (!ControllerUp())
            return result;
        while (!networkOut_.empty() && sent.size() < frames) {
            sent.push_back(std::move(networkOut_.front()));
            networkOut_.pop_front();
        }
        result.moved = sent.size();
        result.more = !networkOut_.empty();
        if (!sent.empty())
            pipeWake_.notify_all();
    }
    // From here lock_ is free, since Find takes the bus lock and NetworkDeliver the receiver's
    // lock.
    SimFhNetwork& net = SimFhNetwork::Instance();
    const int source = net.NodeOf(number_);
    for (const auto& frame : sent) {
        // The first byte of a frame is what Route gets to choose the destination; an empty frame
        // has none and is given a default Delivery.
        const auto d = frame.empty() ? SimFhNetwork::Delivery{} : net.Route(number_, frame[0]);
        net.CountSlot(number_, d.destinationBoard < 0);
        if (d.destinationBoard < 0)
            continue;
        // The board may have been removed since Route answered, in which case the counted frame is
        // dropped. The shared pointer keeps a board that was found alive during delivery.
        if (const auto to = SimEzUsbBus::Instance().Find(d.destinationBoard))
            to->NetworkDeliver(frame, source, d.crcOk);
    }
    return result;
}

std::size_t SimEzUsbBoard::NetworkFramesHeld() const
{
    std::lock_guard lock(lock_);
    return networkOut_.size();
}

void SimEzUsbBoard::NetworkDeliver(const std::vector<std::uint8_t>& frame, int sourceNode, bool crcOk)
{
    std::lock_guard lock(lock_);
    // Checked again here because the receiver may have gone down or off line since the frame was
    // routed.
    if (!ControllerUp() || SimFhNetwork::Instance().NodeOf(number_) < 0)
        return;
    SimFhNetwork::Instance().CountReceived(number_, sourceNode, crcOk);
    // A frame with a CRC error is counted, not handed over.
    if (!crcOk)
        return;
    pipes_[kQx6546NetworkInPipe].in.push_back(frame);
    pipeWake_.notify_all();
}

EzUsbStage SimEzUsbBoard::Stage() const
{
    std::lock_guard lock(lock_);
    return stage_;
}

// Spends no wire time and works at whatever stage the board is in. On a QX6546 board it gives the
// stored value, without the live level that ReadRegister puts into RSSI.
std::uint16_t SimEzUsbBoard::Register(std::uint8_t address) const
{
    if (chip_)
        return chip_->Core().ReadRegister(address);
    std::lock_guard lock(lock_);
    return qx6546_->Peek(address);
}

void SimEzUsbBoard::SetRegister(std::uint8_t address, std::uint16_t value)
{
    if (chip_) {
        chip_->Core().WriteRegister(address, value);
        return;
    }
    std::lock_guard lock(lock_);
    qx6546_->Poke(address, value);
}

std::vector<std::uint8_t> SimEzUsbBoard::Qx6546Strobes() const
{
    std::lock_guard lock(lock_);
    return qx6546_->Strobes();
}

std::size_t SimEzUsbBoard::Qx6546FifoBytes() const
{
    std::lock_guard lock(lock_);
    return qx6546_->Fifo().size();
}

// The address must lie below kEzUsbMemoryMapSize. At the FPGA ID address this gives the stored
// byte, unlike ReadMemory.
std::uint8_t SimEzUsbBoard::Memory(std::uint16_t address) const
{
    std::lock_guard lock(lock_);
    return memory_[address];
}

// Changes just the stored byte: writing the drive address here does not move the chip's pins as
// WriteMemory does.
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

// Each call queues one transfer with its own boundary. A pipe number out of range is ignored.
void SimEzUsbBoard::PushBulkIn(std::uint32_t pipe, std::vector<std::uint8_t> transfer)
{
    std::lock_guard lock(lock_);
    if (pipe >= kEzUsbPipeCount)
        return;
    pipes_[pipe].in.push_back(std::move(transfer));
    pipeWake_.notify_all();
}

std::size_t SimEzUsbBoard::BulkInWaiting(std::uint32_t pipe) const
{
    std::lock_guard lock(lock_);
    return pipe < kEzUsbPipeCount ? pipes_[pipe].in.size() : 0;
}

// Empties the stream as it returns it, so a second call gives just what was written since.
std::vector<std::uint8_t> SimEzUsbBoard::TakeBulkOut(std::uint32_t pipe)
{
    std::lock_guard lock(lock_);
    if (pipe >= kEzUsbPipeCount)
        return {};
    return std::exchange(pipes_[pipe].out, {});
}

// The reply stays in force for repeated requests until it is replaced. An empty one still
// overrides the simulated answer and reads as zeros.
void SimEzUsbBoard::SetExecuteReply(std::uint8_t request, std::vector<std::uint8_t> reply)
{
    std::lock_guard lock(lock_);
    replies_[request] = std::move(reply);
}

void SimEzUsbBoard::SetLogging(bool on)
{
    std::lock_guard lock(lock_);
    commands_.SetOn(on);
}

// Needs no lock_, as transfers likewise spend their wire time before they take it.
void SimEzUsbBoard::SetTransferTime(std::chrono::microseconds perTransfer)
{
    wire_.Set(perTransfer);
}

std::vector<EzUsbCommand> SimEzUsbBoard::Commands() const
{
    std::lock_guard lock(lock_);
    return commands_.Entries();
}

// Counts the reads that are inside their wait, so a caller can tell that a thread has really
// blocked.
int SimEzUsbBoard::PendingReads() const
{
    std::lock_guard lock(lock_);
    return pendingReads_;
}

int SimEzUsbBoard::PendingWrites() const
{
    std::lock_guard lock(lock_);
    return pendingWrites_;
}

// Holds back writes; reads do not look at this flag.
void SimEzUsbBoard::HoldPipe(std::uint32_t pipe, bool held)
{
    std::lock_guard lock(lock_);
    if (pipe >= kEzUsbPipeCount)
        return;
    pipes_[pipe].held = held;
    pipeWake_.notify_all();
}

// Turning this off ends blocked transfers with 0. Stage, memory and queues are kept, so the board
// goes on from there when it answers again.
void SimEzUsbBoard::SetAnswering(bool answering)
{
    std::lock_guard lock(lock_);
    answering_ = answering;
    pipeWake_.notify_all();
}

void SimEzUsbBoard::SetCaptureFault(CaptureFault fault)
{
    std::lock_guard lock(lock_);
    captureFault_ = fault;
}

// Has its effect at the next ConfigureFpga; a board that is Ready stays so until then.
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
        // Code that still holds the old board sees it as unplugged, and its blocked transfers
        // return.
        if (auto& old = boards_[config.number])
            old->Detach();
        boards_[config.number] = board;
    }
    // Raised after the lock is released, so a listener that calls Find or Boards does not meet a
    // lock held here.
    Changed();
    return board;
}

void SimEzUsbBus::Remove(int number)
{
    if (number < 0 || number >= kEzUsbBoardCount)
        return;
    {
        std::lock_guard lock(lock_);
        // An empty place raises no device change.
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
    // Nodes a test put on line without a board go too.
    SimFhNetwork::Instance().Clear();
    // One device change covers the whole clearing, however many boards went.
    if (any)
        Changed();
}

// Takes a long long, so a large value is refused by the range check and not cut down to a valid
// board number first.
std::shared_ptr<SimEzUsbBoard> SimEzUsbBus::Find(long long number) const
{
    if (number < 0 || number >= kEzUsbBoardCount)
        return nullptr;
    std::lock_guard lock(lock_);
    return boards_[number];
}

// A snapshot in number order; boards in it stay alive for the caller even if they are removed
// meanwhile.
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
