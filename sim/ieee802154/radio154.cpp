/*
 * Models the radio as a register file, two ring FIFOs laid over RAM and one state, all guarded by
 * the air's lock. Commands come in through Strobe or Run and move the state through Enter;
 * Transmit takes a frame from the TX ring and hands it to the air. In the other direction
 * OnAirPacket checks a packet against the current settings, then gives it to the sink or to
 * PushRx. Status fields are not stored but worked out when a register is read. Public calls nest
 * (Strobe calls Run, SetHeld calls Reset), so the air's lock must be recursive.
 */
#include "sim/ieee802154/radio154.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace vnt::sim::ieee802154 {

namespace {

// The position of the mask's lowest set bit, 8 for 0x0300. An empty mask is answered apart because
// countr_zero would give 16, the full width.
int Shift(std::uint16_t mask)
{
    return mask == 0 ? 0 : std::countr_zero(mask);
}

// Bits that do not fit the field are cut off: 5 placed in mask 0x0300 gives 0x0100.
std::uint16_t Place(const Field& f, unsigned value)
{
    return static_cast<std::uint16_t>((value << Shift(f.mask)) & f.mask);
}

} // namespace

// Works bit by bit, low bit first; 0x8408 is the polynomial 0x1021 with its bits reversed. The
// single byte 0x01 gives 0x1189, sent as 0x89, 0x11. An empty input gives 0.
std::uint16_t Fcs(const std::uint8_t* data, std::size_t length)
{
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>((crc & 1) ? (crc >> 1) ^ 0x8408 : crc >> 1);
    }
    return crc;
}

// The profile is kept by reference, so it must outlive the radio, and so must an air passed in.
SimIeee802154Radio::SimIeee802154Radio(const Profile& profile, SimAir* air) : profile_(profile)
{
    if (air == nullptr) {
        ownAir_ = std::make_unique<SimAir>();
        air = ownAir_.get();
    }
    air_ = air;
    // RAM is made large enough for the whole RX FIFO even if the profile states a smaller size;
    // Ram and SetRam still stop at the profile's size.
    ram_.assign(std::max(profile_.ramSize, std::size_t{profile_.rxFifoAt} + kFifoSize), 0);
    for (const Field* f : {&profile_.fsm, &profile_.rssi, &profile_.rssiValid, &profile_.fifo, &profile_.fifop,
                           &profile_.cca, &profile_.sfd, &profile_.txActive, &profile_.rxActive, &profile_.lock})
        if (f->Present())
            statusMask_[f->reg] |= f->mask;
    // The FIFO counts and the overflow flag follow the FIFOs even while a reset's values show.
    for (const Field* f : {&profile_.rxCount, &profile_.txCount, &profile_.rxOverflow})
        if (f->Present())
            countMask_[f->reg] |= f->mask;
    // Needs air_, whose lock it takes. Attaching comes last, so no packet can arrive before the
    // registers, masks and RAM are ready.
    Reset();
    air_->Attach(this);
}

SimIeee802154Radio::~SimIeee802154Radio()
{
    // A private air is still alive here, since members are destroyed after this body.
    air_->Detach(this);
}

// Leaves held_, the frame sink and an armed OverflowNext as they are; those belong to the board or
// the test, not to the chip.
void SimIeee802154Radio::Reset()
{
    std::lock_guard g(air_->Lock());
    regs_.fill(0);
    for (const auto& [reg, value] : profile_.resetValues)
        regs_[reg] = value;
    std::fill(ram_.begin(), ram_.end(), 0);
    txHead_ = txCount_ = rxHead_ = rxCount_ = 0;
    overflow_ = false;
    wasListening_ = false;
    lastSequence_ = 0;
    // The state is set below without Enter, so a running carrier has to be stopped here.
    air_->StopCarrier(this);
    state_ = profile_.oscillatorGate && !profile_.oscillatorAtReset ? RadioState::Off : RadioState::Idle;
    // Until the first Enter, status fields read what the reset values hold instead of live state.
    showResetValues_ = true;
}

