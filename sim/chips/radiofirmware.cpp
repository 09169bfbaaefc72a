/*
 * Plays the board firmware's radio side: it transmits host frames, queues received packets as
 * result records and runs the PER test between two boards. ModeChanged ends the previous activity,
 * VendorOut arms reception or sets up a test, and NextInFrame hands out a queued frame or, in PER
 * mode, a fresh report. A master makes its exchanges inside that poll; no thread or timer here
 * drives them. State is guarded by the air's lock, which the radio's callbacks take again during a
 * send, so it must allow nesting.
 */
#include "sim/chips/radiofirmware.h"

namespace vnt::sim {

using namespace radio;

namespace {

constexpr std::uint8_t kReqPacketTx = 0xCC;
constexpr std::uint8_t kReqPacketRx = 0xCD;
constexpr std::uint8_t kReqPerConfig = 0xCE;
constexpr std::uint32_t kModePacket = 1;
constexpr std::uint32_t kModePer = 3;
constexpr std::uint16_t kEndless = 0xFFFF;

// Payload kinds on the PER link.
constexpr std::uint8_t kPerToSlave = 1;
constexpr std::uint8_t kPerToMaster = 2;

void PutBe32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::uint32_t GetBe32(const std::vector<std::uint8_t>& in, std::size_t at)
{
    return std::uint32_t{in[at]} << 24 | std::uint32_t{in[at + 1]} << 16 | std::uint32_t{in[at + 2]} << 8 | in[at + 3];
}

} // namespace

SimRadioFirmware::SimRadioFirmware(SimPacketRadio& radio) : radio_(radio)
{
    radio_.SetPacketSink([this](const RxPacket& p) { return OnRadioPacket(p); });
}

SimRadioFirmware::~SimRadioFirmware()
{
    // Both callbacks capture this, so they are removed before the object goes. The radio must
    // still be alive at this point.
    radio_.SetPacketSink({});
    radio_.SetPerLink(-1, {});
}

void SimRadioFirmware::ModeChanged(std::uint32_t mode)
{
    std::lock_guard g(radio_.Air().Lock());
    mode_ = mode;
    // Every mode change ends what the firmware was running: reception, queued frames, a PER run.
    armed_ = false;
    frames_.clear();
    role_ = PerRole::None;
    radio_.SetPerLink(-1, {});
}

// The return value only says whether the request is known. A failure of a known request is
// reported through *result, with true returned.
bool SimRadioFirmware::VendorOut(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                                 const std::uint8_t* data, std::uint32_t length, std::uint32_t* result)
{
    std::lock_guard g(radio_.Air().Lock());
    *result = 0;
    switch (request) {
    case kReqPacketTx: return true;
    case kReqPacketRx: {
        radio_.DoStrobe(SIDLE);
        radio_.DoStrobe(SFRX);
        // A count of zero disarms. Frames already queued stay available to NextInFrame.
        if (value == 0) {
            armed_ = false;
            return true;
        }
        // The low byte of index holds flags and the high byte the channel: 0x0504 selects channel
        // 5 and takes the packet count from value.
        if (index & 0x04)
            radio_.SetRegister(CHANNR, static_cast<std::uint8_t>(index >> 8));
        remaining_ = (index & 0x08) ? kEndless : value;
        armed_ = true;
        radio_.DoStrobe(SRX);
        return true;
    }
    case kReqPerConfig: {
        if (data == nullptr || length < 7) {
            *result = 0xE0001011; // the firmware stalls a short configuration
            return true;
        }
        const bool master = data[0] == 1;
        role_ = master ? PerRole::Master : PerRole::Slave;
        unit_ = static_cast<std::uint8_t>(data[2] & 7);
        packetLength_ = master ? data[3] : 0;
        // The count is a power of two: 0 gives 2 packets, 9 gives 1024. The cap at 20 gives
        // 2097152 and keeps the shift within 32 bits.
        count_ = master ? (2u << std::min<unsigned>(data[4], 20)) : 0;
        slaveFound_ = false;
        per_ = {};
        radio_.DoStrobe(SIDLE);
        // Installed last, so that a packet delivered at once meets the new role, unit and cleared
        // counters.
        radio_.SetPerLink(unit_, [this](const AirPacket& p) { OnPerPacket(p); });
        return true;
    }
    default: return false;
    }
}

bool SimRadioFirmware::PacketOut(const std::uint8_t* frame, std::uint32_t length)
{
    std::lock_guard g(radio_.Air().Lock());
    if (frame == nullptr || length < 2)
        return false;
    // Flags say which optional fields come before the length byte. For 12 00 00 05 03 AA BB CC,
    // 0x02 skips two bytes, 0x10 takes channel 5, and the length 3 ends exactly at the frame's
    // end.
    const std::uint8_t control = frame[0];
    std::uint32_t at = 1;
    if (control & 0x02)
        at += 2; // wordA
    if (control & 0x0C)
        at += 2; // wordB
    int channel = -1;
    if (control & 0x30) {
        if (at >= length)
            return false;
        channel = frame[at++];
    }
    if (at >= length)
        return false;
    const std::uint32_t n = frame[at++];
    if (n == 0 || at + n > length)
        return false;

    // All checks are done before the radio is touched, so a malformed frame does not disturb a
    // running reception.
    radio_.DoStrobe(SIDLE);
    radio_.DoStrobe(SFTX);
    if (channel >= 0)
        radio_.SetRegister(CHANNR, static_cast<std::uint8_t>(channel));
    std::vector<std::uint8_t> bytes;
    // In this length mode the packet carries its own length, so that byte goes out ahead of the
    // payload.
    if ((radio_.Register(PKTCTRL0) & 3) == 1)
        bytes.push_back(static_cast<std::uint8_t>(n));
    bytes.insert(bytes.end(), frame + at, frame + at + n);
    radio_.TransmitStream(bytes);
    // Sending took the radio out of receive, so an armed reception is started again.
    if (armed_)
        radio_.DoStrobe(SRX);
    return true;
}

bool SimRadioFirmware::OnRadioPacket(const RxPacket& p)
{
    std::lock_guard g(radio_.Air().Lock());
    if (!armed_)
        return false; // not armed: the packet stays in the FIFO for the PC to read
    std::vector<std::uint8_t> frame;
    // A 3-byte packet becomes 10 bytes: the result code 00 00 00 03, the length 03, the data, then
    // rssi and lqi.
    PutBe32(frame, kFrameResultPacket);
    frame.push_back(static_cast<std::uint8_t>(p.data.size()));
    frame.insert(frame.end(), p.data.begin(), p.data.end());
    frame.push_back(p.rssi);
    frame.push_back(p.lqi);
    // A full queue loses its oldest frame; the lost frame still counts towards remaining_.
    if (frames_.size() >= kMaxQueuedFrames)
        frames_.pop_front();
    frames_.push_back(std::move(frame));
    // Arming refuses a count of zero, so the decrement cannot wrap. The endless value is never
    // counted down.
    if (remaining_ != kEndless && --remaining_ == 0)
        armed_ = false;
    // The firmware keeps the radio listening until the count is reached.
    if (!armed_)
        radio_.DoStrobe(SIDLE);
    return true;
}

std::vector<std::uint8_t> SimRadioFirmware::NextInFrame()
{
    std::lock_guard g(radio_.Air().Lock());
    if (mode_ == kModePer) {
        if (role_ == PerRole::Master) {
            // One poll runs at most this many exchanges. Once the count is reached it runs none,
            // and the report repeats the final counters.
            RunPerExchanges(kPerPacketsPerReport);
            if (!slaveFound_)
                return {}; // still looking for the slave: no report yet
            return PerReport();
        }
        if (role_ == PerRole::Slave)
            return PerReport();
        return {};
    }
    if (frames_.empty())
        return {};
    std::vector<std::uint8_t> f = std::move(frames_.front());
    frames_.pop_front();
    return f;
}

void SimRadioFirmware::SendPer(std::vector<std::uint8_t> payload)
{
    radio_.SendPer(unit_, std::move(payload));
}

// Works only because a reply is delivered through OnPerPacket before SendPer returns;
// replyArrived_ is therefore cleared before the send and tested straight after it.
void SimRadioFirmware::RunPerExchanges(unsigned n)
{
    for (unsigned i = 0; i < n && per_.msSent < count_; ++i) {
        replyArrived_ = false;
        ++per_.msSent;
        std::vector<std::uint8_t> payload{kPerToSlave, packetLength_};
        PutBe32(payload, per_.msSent);
        SendPer(std::move(payload));
        if (replyArrived_) {
            slaveFound_ = true;
        } else if (!slaveFound_) {
            // Packets sent before a slave answers must not look like losses. After the first
            // answer, an unanswered packet stays counted.
            --per_.msSent; // the run starts with the first answer of a slave
            return;
        }
    }
}

void SimRadioFirmware::OnPerPacket(const AirPacket& packet)
{
    std::lock_guard g(radio_.Air().Lock());
    const auto& b = packet.bytes;
    if (b.empty())
        return;
    if (role_ == PerRole::Slave && b[0] == kPerToSlave) {
        if (!packet.crcOk) {
            ++per_.msCrcErrors;
            return;
        }
        // Counted before the reply is built, so the reply's totals include the packet it answers
        // and the reply itself.
        ++per_.msReceived;
        if (b.size() >= 2)
            packetLength_ = b[1];
        ++per_.smSent;
        std::vector<std::uint8_t> reply{kPerToMaster};
        PutBe32(reply, per_.msReceived);
        PutBe32(reply, per_.msCrcErrors);
        PutBe32(reply, per_.smSent);
        SendPer(std::move(reply));
    } else if (role_ == PerRole::Master && b[0] == kPerToMaster) {
        // Set even for a damaged reply, since that too shows a slave is there. A full reply has 13
        // bytes: the kind and three 32-bit counters.
        replyArrived_ = true;
        if (!packet.crcOk || b.size() < 13) {
            ++per_.smCrcErrors;
            return;
        }
        ++per_.smReceived;
        per_.msReceived = GetBe32(b, 1);
        per_.msCrcErrors = GetBe32(b, 5);
        per_.smSent = GetBe32(b, 9);
    }
}

std::vector<std::uint8_t> SimRadioFirmware::PerReport() const
{
    std::vector<std::uint8_t> r;
    r.push_back(packetLength_);
    // The report's second field is the packet count while a master is still sending, and 0 once it
    // has finished or on a slave.
    const bool running = role_ == PerRole::Master && per_.msSent < count_;
    PutBe32(r, running ? count_ : 0);
    PutBe32(r, per_.smReceived);
    PutBe32(r, per_.msReceived);
    PutBe32(r, per_.smCrcErrors);
    PutBe32(r, per_.msCrcErrors);
    PutBe32(r, per_.msSent);
    PutBe32(r, per_.smSent);
    r.push_back(0);
    r.push_back(unit_);
    return r;
}

} // namespace vnt::sim
