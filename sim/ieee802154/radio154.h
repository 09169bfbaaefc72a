#pragma once
// The simulated IEEE 802.15.4 radio core that the QX6559, QX6583/QX6586, QX6593/QX6597 and QX6592
// models share. A chip is a profile (data): where its fields sit, its reset values, its state
// machine numbers, strobe codes, RSSI offset and frequency rule. The core keeps the register file
// (up to 128 registers of 8 or 16 bits, by the chip's own register index), the 128-byte TX and RX
// FIFOs in the chip's RAM, the radio state and its link to the air. Each chip's access path (SPI
// instructions, debug port, EZ-USB board) maps onto the core; every call takes the air's lock.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "sim/chips/air.h"

namespace vnt::sim::ieee802154 {

inline constexpr std::size_t kFifoSize = 128;
inline constexpr std::size_t kRegisterCount = 128;
inline constexpr std::uint8_t kNoRegister = 0xFF;
// The correlation value the status byte of a received frame carries (bits 6:0).
inline constexpr std::uint8_t kCorrelation = 0x6C;
// The start-of-frame delimiter after the preamble, as IEEE 802.15.4 sends it.
inline constexpr std::uint16_t kStandardSfd = 0xA70F;

// Bits of one register (index into the chip's register file).
struct Field {
    std::uint8_t reg = kNoRegister;
    std::uint16_t mask = 0;
    bool Present() const { return reg != kNoRegister; }
};

enum class Command {
    XoscOn,
    XoscOff,
    TxCal,
    RxOn,
    TxOn,
    TxOnCca,
    RfOff,
    FlushRx,
    FlushTx,
    Ack,
    AckPending,
    Nop, // a strobe the model takes without effect (security, masks, no-operation)
};

// The state machine numbers the chip shows for each state of the core.
struct FsmNumbers {
    std::uint8_t off = 0; // oscillator off
    std::uint8_t idle = 1;
    std::uint8_t rx = 6; // waiting for a frame
    std::uint8_t fsOn = 32;
    std::uint8_t txEndless = 37;
    std::uint8_t rxOverflow = 17;
    std::uint8_t txUnderflow = 56;
};

struct Profile {
    std::uint16_t chipId = 0;
    bool wideRegisters = false;
    // Registers that read other than 0 after a reset, and those a write leaves alone.
    std::vector<std::pair<std::uint8_t, std::uint16_t>> resetValues;
    std::vector<std::uint8_t> readOnly;

    // Settings.
    Field freqHigh; // bits 9:8 of the frequency word, where it is split
    Field freqLow;
    int frequencyBaseMhz = 2048;
    Field autoCrc;
    Field txMode; // 3 = random data without end
    Field fifopThreshold;
    Field ccaThreshold; // signed, in the RSSI register's unit
    // Where present: the receiver turns back on after a transmission when the field is
    // rxAfterTxWhenSet; absent: the radio returns to whether it listened before.
    Field rxAfterTx;
    bool rxAfterTxWhenSet = false;
    // Where present: the SFD the chip sends and looks for, and its modulation mode; a frame passes
    // only between radios that agree on both (and on AUTOCRC). Absent: the standard's SFD and
    // modulation.
    Field syncWord;
    Field modulationMode;
    // The PA setting, and the output power in dBm for each of its values that the chip's table
    // lists; a value it does not list sends at 0 dBm.
    Field txPower;
    std::vector<std::pair<std::uint16_t, double>> outputPowerDbm;

    // Status the core shows (over whatever the register holds).
    Field fsm;
    Field rssi;
    Field rssiValid;
    Field rxCount;
    Field txCount;
    Field fifo, fifop, cca, sfd, txActive, rxActive, lock, rxOverflow;

    // IEEE 802.15.4 frame filtering, where the chip has it: while the enable bit is set only frames
    // for this radio's PAN and address (or broadcast) and acknowledgements reach the RX FIFO. The
    // radio's own addresses are 12 bytes in registers or RAM: the extended address (least
    // significant byte first), then the PAN ID and the short address (each as two places, low and
    // high byte).
    Field frameFilter;
    Field panCoordinator;
    struct LocalAddress {
        bool inRam = false;
        std::uint16_t extended = 0;
        std::uint16_t panLow = 0, panHigh = 0;
        std::uint16_t shortLow = 0, shortHigh = 0;
    };
    LocalAddress localAddress;

    FsmNumbers fsmNumbers;
    int rssiOffsetDb = -45;
    // The crystal oscillator: where it gates the radio, RAM, FIFOs and all strobes but its own
    // wait for it; whether it runs from reset.
    bool oscillatorGate = false;
    bool oscillatorAtReset = true;
    // RAM (at least the two FIFOs) and where the FIFOs sit in it.
    std::size_t ramSize = 2 * kFifoSize;
    std::uint16_t txFifoAt = 0;
    std::uint16_t rxFifoAt = kFifoSize;