void SimIeee802154Radio::SetHeld(bool held)
{
    std::lock_guard g(air_->Lock());
    // Repeating the current level must not reset the chip again; a real change resets it in both
    // directions.
    if (held == held_)
        return;
    held_ = held;
    Reset();
}

bool SimIeee802154Radio::Held() const
{
    std::lock_guard g(air_->Lock());
    return held_;
}

bool SimIeee802154Radio::OscillatorRunning() const
{
    std::lock_guard g(air_->Lock());
    return !held_ && state_ != RadioState::Off;
}

// Registers and FIFO contents survive a stop. Starting the clock changes nothing unless the radio
// is off, so a radio that is receiving keeps receiving.
void SimIeee802154Radio::SetClockRunning(bool running)
{
    std::lock_guard g(air_->Lock());
    if (held_)
        return;
    if (!running) {
        air_->StopCarrier(this);
        state_ = RadioState::Off;
    } else if (state_ == RadioState::Off) {
        state_ = RadioState::Idle;
    }
}

// Gives the field shifted down to bit 0. An absent field reads 0, which callers rely on as
// "feature off", for example for the frame filter.
std::uint16_t SimIeee802154Radio::Get(const Field& f) const
{
    if (!f.Present())
        return 0;
    return static_cast<std::uint16_t>((regs_[f.reg] & f.mask) >> Shift(f.mask));
}

bool SimIeee802154Radio::Listening() const
{
    return !held_ && state_ == RadioState::Rx;
}

// The register's unit is dBm less the chip's offset: with an offset of -45, a level of -60 dBm
// gives -15.
int SimIeee802154Radio::RssiValue() const
{
    const int level = air_->CarrierOn(this, AirPhy::Ieee802154, FrequencyMhz()) ? air_->LevelDbm() : kNoiseFloorDbm;
    // -128 is kept for "no value".
    return std::clamp(level - profile_.rssiOffsetDb, -127, 127);
}

bool SimIeee802154Radio::ChannelClear() const
{
    if (!Listening())
        return false;
    // The field holds a two's complement byte, so 0xE0 has to become -32 before the comparison.
    const auto threshold = static_cast<std::int8_t>(Get(profile_.ccaThreshold));
    return RssiValue() < threshold;
}

// The first byte at the head is a frame's length, which does not count itself: a length of 5 needs
// 6 bytes in the FIFO. This holds as long as readers take whole frames.
bool SimIeee802154Radio::FrameInRxFifo() const
{
    if (rxCount_ == 0)
        return false;
    const std::size_t length = ram_[profile_.rxFifoAt + rxHead_] & 0x7F;
    return rxCount_ >= length + 1;
}

// Builds the live value of the status fields that lie in this register. Absent fields carry
// register 0xFF, which no caller passes, so they drop out in put.
std::uint16_t SimIeee802154Radio::StatusBits(std::uint8_t reg) const
{
    const Profile& p = profile_;
    std::uint16_t v = 0;
    auto put = [&](const Field& f, unsigned value) {
        if (f.reg == reg)
            v |= Place(f, value);
    };
    // Raised by an overflow, by a complete frame at the head, or by more bytes than the threshold:
    // with 64 set, the 65th byte raises it. Since an overflow also forces FIFO low, FIFO low with
    // FIFOP high tells a reader of the overflow.
    const bool fifop = overflow_ || FrameInRxFifo() || rxCount_ > Get(p.fifopThreshold);
    put(p.fsm, FsmNumber());
    put(p.rssi, Listening() ? static_cast<std::uint8_t>(RssiValue()) : 0x80u);
    put(p.rssiValid, Listening() ? 1 : 0);
    put(p.rxCount, static_cast<unsigned>(rxCount_));
    put(p.txCount, static_cast<unsigned>(txCount_));
    put(p.fifo, rxCount_ > 0 && !overflow_ ? 1 : 0);
    put(p.fifop, fifop ? 1 : 0);
    put(p.cca, ChannelClear() ? 1 : 0);
    put(p.txActive, state_ == RadioState::TxEndless ? 1 : 0);
    put(p.rxActive, Listening() ? 1 : 0);
    const bool locked = state_ == RadioState::Rx || state_ == RadioState::FsOn || state_ == RadioState::TxEndless;
    put(p.lock, locked ? 1 : 0);
    put(p.rxOverflow, overflow_ ? 1 : 0);
    return v;
}

