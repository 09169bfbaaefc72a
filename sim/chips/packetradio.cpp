/*
 * Models a register-driven packet radio between an SPI bus and a shared air. Exchange decodes
 * bytes into register, FIFO and PATABLE accesses or strobes; strobes move state_, and StartTx
 * turns the TX FIFO into an AirPacket. In the other direction OnAirPacket filters what arrives,
 * offers it to the sink and otherwise fills the RX FIFO. The air's lock guards this state, and
 * methods holding it call others that take it again, so one thread must be able to hold it more
 * than once. A frame starts with Select and ends with Deselect.
 */
#include "sim/chips/packetradio.h"

#include <algorithm>

#include "sim/chips/outputpower.h"

namespace vnt::sim {

using namespace radio;

namespace {

// Chip status byte states (bits 6:4 of the byte clocked out with every header).
std::uint8_t StatusCode(State s)
{
    switch (s) {
    case State::Rx: return 1;
    case State::Tx: return 2;
    case State::FsTxOn: return 3;
    case State::RxOverflow: return 6;
    case State::TxUnderflow: return 7;
    default: return 0;
    }
}

} // namespace

// The layout is kept by reference and must outlive the radio. A chip id that is not in the
// layout's identities answers 0 for PARTNUM and VERSION and is able to receive.
SimPacketRadio::SimPacketRadio(std::uint16_t chipId, SimAir* air, const radio::Layout& layout)
    : layout_(layout), identity_(FindIdentity(chipId, layout.identities).value_or(Identity{chipId, 0x00, 0x00, false}))
{
    if (air == nullptr) {
        ownAir_ = std::make_unique<SimAir>();
        air = ownAir_.get();
    }
    air_ = air;
    Reset();
    // Attaching comes last, so that the air meets a radio whose registers and state are already
    // set.
    air_->Attach(this);
}

SimPacketRadio::~SimPacketRadio()
{
    // ownAir_ is destroyed only after this body, so air_ is still valid here even for a radio with
    // its own air.
    air_->Detach(this);
}

bool SimPacketRadio::IsStatusAddress(std::uint8_t a) const
{
    return a >= layout_.statusFirst && a <= layout_.statusLast;
}

std::uint32_t SimPacketRadio::Carrier() const
{
    // f = f_xosc / 2^16 * (FREQ + CHAN * (256 + CHANSPC_M) * 2^(CHANSPC_E - 2)), here in quarters of
    // f_xosc / 2^16, so that two radios with one crystal meet wherever FREQ and CHANNR put them.
    const std::uint32_t freq = std::uint32_t{regs_[layout_.freq2] & 0x3Fu} << 16 |
                               std::uint32_t{regs_[layout_.freq1]} << 8 | regs_[layout_.freq0];
    // MDMCFG1 and MDMCFG0 lie 3 and 4 above MDMCFG4. With the SPI reset values the exponent is 2
    // and the mantissa 248, so each channel adds (256 + 248) << 2 = 2016 quarters, or 504 steps.
    const unsigned spacingE = regs_[layout_.mdmcfg4 + 3] & 0x03;
    const std::uint32_t spacingM = regs_[layout_.mdmcfg4 + 4];
    return 4 * freq + regs_[layout_.channr] * ((256 + spacingM) << spacingE);
}

std::uint32_t SimPacketRadio::RateWord() const
{
    // Data rate (256 + DRATE_M) * 2^DRATE_E, with MDMCFG2's MOD_FORMAT and MANCHESTER_EN above it.
    const unsigned rateE = regs_[layout_.mdmcfg4] & 0x0F;
    const std::uint32_t rateM = regs_[layout_.mdmcfg4 + 1];
    // The largest rate, 511 << 15, stays below bit 24, and the lowest modulation bit lands on bit
    // 24, so the two parts never overlap and one comparison covers both.
    return (256 + rateM) << rateE | std::uint32_t{regs_[layout_.mdmcfg4 + 2] & 0x78u} << 21;
}

std::uint32_t SimPacketRadio::FormatWord() const
{
    // What frames a packet on the air: no sync word (SYNC_MODE 0, 4), one (1, 2, 5, 6) or two
    // (3, 7); FEC_EN; WHITE_DATA, CRC_EN and LENGTH_CONFIG of PKTCTRL0.
    static constexpr std::uint8_t kSyncWords[8] = {0, 1, 1, 2, 0, 1, 1, 2};
    const std::uint32_t syncWords = kSyncWords[regs_[layout_.mdmcfg4 + 2] & 7];
    const std::uint32_t fec = regs_[layout_.mdmcfg4 + 3] >> 7;
    // Bits 1:0 hold the number of sync words, which OnAirPacket reads back. The SPI reset values
    // give one sync word, no FEC and 0x45 << 3, together 0x229.
    return syncWords | fec << 2 | std::uint32_t{regs_[layout_.pktctrl0] & 0x47u} << 3;
}

void SimPacketRadio::ChipReset()
{
    std::lock_guard g(air_->Lock());
    Reset();
}

// Takes no lock itself: ChipReset and DoStrobe hold it, and the constructor runs before the radio
// is attached. The clock, stuck bits, sink, listeners and PER link are left as they were.
void SimPacketRadio::Reset()
{
    regs_.fill(0);
    const std::span<const std::uint8_t> reset =
        identity_.transmitterOnly ? std::span<const std::uint8_t>(kTransmitterResetValues) : layout_.resetValues;
    std::copy(reset.begin(), reset.end(), regs_.begin());
    paTable_ = kPaTableReset;
    txFifo_.clear();
    rxFifo_.clear();
    txUnderflow_ = rxOverflow_ = false;
    rssi_ = kNoiseRssi;
    lqi_ = 0;
    state_ = State::Idle;
}

void SimPacketRadio::Select()
{
    std::lock_guard g(air_->Lock());
    // Any SPI access wakes the chip from power down and restarts a stopped crystal.
    if (state_ == State::Sleep || state_ == State::Xoff)
        state_ = State::Idle;
    frameByte_ = 0;
    // PATABLE accesses start at entry 0 in each new frame; within a frame the index runs on.
    paIndex_ = 0;
}

void SimPacketRadio::Deselect()
{
    std::lock_guard g(air_->Lock());
    // SPWD only sets the flag, so the chip goes to sleep when the frame ends and later bytes of
    // that frame are still decoded.
    if (powerDownOnDeselect_) {
        powerDownOnDeselect_ = false;
        state_ = State::Sleep;
    }
    frameByte_ = 0;
}

std::uint8_t SimPacketRadio::Exchange(std::uint8_t mosi)
{
    std::lock_guard g(air_->Lock());
    if (frameByte_ == 0) {
        address_ = mosi & 0x3F;
        read_ = (mosi & 0x80) != 0;
        burst_ = (mosi & 0x40) != 0;
        // Taken before the strobe runs, so the byte shows the old state: SRX sent as a write
        // header from IDLE with an empty TX FIFO returns 0x0F, not an RX status.
        const std::uint8_t status = StatusByte(read_);
        // Strobes and status registers share addresses; the burst bit tells them apart.
        if (IsStatusAddress(address_) && !burst_) {
            DoStrobe(address_); // a strobe is one header byte; the next byte is a new header
        } else {
            frameByte_ = 1;
        }
        return status;
    }
    std::uint8_t out = 0;
    if (read_) {
        // Stuck bits are applied to data bytes only; the status byte returned for a header does
        // not carry them.
        out = static_cast<std::uint8_t>(ReadAt(address_) | stuck_);
    } else {
        WriteAt(address_, mosi);
    }
    // The index moves after single accesses too and wraps from 7 to 0, so eight single writes in
    // one frame fill the table.
    if (address_ == PATABLE)
        paIndex_ = (paIndex_ + 1) % kPaTableSize;
    if (!burst_ || IsStatusAddress(address_)) {
        // The burst address moves through the configuration registers and stops one past the last,
        // where reads give 0 and writes are dropped. PATABLE and FIFO addresses stay put, so a
        // burst there keeps using the same port.
        frameByte_ = 0; // single access: the next byte is a new header
    } else if (address_ < PATABLE - 1 && address_ < layout_.configCount) {
        ++address_;
    }
    return out;
}

std::uint8_t SimPacketRadio::StatusByte(bool read) const
{
    // A read header reports bytes waiting in the RX FIFO, a write header free space in the TX
    // FIFO, both capped at 15. In RX with three bytes waiting, a read header returns 0x13.
    const std::size_t avail = read ? rxFifo_.size() : layout_.fifoSize - txFifo_.size();
    return static_cast<std::uint8_t>(StatusCode(state_) << 4 | std::min<std::size_t>(avail, 15));
}

std::uint8_t SimPacketRadio::StatusRegister(std::uint8_t address) const
{
    const Layout& l = layout_;
    if (address == l.partnum)
        return identity_.partnum;
    if (address == l.version)
        return identity_.version;
    if (address == l.lqi)
        return lqi_;
    if (address == l.rssi)
        return rssi_;
    if (address == l.marcstate)
        return static_cast<std::uint8_t>(state_);
    // Only the CRC OK bit of the last packet is modelled.
    if (address == l.pktstatus)
        return static_cast<std::uint8_t>(lqi_ & 0x80);
    if (address == l.vcoVcDac)
        return kVcoVcDac;
    // Bit 7 is the underflow flag and the rest the count: three bytes with the flag set read 0x83.
    if (address == l.txbytes)
        return static_cast<std::uint8_t>((txUnderflow_ ? 0x80 : 0) | std::min<std::size_t>(txFifo_.size(), 0x7F));
    if (address == l.rxbytes)
        return static_cast<std::uint8_t>((rxOverflow_ ? 0x80 : 0) | std::min<std::size_t>(rxFifo_.size(), 0x7F));
    return 0; // FREQEST, WORTIM1/0 and the unused status addresses
}

std::uint8_t SimPacketRadio::ReadAt(std::uint8_t address)
{
    if (address < layout_.configCount)
        return regs_[address];
    if (IsStatusAddress(address))
        return StatusRegister(address);
    if (address == PATABLE)
        return paTable_[paIndex_];
    // This read has a side effect: it removes the byte from the FIFO.
    if (address == FIFO)
        return ReadRxByte();
    return 0; // 0x2F
}

void SimPacketRadio::WriteAt(std::uint8_t address, std::uint8_t value)
{
    if (address < layout_.configCount) {
        regs_[address] = value;
    } else if (address == PATABLE) {
        paTable_[paIndex_] = value;
    } else if (address == FIFO) {
        WriteTxFifo(&value, 1);
    }
}

// Unlike an SPI read, this applies no stuck bits, and FIFO or PATABLE addresses return 0 without
// taking anything out.
std::uint8_t SimPacketRadio::Register(std::uint8_t address) const
{
    std::lock_guard g(air_->Lock());
    if (address < layout_.configCount)
        return regs_[address];
    if (IsStatusAddress(address))
        return StatusRegister(address);
    return 0;
}

void SimPacketRadio::SetRegister(std::uint8_t address, std::uint8_t value)
{
    std::lock_guard g(air_->Lock());
    if (address < layout_.configCount)
        regs_[address] = value;
}

State SimPacketRadio::MarcState() const
{
    std::lock_guard g(air_->Lock());
    return state_;
}

std::array<std::uint8_t, kPaTableSize> SimPacketRadio::PaTable() const
{
    std::lock_guard g(air_->Lock());
    // With a table in configuration registers, the entries run downwards: entry 3 is at paTable0 -
    // 3.
    if (layout_.paTable0 == kNoRegister)
        return paTable_;
    std::array<std::uint8_t, kPaTableSize> table{};
    for (std::size_t i = 0; i < kPaTableSize; ++i)
        table[i] = regs_[layout_.paTable0 - i];
    return table;
}

std::size_t SimPacketRadio::TxBytes() const
{
    std::lock_guard g(air_->Lock());
    return txFifo_.size();
}

std::size_t SimPacketRadio::RxBytes() const
{
    std::lock_guard g(air_->Lock());
    return rxFifo_.size();
}

bool SimPacketRadio::RxOverflow() const
{
    std::lock_guard g(air_->Lock());
    return rxOverflow_;
}

void SimPacketRadio::SetPacketSink(std::function<bool(const RxPacket&)> sink)
{
    // The sink is later called with this lock held.
    std::lock_guard g(air_->Lock());
    sink_ = std::move(sink);
}

void SimPacketRadio::SetClockRunning(bool running)
{
    std::lock_guard g(air_->Lock());
    clockRunning_ = running;
    // Sleep and Xoff are kept, since the chip leaves those by Select or a strobe, not by losing
    // its clock.
    if (!running && state_ != State::Sleep && state_ != State::Xoff)
        EnterState(State::Idle);
}

bool SimPacketRadio::ClockRunning() const
{
    std::lock_guard g(air_->Lock());
    return clockRunning_;
}

void SimPacketRadio::SetStuckReadBits(std::uint8_t orMask)
{
    std::lock_guard g(air_->Lock());
    stuck_ = orMask;
}

void SimPacketRadio::SetReceiveListener(std::function<void()> listener)
{
    std::lock_guard g(air_->Lock());
    receiveListener_ = std::move(listener);
}

std::uint8_t SimPacketRadio::ReadRxByte()
{
    std::lock_guard g(air_->Lock());
    if (rxFifo_.empty())
        return 0;
    const std::uint8_t b = rxFifo_.front();
    rxFifo_.pop_front();
    return b;
}

void SimPacketRadio::OverflowRx()
{
    std::lock_guard g(air_->Lock());
    rxFifo_.clear();
    // The flag outlives the dropped bytes, so RXBYTES reads 0x80 until SFRX or a reset.
    rxOverflow_ = true;
    state_ = State::RxOverflow;
}

void SimPacketRadio::WriteTxFifo(const std::uint8_t* data, std::size_t length)
{
    std::lock_guard g(air_->Lock());
    for (std::size_t i = 0; i < length; ++i) {
        // Bytes already accepted stay. Writing 70 bytes into an empty 64-byte FIFO keeps the first
        // 64, and the 65th puts the radio in TxUnderflow, where STX does nothing until SFTX, SIDLE
        // or a reset.
        if (txFifo_.size() >= layout_.fifoSize) {
            txUnderflow_ = true;
            state_ = State::TxUnderflow;
            return;
        }
        txFifo_.push_back(data[i]);
    }
}

void SimPacketRadio::EnterState(State s)
{
    state_ = s;
    // Entering RX forgets the last packet's level. Code that sets state_ directly leaves rssi_
    // alone.
    if (s == State::Rx)
        rssi_ = kNoiseRssi;
}

void SimPacketRadio::DoStrobe(std::uint8_t command)
{
    std::lock_guard g(air_->Lock());
    const auto code = static_cast<std::uint8_t>(command & 0x3F);
    const auto& codes = layout_.strobes;
    // The position in the layout's table is the action, so the table must keep the order of
    // StrobeAction. A kNoRegister entry cannot match, because code is at most 0x3F.
    const auto found = std::find(codes.begin(), codes.end(), code);
    if (found == codes.end())
        return;
    const auto action = static_cast<StrobeAction>(found - codes.begin());
    // Without its clock the synthesizer cannot calibrate or lock: the radio stays where it is.
    if (!clockRunning_ && (action == StrobeAction::Sfstxon || action == StrobeAction::Scal ||
                           action == StrobeAction::Srx || action == StrobeAction::Stx))
        return;
    switch (action) {
    case StrobeAction::Sres: Reset(); break;
    case StrobeAction::Sfstxon:
        if (state_ == State::Idle || state_ == State::Rx)
            EnterState(State::FsTxOn);
        break;
    case StrobeAction::Sxoff: state_ = State::Xoff; break;
    case StrobeAction::Scal:
        if (state_ == State::Idle)
            regs_[layout_.fscal1] = kCalibratedFscal1;
        break;
    case StrobeAction::Srx:
        // Accepting Tx here lets SRX end an endless transmission. A chip without a receive path
        // ignores the strobe.
        if (!identity_.transmitterOnly && (state_ == State::Idle || state_ == State::FsTxOn || state_ == State::Tx))
            EnterState(State::Rx);
        break;
    case StrobeAction::Stx:
        if (state_ == State::Idle || state_ == State::FsTxOn || state_ == State::Rx)
            StartTx();
        break;
    case StrobeAction::Sidle: EnterState(State::Idle); break;
    case StrobeAction::Swor: state_ = State::Sleep; break;
    case StrobeAction::Spwd: powerDownOnDeselect_ = true; break;
    // Flushing clears the flag in any state but changes the state only from RxOverflow, so a radio
    // that is listening goes on listening.
    case StrobeAction::Sfrx:
        rxFifo_.clear();
        rxOverflow_ = false;
        if (state_ == State::RxOverflow)
            state_ = State::Idle;
        break;
    case StrobeAction::Sftx:
        txFifo_.clear();
        txUnderflow_ = false;
        if (state_ == State::TxUnderflow)
            state_ = State::Idle;
        break;
    default: break; // SAFC, SWORRST, SNOP
    }
}

namespace {

// State after a packet, from the RXOFF_MODE or TXOFF_MODE field.
State AfterPacket(unsigned mode)
{
    // Mode 0 goes to IDLE, which is what the SPI reset value 0x30 of MCSM1 selects for both
    // fields.
    switch (mode & 3) {
    case 1: return State::FsTxOn;
    case 2: return State::Tx;
    case 3: return State::Rx;
    default: return State::Idle;
    }
}

} // namespace

void SimPacketRadio::StartTx()
{
    const unsigned format = (regs_[layout_.pktctrl0] >> 4) & 3;
    const unsigned lengthConfig = regs_[layout_.pktctrl0] & 3;
    if (format != 0) { // serial and random modes transmit without end, from no FIFO
        EnterState(State::Tx);
        return;
    }
    std::size_t n = 0;
    if (lengthConfig == 1) {
        // The length byte does not count itself: a first byte of 5 means 6 bytes. An empty FIFO
        // asks for 1, which the check below turns into an underflow.
        n = txFifo_.empty() ? 1 : 1u + txFifo_.front();
    } else if (lengthConfig == 0) {
        // PKTLEN 0 stands for 256 bytes, more than a 64-byte FIFO can hold, so such a packet can
        // only go out through TransmitStream.
        n = regs_[layout_.pktlen] == 0 ? 256 : regs_[layout_.pktlen];
    } else {
        n = txFifo_.size();
    }
    // The whole packet has to be in the FIFO when STX comes. The test for 0 catches the remaining
    // length modes with an empty FIFO.
    if (n == 0 || txFifo_.size() < n) {
        txUnderflow_ = true;
        state_ = State::TxUnderflow;
        return;
    }
    std::vector<std::uint8_t> bytes(txFifo_.begin(), txFifo_.begin() + static_cast<std::ptrdiff_t>(n));
    // Bytes beyond this packet stay queued for the next STX.
    txFifo_.erase(txFifo_.begin(), txFifo_.begin() + static_cast<std::ptrdiff_t>(n));
    SendBytes(std::move(bytes));
}

void SimPacketRadio::SendBytes(std::vector<std::uint8_t> bytes)
{
    AirPacket p;
    p.frequencyWord = Carrier();
    p.syncWord = static_cast<std::uint16_t>(regs_[layout_.sync1] << 8 | regs_[layout_.sync0]);
    p.rate = RateWord();
    p.format = FormatWord();
    const unsigned paPower = layout_.frend0 == kNoRegister ? 0 : regs_[layout_.frend0] & 7;
    // Carrier counts quarter steps and the power lookup wants whole ones, hence the division, kept
    // in floating point so that odd channel offsets are not cut off.
    p.powerDbm = SubGhzOutputPowerDbm(identity_.chipId, Carrier() / 4.0, PaTable(), paPower);
    p.bytes = std::move(bytes);
    // The new state is set before sending, so anything that runs during Send finds the radio where
    // TXOFF_MODE puts it. A FIFO packet therefore passes without a visible Tx state unless that
    // mode asks for one.
    EnterState(AfterPacket(regs_[layout_.mcsm1] & 3));
    air_->Send(this, std::move(p));
}

bool SimPacketRadio::TransmitStream(const std::vector<std::uint8_t>& bytes)
{
    std::lock_guard g(air_->Lock());
    // The TX FIFO is neither read nor emptied. With variable length, bytes must already begin with
    // the length byte, because the receiver takes its first byte as that.
    if (bytes.empty() || !clockRunning_ || !(state_ == State::Idle || state_ == State::FsTxOn || state_ == State::Rx))
        return false;
    SendBytes(bytes);
    return true;
}

void SimPacketRadio::SetPerLink(int unit, std::function<void(const AirPacket&)> listener)
{
    std::lock_guard g(air_->Lock());
    // A negative unit turns the link off, since only units from 0 up are matched.
    perUnit_ = unit;
    perListener_ = std::move(listener);
}

void SimPacketRadio::SendPer(int unit, std::vector<std::uint8_t> payload)
{
    std::lock_guard g(air_->Lock());
    AirPacket p;
    p.bytes = std::move(payload);
    p.perUnit = unit;
    // No register, clock or state is consulted, and the radio's own state does not change.
    air_->Send(this, std::move(p));
}

void SimPacketRadio::OnAirPacket(const AirPacket& packet, std::uint8_t)
{
    std::lock_guard g(air_->Lock());
    // PER packets are settled before the radio checks, so they arrive even when the radio is idle
    // or has no clock.
    if (packet.perUnit >= 0) {
        if (packet.perUnit == perUnit_ && perListener_)
            perListener_(packet);
        return;
    }
    if (!clockRunning_ || state_ != State::Rx || ((regs_[layout_.pktctrl0] >> 4) & 3) != 0)
        return;
    // The receiver takes only what it is set to take: carrier, data rate and modulation, the sync
    // word where one is sent, coding and packet format.
    const auto sync = static_cast<std::uint16_t>(regs_[layout_.sync1] << 8 | regs_[layout_.sync0]);
    const std::uint32_t format = FormatWord();
    // The sync word counts only when the format carries one; two radios set to send none hear each
    // other whatever SYNC1 and SYNC0 hold.
    if (packet.frequencyWord != Carrier() || packet.rate != RateWord() || packet.format != format ||
        ((format & 3) != 0 && packet.syncWord != sync))
        return;
    // Guards the read of bytes[0] as the length below.
    if (packet.bytes.empty())
        return;

    const unsigned lengthConfig = regs_[layout_.pktctrl0] & 3;
    const bool crcEnabled = (regs_[layout_.pktctrl0] & 0x04) != 0;
    bool crcOk = packet.crcOk;
    std::vector<std::uint8_t> bytes = packet.bytes;
    std::size_t addressAt = 0;
    if (lengthConfig == 1) {
        if (bytes[0] > regs_[layout_.pktlen])
            return; // length filter
        // The length byte decides how much is received. If it says 5 but only 4 bytes follow, the
        // packet is padded with a zero to 6 bytes and its CRC counts as bad.
        const std::size_t want = 1u + bytes[0];
        if (bytes.size() != want)
            crcOk = false;
        bytes.resize(want, 0);
        addressAt = 1;
    } else if (lengthConfig == 0) {
        // The receiver counts its own PKTLEN: 20 bytes sent to a radio set to 16 are cut to 16
        // with a bad CRC.
        const std::size_t want = regs_[layout_.pktlen] == 0 ? 256 : regs_[layout_.pktlen];
        if (bytes.size() != want)
            crcOk = false;
        bytes.resize(want, 0);
    }
    const unsigned adrChk = regs_[layout_.pktctrl1] & 3;
    // A packet whose length byte is 0 has no address byte and passes unfiltered.
    if (adrChk != 0 && addressAt < bytes.size()) {
        const std::uint8_t a = bytes[addressAt];
        // Mode 1 takes only ADDR, mode 2 also 0x00, mode 3 also 0xFF.
        const bool match = a == regs_[layout_.addr] || (adrChk >= 2 && a == 0x00) || (adrChk == 3 && a == 0xFF);
        if (!match)
            return;
    }
    // Without CRC checking, even a packet cut or padded above is reported as good.
    if (!crcEnabled)
        crcOk = true;
    // Returning before rssi_ and lqi_ are written leaves the previous packet's values readable,
    // and the radio stays in RX.
    if (!crcOk && (regs_[layout_.pktctrl1] & 0x08) != 0)
        return; // CRC_AUTOFLUSH drops bad packets

    rssi_ = air_->LinkRssi(packet.powerDbm);
    lqi_ = static_cast<std::uint8_t>((crcOk ? 0x80 : 0) | kLinkQuality);
    RxPacket received;
    // The sink gets the payload without the length byte, while the FIFO below gets the length byte
    // too.
    received.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(addressAt), bytes.end());
    received.rssi = rssi_;
    received.lqi = lqi_;
    if (sink_ && sink_(received))
        return; // the firmware took it and chose the next state