    std::vector<std::pair<std::uint8_t, Command>> strobes;
};

// The chips' profiles.
const Profile& Qx6559Profile();
const Profile& Qx6583Profile();
const Profile& Qx6593Profile();
const Profile& Qx6592Profile();

// The frame check sequence of IEEE 802.15.4 (CRC-16, polynomial 0x1021, reflected, zero start),
// sent low byte first; a frame with its FCS checks to 0.
std::uint16_t Fcs(const std::uint8_t* data, std::size_t length);

enum class RadioState { Off, Idle, Rx, FsOn, TxEndless, RxOverflow, TxUnderflow };

class SimIeee802154Radio : public SimRadioBase {
public:
    // air null: a private air.
    explicit SimIeee802154Radio(const Profile& profile, SimAir* air = nullptr);
    ~SimIeee802154Radio() override;
    SimIeee802154Radio(const SimIeee802154Radio&) = delete;
    SimIeee802154Radio& operator=(const SimIeee802154Radio&) = delete;

    const Profile& Chip() const { return profile_; }
    SimAir& Air() const { return *air_; }

    // --- the chip's access path ---
    std::uint16_t ReadRegister(std::uint8_t reg) const;
    void WriteRegister(std::uint8_t reg, std::uint16_t value);
    // Runs the chip's strobe with that code; false when the code is none of its strobes.
    bool Strobe(std::uint8_t code);
    void Run(Command command);
    // Appends to the TX FIFO; bytes past its 128 are lost.
    void WriteTxFifo(const std::uint8_t* data, std::size_t length);
    // Takes up to `length` bytes from the RX FIFO; an empty FIFO reads 0. Returns the bytes taken.
    std::size_t ReadRxFifo(std::uint8_t* data, std::size_t length);
    std::uint8_t Ram(std::size_t at) const;
    void SetRam(std::size_t at, std::uint8_t value);
    // Registers, FIFOs and state to their reset values.
    void Reset();
    // Held in reset (a power or reset pin): nothing answers, registers read 0; released, the chip
    // starts from reset.
    void SetHeld(bool held);
    bool Held() const;
    bool OscillatorRunning() const;
    // The clock the radio runs from on a system-on-chip: stopped, the radio is off (no strobe, FIFO
    // access or reception) until it runs again.
    void SetClockRunning(bool running);

    // --- what the chip's pins and the tests see ---
    struct Pins {
        bool fifo = false, fifop = false, cca = false, sfd = false;
    };
    Pins PinLevels() const;
    RadioState State() const;
    std::uint8_t FsmNumber() const;
    int FrequencyMhz() const;
    std::vector<std::uint8_t> TxFifo() const;
    std::vector<std::uint8_t> RxFifo() const;
    bool RxOverflowed() const;
    // The board's capture: offered every received frame as the RX FIFO would take it (length
    // byte, frame, RSSI, status); when it takes the frame the FIFO stays as it was. Called under
    // the air's lock.
    void SetFrameSink(std::function<bool(const std::vector<std::uint8_t>&)> sink);

    // --- faults ---
    // The next received frame overflows the RX FIFO, whatever room it has: all but its last byte
    // reach the FIFO.
    void OverflowNext();

    AirPhy Phy() const override { return AirPhy::Ieee802154; }
    void OnAirPacket(const AirPacket& packet, std::uint8_t rssi) override;

private:
    std::uint16_t Get(const Field& f) const;
    std::uint16_t StatusBits(std::uint8_t reg) const;
    bool Listening() const;
    int RssiValue() const;
    std::uint16_t SyncWord() const;
    bool ChannelClear() const;
    bool FrameInRxFifo() const;
    std::uint32_t AirFormat() const;
    double OutputPowerDbm() const;
    std::uint8_t LocalByte(std::uint16_t at) const;
    bool PassesFrameFilter(const std::vector<std::uint8_t>& frame) const;
    void Enter(RadioState s);
    void Transmit(bool requireClear);
    void SendFrame(std::vector<std::uint8_t> frame);
    void AfterTransmission();
    void PushRx(const std::vector<std::uint8_t>& bytes);

    const Profile& profile_;
    std::unique_ptr<SimAir> ownAir_;
    SimAir* air_;
    std::array<std::uint16_t, kRegisterCount> regs_{};
    std::array<std::uint16_t, kRegisterCount> statusMask_{};
    std::array<std::uint16_t, kRegisterCount> countMask_{};
    std::vector<std::uint8_t> ram_;
    std::size_t txHead_ = 0, txCount_ = 0, rxHead_ = 0, rxCount_ = 0;
    RadioState state_ = RadioState::Idle;
    bool wasListening_ = false;
    bool overflow_ = false;
    bool showResetValues_ = true;
    bool held_ = false;
    bool overflowNext_ = false;
    std::uint8_t lastSequence_ = 0;
    std::function<bool(const std::vector<std::uint8_t>&)> sink_;
};

} // namespace vnt::sim::ieee802154