std::uint16_t SimIeee802154Radio::ReadRegister(std::uint8_t reg) const
{
    std::lock_guard g(air_->Lock());
    if (held_ || reg >= kRegisterCount)
        return 0;
    // Bits in the mask come from StatusBits, the rest from the stored register. The counts stay
    // live after a reset, while the other status bits wait for showResetValues_ to clear.
    const std::uint16_t mask = static_cast<std::uint16_t>((showResetValues_ ? 0 : statusMask_[reg]) | countMask_[reg]);
    if (mask == 0)
        return regs_[reg];
    return static_cast<std::uint16_t>((regs_[reg] & ~mask) | (StatusBits(reg) & mask));
}

// Works with the oscillator off as well. A write may store bits under a status field, but they
// stay covered while the live value is shown.
void SimIeee802154Radio::WriteRegister(std::uint8_t reg, std::uint16_t value)
{
    std::lock_guard g(air_->Lock());
    if (held_ || reg >= kRegisterCount)
        return;
    if (std::find(profile_.readOnly.begin(), profile_.readOnly.end(), reg) != profile_.readOnly.end())
        return;
    regs_[reg] = profile_.wideRegisters ? value : static_cast<std::uint16_t>(value & 0xFF);
}

// True means that the code is known, not that it had an effect: Run may still ignore the command
// because of the hold, the oscillator or the current state.
bool SimIeee802154Radio::Strobe(std::uint8_t code)
{
    std::lock_guard g(air_->Lock());
    const auto it = std::find_if(profile_.strobes.begin(), profile_.strobes.end(),
                                 [code](const auto& s) { return s.first == code; });
    if (it == profile_.strobes.end())
        return false;
    Run(it->second);
    return true;
}

void SimIeee802154Radio::Run(Command command)
{
    std::lock_guard g(air_->Lock());
    if (held_)
        return;
    if (state_ == RadioState::Off && command != Command::XoscOn)
        return; // everything waits for the oscillator
    switch (command) {
    case Command::XoscOn:
        if (state_ == RadioState::Off)
            Enter(RadioState::Idle);
        break;
    case Command::XoscOff:
        if (profile_.oscillatorGate)
            Enter(RadioState::Off);
        break;
    case Command::TxCal:
        // RxOverflow and TxUnderflow are left out, here and for RxOn, so neither command gets the
        // radio out of them; a flush or RfOff does.
        if (state_ == RadioState::Idle || state_ == RadioState::Rx || state_ == RadioState::FsOn ||
            state_ == RadioState::TxEndless)
            Enter(RadioState::FsOn);
        break;
    case Command::RxOn:
        if (state_ == RadioState::Idle || state_ == RadioState::Rx || state_ == RadioState::FsOn ||
            state_ == RadioState::TxEndless)
            Enter(RadioState::Rx);
        break;
    case Command::TxOn: Transmit(false); break;
    case Command::TxOnCca: Transmit(true); break;
    case Command::RfOff: Enter(RadioState::Idle); break;
    case Command::FlushRx:
        rxHead_ = rxCount_ = 0;
        // Reading the FIFO empty does not clear the overflow; besides Reset, this is the one place
        // that does.
        overflow_ = false;
        if (state_ == RadioState::RxOverflow)
            Enter(RadioState::Rx);
        break;
    case Command::FlushTx:
        txHead_ = txCount_ = 0;
        if (state_ == RadioState::TxUnderflow)
            Enter(RadioState::Idle);
        break;
    case Command::Ack:
    case Command::AckPending:
        if (state_ == RadioState::Rx) {
            // Length 5 counts two frame control bytes, the sequence number and the FCS. 0x02 is
            // the acknowledgement type and 0x12 adds the frame pending bit. The sequence number is
            // that of the last frame accepted, so an acknowledgement must be sent before another
            // frame replaces it.
            std::vector<std::uint8_t> ack{5, static_cast<std::uint8_t>(command == Command::AckPending ? 0x12 : 0x02),
                                          0x00, lastSequence_};
            const std::uint16_t fcs = Fcs(ack.data() + 1, ack.size() - 1);
            ack.push_back(static_cast<std::uint8_t>(fcs));
            ack.push_back(static_cast<std::uint8_t>(fcs >> 8));
            SendFrame(std::move(ack));
            Enter(RadioState::Rx);
        }
        break;
    case Command::Nop: break;
    }
}