    if ((regs_[layout_.pktctrl1] & 0x04) != 0) { // APPEND_STATUS
        bytes.push_back(rssi_);
        bytes.push_back(lqi_);
    }
    for (std::uint8_t b : bytes) {
        // The two status bytes need room as well. In an empty 64-byte FIFO a length byte of 61
        // just fits with them (1 + 61 + 2 = 64), and 62 overflows. Bytes stored before the
        // overflow stay readable.
        if (rxFifo_.size() >= layout_.fifoSize) {
            rxOverflow_ = true;
            state_ = State::RxOverflow;
            return;
        }
        rxFifo_.push_back(b);
    }
    if (receiveListener_) {
        receiveListener_();
        // The listener may have called OverflowRx, and that state must not be replaced by the
        // RXOFF one.
        if (state_ == State::RxOverflow)
            return;
    }
    const unsigned rxoff = (regs_[layout_.mcsm1] >> 2) & 3;
    // Mode 2 needs a packet ready in the TX FIFO; if there is none, StartTx ends in TxUnderflow.
    if (rxoff == 2) {
        StartTx();
    } else {
        // Setting state_ directly, not through EnterState, keeps this packet's RSSI readable when
        // the radio stays in RX.
        state_ = AfterPacket(rxoff);
    }
}

} // namespace vnt::sim