// Keeps the carrier in step with the state: leaving TxEndless stops it, entering starts it on the
// frequency set at that moment. A state change that goes around this method must stop the carrier
// itself.
void SimIeee802154Radio::Enter(RadioState s)
{
    showResetValues_ = false;
    if (state_ == RadioState::TxEndless && s != RadioState::TxEndless)
        air_->StopCarrier(this);
    state_ = s;
    if (s == RadioState::TxEndless)
        air_->StartCarrier(this, AirPhy::Ieee802154, FrequencyMhz());
}

void SimIeee802154Radio::Transmit(bool requireClear)
{
    // The transmitter does not wait for an overflowed RX FIFO to be flushed.
    if (state_ != RadioState::Idle && state_ != RadioState::FsOn && state_ != RadioState::Rx &&
        state_ != RadioState::RxOverflow)
        return;
    // ChannelClear is false unless the radio is listening, so TxOnCca sends from Rx alone and does
    // nothing in Idle, FsOn or RxOverflow.
    if (requireClear && !ChannelClear())
        return;
    // Must be noted before Enter changes the state; AfterTransmission uses it to choose where to
    // return.
    wasListening_ = state_ == RadioState::Rx || state_ == RadioState::RxOverflow;
    if (Get(profile_.txMode) == 3) {
        Enter(RadioState::TxEndless);
        return;
    }
    const bool autoCrc = Get(profile_.autoCrc) != 0;
    const std::size_t length = txCount_ > 0 ? ram_[profile_.txFifoAt + txHead_] & 0x7Fu : 0;
    // With AUTOCRC the chip appends the two FCS bytes the length counts.
    const std::size_t need = 1 + (autoCrc ? std::max<std::size_t>(length, 2) - 2 : length);
    // A frame that is not complete stays in the FIFO, and TxOn is refused until FlushTx or RfOff
    // leaves TxUnderflow.
    if (txCount_ == 0 || txCount_ < need) {
        Enter(RadioState::TxUnderflow);
        return;
    }
    std::vector<std::uint8_t> frame(need);
    for (std::size_t i = 0; i < need; ++i)
        frame[i] = ram_[profile_.txFifoAt + (txHead_ + i) % kFifoSize];
    txHead_ = (txHead_ + need) % kFifoSize;
    txCount_ -= need;
    // An emptied ring restarts at its base, so the next frame lies unwrapped in RAM.
    if (txCount_ == 0)
        txHead_ = 0;
    if (autoCrc) {
        // The length byte is not part of the checksum.
        const std::uint16_t fcs = Fcs(frame.data() + 1, frame.size() - 1);
        frame.push_back(static_cast<std::uint8_t>(fcs));
        frame.push_back(static_cast<std::uint8_t>(fcs >> 8));
    }
    SendFrame(std::move(frame));
    AfterTransmission();
}

std::uint16_t SimIeee802154Radio::SyncWord() const
{
    return profile_.syncWord.Present() ? Get(profile_.syncWord) : kStandardSfd;
}

// What a receiver must be set to alike to take a frame (in the packet's format word): the CRC
// setting (bit 0) and the modulation mode (bit 1).
std::uint32_t SimIeee802154Radio::AirFormat() const
{
    return (Get(profile_.autoCrc) != 0 ? 1u : 0u) | (Get(profile_.modulationMode) != 0 ? 2u : 0u);
}

double SimIeee802154Radio::OutputPowerDbm() const
{
    const std::uint16_t setting = Get(profile_.txPower);
    for (const auto& [value, dbm] : profile_.outputPowerDbm)
        if (value == setting)
            return dbm;
    return 0.0;
}

// Reads the storage directly, without the oscillator check that Ram makes. A place outside RAM or
// the register file gives 0.
std::uint8_t SimIeee802154Radio::LocalByte(std::uint16_t at) const
{
    if (profile_.localAddress.inRam)
        return at < ram_.size() ? ram_[at] : 0;
    return at < kRegisterCount ? static_cast<std::uint8_t>(regs_[at]) : 0;
}

// The frame filter of IEEE 802.15.4 for a frame as the FIFO takes it (length byte first, FCS last).
bool SimIeee802154Radio::PassesFrameFilter(const std::vector<std::uint8_t>& frame) const
{
    const std::size_t length = frame[0] & 0x7Fu;
    if (length < 5) // frame control, sequence number, FCS
        return false;
    // Address fields must end before this index. With length 12 the frame fills 0 to 12 and the
    // FCS sits at 11 and 12, so end is 11.
    const std::size_t end = length - 1; // the first FCS byte
    const unsigned fcf = frame[1] | frame[2] << 8;
    // A frame control of 0x8841 gives type 1 and both modes 2, that is data with short addresses:
    // destination PAN at 4, short address at 6.
    const unsigned type = fcf & 7, destMode = (fcf >> 10) & 3, srcMode = (fcf >> 14) & 3;
    if (type == 2)
        return true; // acknowledgements
    // Types above 3 and address mode 1 are refused as reserved.
    if (type > 3 || destMode == 1 || srcMode == 1)
        return false;
    const Profile::LocalAddress& a = profile_.localAddress;
    const unsigned pan = LocalByte(a.panLow) | LocalByte(a.panHigh) << 8;
    std::size_t at = 4;
    // Takes the next two bytes, low byte first, and moves on; false when they would run into the
    // FCS.
    auto word = [&](unsigned& out) {
        if (at + 2 > end)
            return false;
        out = frame[at] | frame[at + 1] << 8;
        at += 2;
        return true;
    };
    unsigned v = 0;
    if (destMode != 0) {
        if (!word(v) || (v != 0xFFFF && v != pan))
            return false;
        if (destMode == 2) {
            const unsigned own = LocalByte(a.shortLow) | LocalByte(a.shortHigh) << 8;
            return word(v) && (v == 0xFFFF || v == own);
        }
        if (at + 8 > end)
            return false;
        for (std::uint16_t i = 0; i < 8; ++i)
            if (frame[at + i] != LocalByte(static_cast<std::uint16_t>(a.extended + i)))
                return false;
        return true;
    }
    // No destination: a beacon for this PAN, or a frame to the PAN coordinator.
    if (srcMode == 0 || !word(v))
        return false;
    // A radio whose own PAN is still 0xFFFF belongs to no network yet and takes beacons from all
    // of them.
    if (type == 0)
        return pan == 0xFFFF || v == pan;
    return Get(profile_.panCoordinator) != 0 && v == pan;
}

void SimIeee802154Radio::SendFrame(std::vector<std::uint8_t> frame)
{
    AirPacket p;
    p.phy = AirPhy::Ieee802154;
    p.frequencyMhz = FrequencyMhz();
    p.syncWord = SyncWord();
    p.format = AirFormat();
    p.powerDbm = OutputPowerDbm();
    p.bytes = std::move(frame);
    air_->Send(this, std::move(p));
}

void SimIeee802154Radio::AfterTransmission()
{
    bool rx = wasListening_;
    // With rxAfterTxWhenSet false, a field of 0 turns the receiver on and a nonzero field leaves
    // it off.
    if (profile_.rxAfterTx.Present())
        rx = (Get(profile_.rxAfterTx) != 0) == profile_.rxAfterTxWhenSet;
    // An overflow not yet flushed outlasts the transmission, so the radio must not go back to
    // plain Rx.
    Enter(!rx ? RadioState::Idle : overflow_ ? RadioState::RxOverflow : RadioState::Rx);
}

// A packet is dropped without trace unless the radio is listening on its exact frequency with the
// same sync word. The signal strength stored comes from the air's level, not from the argument.
void SimIeee802154Radio::OnAirPacket(const AirPacket& packet, std::uint8_t)
{
    std::lock_guard g(air_->Lock());
    if (!Listening() || packet.frequencyMhz != FrequencyMhz() || packet.bytes.empty() || packet.syncWord != SyncWord())
        return;
    std::vector<std::uint8_t> bytes = packet.bytes;
    const std::size_t length = bytes[0] & 0x7Fu;
    if (bytes.size() != length + 1)
        return; // no frame a receiver can take
    // Sent with another CRC setting or modulation, it is not a frame this receiver can take.
    if (packet.format != AirFormat())
        return;
    if (Get(profile_.frameFilter) != 0 && !PassesFrameFilter(bytes))
        return;
    // Must run before the FCS bytes are overwritten below. A bad checksum does not drop the frame;
    // with AUTOCRC it merely leaves bit 7 of the status byte clear.
    const bool crcOk = packet.crcOk && length >= 2 && Fcs(bytes.data() + 1, length) == 0;
    if (length >= 3)
        lastSequence_ = bytes[3];
    if (Get(profile_.autoCrc) != 0 && length >= 2) {
        // Heard as far above or below the air's level as the sender's power is above or below 0 dBm.
        const auto heard = static_cast<int>(std::lround(air_->LevelDbm() + packet.powerDbm));
        // RSSI and status replace the two FCS bytes, so the size stays the same. At a level of -60
        // dBm, a sender at -10 dBm and an offset of -45, the RSSI byte is -25 (0xE7); a good
        // frame's status byte is 0xEC.
        bytes[length - 1] = static_cast<std::uint8_t>(std::clamp(heard - profile_.rssiOffsetDb, -127, 127));
        bytes[length] = static_cast<std::uint8_t>((crcOk ? 0x80 : 0) | kCorrelation);
    }
    if (sink_ && sink_(bytes))
        return;
    PushRx(bytes);
}

void SimIeee802154Radio::PushRx(const std::vector<std::uint8_t>& bytes)
{
    // Exactly 128 bytes still fit. With 120 held, a frame of 20 bytes stores its first 8 and then
    // overflows.
    const bool overflows = overflowNext_ || rxCount_ + bytes.size() > kFifoSize;
    // An overflowed frame never arrives whole: the FIFO is full before its last byte, so a reader
    // cannot take it for a good frame.
    const std::size_t stored = overflowNext_ ? bytes.size() - 1 : bytes.size();
    overflowNext_ = false;
    for (std::size_t i = 0; i < stored; ++i) {
        const std::uint8_t b = bytes[i];
        if (rxCount_ >= kFifoSize)
            break;
        ram_[profile_.rxFifoAt + (rxHead_ + rxCount_) % kFifoSize] = b;
        ++rxCount_;
    }
    if (overflows) {
        overflow_ = true;
        // The radio no longer counts as listening, so packets that follow are dropped.
        Enter(RadioState::RxOverflow);
    }
}

void SimIeee802154Radio::WriteTxFifo(const std::uint8_t* data, std::size_t length)
{
    std::lock_guard g(air_->Lock());
    if (held_ || state_ == RadioState::Off || data == nullptr)
        return;
    // The write position is head plus count, modulo 128; once the ring is full the loop ends and
    // unsent bytes are not overwritten.
    for (std::size_t i = 0; i < length && txCount_ < kFifoSize; ++i) {
        ram_[profile_.txFifoAt + (txHead_ + txCount_) % kFifoSize] = data[i];
        ++txCount_;
    }
}

std::size_t SimIeee802154Radio::ReadRxFifo(std::uint8_t* data, std::size_t length)
{
    std::lock_guard g(air_->Lock());
    if (data == nullptr)
        return 0;
    // Clearing first means that a short or refused read leaves zeros in the caller's buffer, not
    // old data.
    std::fill(data, data + length, 0);
    if (held_ || state_ == RadioState::Off)
        return 0;
    const std::size_t n = std::min(length, rxCount_);
    for (std::size_t i = 0; i < n; ++i)
        data[i] = ram_[profile_.rxFifoAt + (rxHead_ + i) % kFifoSize];
    rxHead_ = (rxHead_ + n) % kFifoSize;
    rxCount_ -= n;
    if (rxCount_ == 0)
        rxHead_ = 0;
    return n;
}

std::uint8_t SimIeee802154Radio::Ram(std::size_t at) const
{
    std::lock_guard g(air_->Lock());
    if (held_ || state_ == RadioState::Off || at >= profile_.ramSize)
        return 0;
    return ram_[at];
}

void SimIeee802154Radio::SetRam(std::size_t at, std::uint8_t value)
{
    std::lock_guard g(air_->Lock());
    if (held_ || state_ == RadioState::Off || at >= profile_.ramSize)
        return;
    // The FIFOs share this memory: a write inside one changes its bytes but not its head or count.
    ram_[at] = value;
}

SimIeee802154Radio::Pins SimIeee802154Radio::PinLevels() const
{
    std::lock_guard g(air_->Lock());
    Pins p;
    if (held_)
        return p;
    // The same rules as in StatusBits, so a change to one belongs in the other. The pins are live
    // at once after a reset, unlike the status bits.
    p.fifo = rxCount_ > 0 && !overflow_;
    p.fifop = overflow_ || FrameInRxFifo() || rxCount_ > Get(profile_.fifopThreshold);
    p.cca = ChannelClear();
    return p;
}

RadioState SimIeee802154Radio::State() const
{
    std::lock_guard g(air_->Lock());
    return state_;
}

std::uint8_t SimIeee802154Radio::FsmNumber() const
{
    std::lock_guard g(air_->Lock());
    const FsmNumbers& n = profile_.fsmNumbers;
    if (held_)
        return n.off;
    switch (state_) {
    case RadioState::Off: return n.off;
    case RadioState::Idle: return n.idle;
    case RadioState::Rx: return n.rx;
    case RadioState::FsOn: return n.fsOn;
    case RadioState::TxEndless: return n.txEndless;
    case RadioState::RxOverflow: return n.rxOverflow;
    case RadioState::TxUnderflow: return n.txUnderflow;
    }
    // Reached only if state_ holds a value outside the enumeration.
    return n.idle;
}

int SimIeee802154Radio::FrequencyMhz() const
{
    std::lock_guard g(air_->Lock());
    // The word may be split over two fields: high 1 and low 0x65 make 357, so a base of 2048 gives
    // 2405 MHz. Without a high field, the low one holds it all.
    return profile_.frequencyBaseMhz + (Get(profile_.freqHigh) << 8 | Get(profile_.freqLow));
}

// A copy in sending order, unwrapped from the ring; nothing is consumed.
std::vector<std::uint8_t> SimIeee802154Radio::TxFifo() const
{
    std::lock_guard g(air_->Lock());
    std::vector<std::uint8_t> out(txCount_);
    for (std::size_t i = 0; i < txCount_; ++i)
        out[i] = ram_[profile_.txFifoAt + (txHead_ + i) % kFifoSize];
    return out;
}

std::vector<std::uint8_t> SimIeee802154Radio::RxFifo() const
{
    std::lock_guard g(air_->Lock());
    std::vector<std::uint8_t> out(rxCount_);
    for (std::size_t i = 0; i < rxCount_; ++i)
        out[i] = ram_[profile_.rxFifoAt + (rxHead_ + i) % kFifoSize];
    return out;
}

bool SimIeee802154Radio::RxOverflowed() const
{
    std::lock_guard g(air_->Lock());
    return overflow_;
}

void SimIeee802154Radio::SetFrameSink(std::function<bool(const std::vector<std::uint8_t>&)> sink)
{
    std::lock_guard g(air_->Lock());
    // An empty function removes the capture, and frames go to the RX FIFO again.
    sink_ = std::move(sink);
}

void SimIeee802154Radio::OverflowNext()
{
    std::lock_guard g(air_->Lock());
    // Stays armed until a frame gets as far as PushRx; frames that are filtered out or taken by
    // the sink do not use it up.
    overflowNext_ = true;
}

} // namespace vnt::sim::ieee802154
