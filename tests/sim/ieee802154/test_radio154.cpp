// The 802.15.4 radio core on its own, for each chip's profile: strobes and the state machine
// numbers, FIFOs with overflow, underflow and flushes, frames between every two kinds with their
// FCS and status bytes, the test carrier with RSSI and CCA, and acknowledgements.
#include <gtest/gtest.h>

#include <string_view>

#include "sim/ieee802154/radio154.h"

namespace vnt::test {
namespace {

using namespace vnt::sim::ieee802154;
using vnt::sim::kNoiseFloorDbm;
using Bytes = std::vector<std::uint8_t>;

struct Chip {
    const char* name;
    const Profile& (*profile)();
};
const Chip kChips[] = {
    {"QX6559", Qx6559Profile}, {"QX6583", Qx6583Profile}, {"QX6593", Qx6593Profile}, {"QX6592", Qx6592Profile}};

std::uint8_t Code(const Profile& p, Command c)
{
    for (const auto& [code, command] : p.strobes)
        if (command == c)
            return code;
    ADD_FAILURE() << "no strobe";
    return 0;
}

unsigned Get(const SimIeee802154Radio& r, const Field& f)
{
    return static_cast<unsigned>((r.ReadRegister(f.reg) & f.mask) >> std::countr_zero(f.mask));
}

void Set(SimIeee802154Radio& r, const Field& f, unsigned value)
{
    const std::uint16_t v = r.ReadRegister(f.reg);
    r.WriteRegister(f.reg, static_cast<std::uint16_t>((v & ~f.mask) | ((value << std::countr_zero(f.mask)) & f.mask)));
}

void Do(SimIeee802154Radio& r, Command c)
{
    ASSERT_TRUE(r.Strobe(Code(r.Chip(), c)));
}

// A radio with its oscillator running, in RX, taking frames for any address (frame filtering off
// where the chip has it, as the packet tests set it).
void Listen(SimIeee802154Radio& r)
{
    if (!r.OscillatorRunning())
        Do(r, Command::XoscOn);
    if (r.Chip().frameFilter.Present())
        Set(r, r.Chip().frameFilter, 0);
    Do(r, Command::RxOn);
}

// A frame for a sender with AUTOCRC: its length byte counts the two FCS bytes the chip adds.
Bytes Framed(Bytes frame)
{
    frame[0] = static_cast<std::uint8_t>(frame.size() + 1);
    return frame;
}

void Load(SimIeee802154Radio& r, const Bytes& b)
{
    r.WriteTxFifo(b.data(), b.size());
}

TEST(Radio154, FcsIsTheCrcOfIeee802154)
{
    constexpr std::string_view check = "123456789";
    EXPECT_EQ(Fcs(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0x2189);
    Bytes frame{0x41, 0x88, 0x07};
    const std::uint16_t fcs = Fcs(frame.data(), frame.size());
    frame.push_back(static_cast<std::uint8_t>(fcs));
    frame.push_back(static_cast<std::uint8_t>(fcs >> 8));
    EXPECT_EQ(Fcs(frame.data(), frame.size()), 0);
}

TEST(Radio154, StrobesMoveTheStateMachine)
{
    struct Step {
        Command command;
        int fsm;
        bool frame = false; // a whole frame in the TX FIFO first
    };
    struct Case {
        const Profile& (*profile)();
        int afterReset;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        // The QX6559 waits for its oscillator: nothing but SXOSCON acts before it.
        {Qx6559Profile,
         0,
         {{Command::RxOn, 0},
          {Command::XoscOn, 1},
          {Command::RxOn, 6},
          {Command::TxCal, 32},
          {Command::RfOff, 1},
          {Command::TxOn, 56},
          {Command::FlushTx, 1},
          {Command::XoscOff, 0},
          {Command::RxOn, 0}}},
        // The QX6583 shows its reset value 46 until the radio changes state.
        {Qx6583Profile,
         46,
         {{Command::RfOff, 1},
          {Command::RxOn, 6},
          {Command::TxCal, 32},
          {Command::TxOn, 6, true}, // back to RX after the frame (AUTO_TX2RX_OFF clear)
          {Command::RfOff, 1}}},
        {Qx6593Profile,
         0,
         {{Command::RxOn, 6},
          {Command::TxCal, 32},
          {Command::TxOn, 6, true}, // back to RX (SET_RXENMASK_ON_TX set)
          {Command::RfOff, 0},
          {Command::TxOn, 56},
          {Command::FlushTx, 0},
          {Command::RxOn, 6}}},
        // The QX6592's oscillator runs from reset; stopped, it gates the other strobes.
        {Qx6592Profile,
         0,
         {{Command::RxOn, 6}, {Command::XoscOff, 0}, {Command::RxOn, 0}, {Command::XoscOn, 0}, {Command::RxOn, 6}}},
    };
    for (const auto& c : cases) {
        SimIeee802154Radio r(c.profile());
        SCOPED_TRACE(testing::Message() << std::hex << r.Chip().chipId);
        EXPECT_EQ(Get(r, r.Chip().fsm), unsigned(c.afterReset));
        for (const auto& s : c.steps) {
            if (s.frame)
                Load(r, {7, 1, 2, 3, 4, 5});
            Do(r, s.command);
            EXPECT_EQ(Get(r, r.Chip().fsm), unsigned(s.fsm)) << int(s.command);
        }
    }
    // A code that is no strobe of the chip does nothing.
    SimIeee802154Radio r(Qx6583Profile());
    EXPECT_FALSE(r.Strobe(0x01));
}

TEST(Radio154, FramesReachEveryKindOnTheirFrequencyOnly)
{
    for (const auto& from : kChips) {
        for (const auto& to : kChips) {
            SCOPED_TRACE(testing::Message() << from.name << " to " << to.name);
            sim::SimAir air;
            air.SetLevelDbm(-60);
            SimIeee802154Radio tx(from.profile(), &air), rx(to.profile(), &air), other(to.profile(), &air);
            Listen(rx);
            Listen(other);
            // Every chip starts on 2405 MHz (channel 11); the other listener moves to channel 12.
            EXPECT_EQ(tx.FrequencyMhz(), 2405);
            EXPECT_EQ(rx.FrequencyMhz(), 2405);
            const Field& f = to.profile().freqLow;
            Set(other, f, Get(other, f) + 5);
            EXPECT_EQ(other.FrequencyMhz(), 2410);
            if (!tx.OscillatorRunning())
                Do(tx, Command::XoscOn);
            // Two frames: the first leaves, the second stays in the TX FIFO.
            Load(tx, {5, 0x41, 0x88, 0x07, 3, 0xAA, 0xBB});
            Do(tx, Command::TxOn);
            EXPECT_EQ(tx.TxFifo(), (Bytes{3, 0xAA, 0xBB}));
            const auto rssi = static_cast<std::uint8_t>(-60 - to.profile().rssiOffsetDb);
            EXPECT_EQ(rx.RxFifo(), (Bytes{5, 0x41, 0x88, 0x07, rssi, 0x80 | kCorrelation}));
            EXPECT_TRUE(other.RxFifo().empty());
            EXPECT_EQ(Get(rx, rx.Chip().fsm), rx.Chip().fsmNumbers.rx);
        }
    }
}

// The QX6559 sends and looks for the SFD in SYNCWORD with MDMCTRL1's MODULATION_MODE: a receiver
// set otherwise hears nothing; set alike, away from the standard's values, the frame arrives.
// A frame is heard as far above or below the air's level as its sender's output power is above or
// below 0 dBm: two settings of each chip's PA, with the powers its output power table gives them,
// arrive that many dB apart; a setting the table does not list sends at 0 dBm.
TEST(Radio154, ReceivedRssiFollowsTheSendersOutputPower)
{
    struct Case {
        const char* name;
        const Profile& (*profile)();
        std::uint16_t txPowerRegister, highSetting, lowSetting;
        double highDbm, lowDbm;
    } cases[] = {
        // TXCTRL 0xA0FB and 0xA0E7: PA_LEVEL 27 and 7.
        {"QX6559", Qx6559Profile, 0x15, 0xA0FB, 0xA0E7, -1, -15},
        {"QX6583", Qx6583Profile, 0x0B, 0xDF, 0x0B, 0.5, -10.8}, // TXCTRLL
        {"QX6593", Qx6593Profile, 0x10, 0xE5, 0x35, 2, -17},     // TXPOWER
        {"QX6592", Qx6592Profile, 0x30, 0xF2, 0x2C, 3, -7},      // TXPOWER
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimAir air;
        air.SetLevelDbm(-60);
        SimIeee802154Radio tx(c.profile(), &air), rx(c.profile(), &air);
        Listen(rx);
        if (!tx.OscillatorRunning())
            Do(tx, Command::XoscOn);
        auto heard = [&](std::uint16_t setting) {
            tx.WriteRegister(static_cast<std::uint8_t>(c.txPowerRegister), setting);
            Load(tx, {5, 0x41, 0x88, 0x07});
            Do(tx, Command::TxOn);
            const Bytes got = rx.RxFifo();
            Do(rx, Command::FlushRx);
            Do(rx, Command::RxOn);
            return got.size() == 6 ? static_cast<std::int8_t>(got[4]) : -128;
        };
        const int high = heard(c.highSetting), low = heard(c.lowSetting), unlisted = heard(0x00);
        // Each level is rounded to whole dB.
        EXPECT_NEAR(high - low, c.highDbm - c.lowDbm, 1.0);
        EXPECT_GT(high, low);
        EXPECT_NEAR(unlisted - high, 0 - c.highDbm, 1.0);
    }
}

TEST(Radio154, Qx6559FramesNeedTheSameSyncWordAndModulationMode)
{
    const Profile& p = Qx6559Profile();
    const Field sync = {0x14, 0xFFFF};
    const Field modulation = {0x12, 0x0010};
    const struct {
        const char* what;
        unsigned txSync, txModulation, rxSync, rxModulation;
        bool arrives;
    } cases[] = {
        {"reset values", 0xA70F, 0, 0xA70F, 0, true},
        {"another SFD at both ends", 0x3C5A, 1, 0x3C5A, 1, true},
        {"SYNCWORD differs", 0x3C5A, 0, 0xA70F, 0, false},
        {"MODULATION_MODE differs", 0xA70F, 1, 0xA70F, 0, false},
    };
    for (const auto& c : cases) {
        sim::SimAir air;
        SimIeee802154Radio tx(p, &air), rx(p, &air);
        Set(tx, sync, c.txSync);
        Set(tx, modulation, c.txModulation);
        Set(rx, sync, c.rxSync);
        Set(rx, modulation, c.rxModulation);
        Listen(rx);
        Do(tx, Command::XoscOn);
        Load(tx, {4, 1, 2});
        Do(tx, Command::TxOn);
        EXPECT_EQ(rx.RxFifo().size(), c.arrives ? 5u : 0u) << c.what;
    }
}

TEST(Radio154, CorruptedFramesAndFramesWithoutAutoCrc)
{
    sim::SimAir air;
    SimIeee802154Radio tx(Qx6592Profile(), &air), rx(Qx6583Profile(), &air);
    Listen(rx);
    air.CorruptNext(1);
    Load(tx, {4, 1, 2});
    Do(tx, Command::TxOn);
    ASSERT_EQ(rx.RxFifo().size(), 5u);
    EXPECT_EQ(rx.RxFifo()[4], kCorrelation); // CRC not OK
    Do(rx, Command::FlushRx);

    // A receiver takes only frames sent with its own AUTOCRC setting.
    Set(tx, tx.Chip().autoCrc, 0);
    Load(tx, {4, 1, 2, 0x12, 0x34});
    Do(tx, Command::TxOn);
    EXPECT_TRUE(rx.RxFifo().empty());
    // Both without it: the sender takes the FCS from the FIFO and the receiver stores it.
    Set(rx, rx.Chip().autoCrc, 0);
    const std::uint16_t fcs = Fcs(Bytes{1, 2}.data(), 2);
    Load(tx, {4, 1, 2, static_cast<std::uint8_t>(fcs), static_cast<std::uint8_t>(fcs >> 8)});
    Do(tx, Command::TxOn);
    EXPECT_EQ(rx.RxFifo(), (Bytes{4, 1, 2, static_cast<std::uint8_t>(fcs), static_cast<std::uint8_t>(fcs >> 8)}));
}

// The QX6583's MODULATION_MODE (MDMCTRL1L bit 4): a receiver demodulates only what was sent with
// its own setting.
TEST(Radio154, ModulationModeMustMatch)
{
    sim::SimAir air;
    SimIeee802154Radio tx(Qx6583Profile(), &air), rx(Qx6583Profile(), &air);
    Listen(rx);
    constexpr std::uint8_t kMdmctrl1l = 0x05;
    tx.WriteRegister(kMdmctrl1l, 0x10);
    Load(tx, {4, 1, 2});
    Do(tx, Command::TxOn);
    EXPECT_TRUE(rx.RxFifo().empty());
    rx.WriteRegister(kMdmctrl1l, 0x10);
    Load(tx, {4, 1, 2});
    Do(tx, Command::TxOn);
    EXPECT_EQ(rx.RxFifo().size(), 5u);
}

// Frame filtering, on from reset: only frames for the radio's PAN and short or extended address,
// broadcasts, beacons of its PAN, frames to the PAN coordinator (when it is one) and
// acknowledgements reach the FIFO. Each chip keeps its addresses where its datasheet has them.
TEST(Radio154, FrameFilteringTakesFramesForThisRadioOnly)
{
    struct Place {
        const char* name;
        const Profile& (*profile)();
        bool inRam;
        std::uint8_t ext0, panL, panH, shortL, shortH; // register index, or RAM index
        std::uint16_t ramExt;                          // RAM index of EXT_ADDR0
        std::uint8_t filterReg;
        std::uint16_t filterOff, coordinatorOn;
    };
    const Place places[] = {
        // IEEEADR, PANID, SHORTADR at RAM 0x160..; MDMCTRL0 ADR_DECODE, the other bits at reset.
        {"QX6559", Qx6559Profile, true, 0, 8, 9, 10, 11, 0x160, 0x11, 0x02E2, 0x1AE2},
        // IEEE_ADDR0..7 0xDF43.., PANIDH/L 0xDF4B/4C, SHORTADDRH/L 0xDF4D/4E; MDMCTRL0H ADR_DECODE.
        {"QX6583", Qx6583Profile, false, 0x43, 0x4C, 0x4B, 0x4E, 0x4D, 0, 0x02, 0x02, 0x1A},
        // EXT_ADDR, PAN_ID, SHORT_ADDR after the FIFOs; FRMFILT0.
        {"QX6593", Qx6593Profile, true, 0, 8, 9, 10, 11, 0x100, 0x00, 0x0C, 0x0F},
        // Memory 0x3EA.. (RAM from 0x100).
        {"QX6592", Qx6592Profile, true, 0, 8, 9, 10, 11, 0x2EA, 0x00, 0x0C, 0x0F},
    };
    const Bytes ext{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    struct Case {
        const char* what;
        Bytes frame; // length byte (set by Framed), header and payload
        bool taken;
        bool coordinator = false;
    };
    const Case cases[] = {
        {"data to its short address", {0, 0x41, 0x88, 1, 0x2B, 0x1A, 0x4D, 0x3C, 0x01, 0x00, 9}, true},
        {"broadcast in its PAN", {0, 0x41, 0x88, 2, 0x2B, 0x1A, 0xFF, 0xFF, 0x01, 0x00, 9}, true},
        {"to the broadcast PAN", {0, 0x41, 0x88, 3, 0xFF, 0xFF, 0x4D, 0x3C, 0x01, 0x00, 9}, true},
        {"another short address", {0, 0x41, 0x88, 4, 0x2B, 0x1A, 0x4E, 0x3C, 0x01, 0x00, 9}, false},
        {"another PAN", {0, 0x41, 0x88, 5, 0x2C, 0x1A, 0x4D, 0x3C, 0x01, 0x00, 9}, false},
        {"its extended address",
         {0, 0x41, 0x8C, 6, 0x2B, 0x1A, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x01, 0x00, 9},
         true},
        {"another extended address",
         {0, 0x41, 0x8C, 7, 0x2B, 0x1A, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x89, 0x01, 0x00, 9},
         false},
        {"acknowledgement", {0, 0x02, 0x00, 8}, true},
        {"beacon of its PAN", {0, 0x00, 0x80, 9, 0x2B, 0x1A, 0x01, 0x00}, true},
        {"beacon of another PAN", {0, 0x00, 0x80, 10, 0x2C, 0x1A, 0x01, 0x00}, false},
        {"to the coordinator, not one", {0, 0x01, 0x80, 11, 0x2B, 0x1A, 0x01, 0x00, 9}, false},
        {"to the coordinator", {0, 0x01, 0x80, 12, 0x2B, 0x1A, 0x01, 0x00, 9}, true, true},
        {"reserved frame type", {0, 0x05, 0x88, 13, 0x2B, 0x1A, 0x4D, 0x3C}, false},
        {"no frame header (a test payload)", {0, 0x55, 0x55, 0x55}, false},
        {"header cut short", {0, 0x41, 0x88, 14, 0x2B}, false},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        sim::SimAir air;
        SimIeee802154Radio tx(Qx6593Profile(), &air), rx(place.profile(), &air);
        Set(tx, tx.Chip().frameFilter, 0);
        if (!rx.OscillatorRunning())
            Do(rx, Command::XoscOn);
        Do(rx, Command::RxOn);
        auto put = [&](std::uint16_t at, std::uint8_t v) {
            if (place.inRam)
                rx.SetRam(place.ramExt + at, v);
            else
                rx.WriteRegister(static_cast<std::uint8_t>(at), v);
        };
        for (std::uint8_t i = 0; i < 8; ++i)
            put(static_cast<std::uint16_t>(place.ext0 + i), ext[i]);
        put(place.panL, 0x2B);
        put(place.panH, 0x1A);
        put(place.shortL, 0x4D);
        put(place.shortH, 0x3C);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            if (c.coordinator)
                rx.WriteRegister(place.filterReg, place.coordinatorOn);
            Load(tx, Framed(c.frame));
            Do(tx, Command::TxOn);
            EXPECT_EQ(!rx.RxFifo().empty(), c.taken);
            Do(rx, Command::FlushRx);
        }
        // Filtering off, as the packet RX tests set it: any frame.
        rx.WriteRegister(place.filterReg, place.filterOff);
        Load(tx, Framed(cases[3].frame));
        Do(tx, Command::TxOn);
        EXPECT_FALSE(rx.RxFifo().empty());
    }
}

TEST(Radio154, FifoFillOverflowAndFlush)
{
    for (const auto& chip : kChips) {
        SCOPED_TRACE(chip.name);
        sim::SimAir air;
        SimIeee802154Radio tx(Qx6593Profile(), &air), rx(chip.profile(), &air);
        const Profile& p = rx.Chip();
        Listen(rx);
        Set(rx, p.fifopThreshold, 100);
        Bytes frame(41, 0x55); // length 40: 41 bytes in the RX FIFO
        frame[0] = 40;
        frame.resize(39);
        for (int i = 0; i < 3; ++i) {
            Load(tx, frame);
            Do(tx, Command::TxOn);
        }
        EXPECT_EQ(rx.RxFifo().size(), 123u);
        if (p.rxCount.Present()) {
            EXPECT_EQ(Get(rx, p.rxCount), 123u);
        }
        EXPECT_TRUE(rx.PinLevels().fifo);
        EXPECT_TRUE(rx.PinLevels().fifop); // above the threshold, and whole frames in
        EXPECT_FALSE(rx.RxOverflowed());
        // The fourth frame does not fit: the FIFO keeps what fits; FIFOP without FIFO.
        Load(tx, frame);
        Do(tx, Command::TxOn);
        EXPECT_EQ(rx.RxFifo().size(), 128u);
        EXPECT_TRUE(rx.RxOverflowed());
        EXPECT_FALSE(rx.PinLevels().fifo);
        EXPECT_TRUE(rx.PinLevels().fifop);
        EXPECT_EQ(Get(rx, p.fsm), p.fsmNumbers.rxOverflow);
        if (p.fifo.Present()) {
            EXPECT_EQ(Get(rx, p.fifo), 0u);
            EXPECT_EQ(Get(rx, p.fifop), 1u);
        }
        if (p.rxOverflow.Present()) {
            EXPECT_EQ(Get(rx, p.rxOverflow), 1u);
        }
        // The transmitter still sends; the radio comes back to the overflow.
        Load(rx, {4, 1, 2});
        Do(rx, Command::TxOn);
        EXPECT_TRUE(rx.TxFifo().empty());
        EXPECT_EQ(Get(rx, p.fsm), p.fsmNumbers.rxOverflow);
        // Reading does not end the overflow; SFLUSHRX does, and reception goes on.
        std::uint8_t b[4];
        EXPECT_EQ(rx.ReadRxFifo(b, 4), 4u);
        EXPECT_EQ(b[0], 40);
        EXPECT_TRUE(rx.RxOverflowed());
        Do(rx, Command::FlushRx);
        EXPECT_FALSE(rx.RxOverflowed());
        EXPECT_TRUE(rx.RxFifo().empty());
        EXPECT_FALSE(rx.PinLevels().fifop);
        EXPECT_EQ(Get(rx, p.fsm), p.fsmNumbers.rx);
        // Fault: the next frame overflows however much room there is.
        rx.OverflowNext();
        Load(tx, {4, 1, 2});
        Do(tx, Command::TxOn);
        EXPECT_TRUE(rx.RxOverflowed());
        // The frame's last byte is lost: no reader takes it for a whole frame.
        EXPECT_EQ(rx.RxFifo().size(), 4u);
    }
}

TEST(Radio154, TxUnderflowAndTxFifoLimit)
{
    SimIeee802154Radio r(Qx6583Profile());
    const Profile& p = r.Chip();
    Do(r, Command::RfOff);
    // The length byte asks for more than the FIFO holds.
    Load(r, {20, 1, 2});
    Do(r, Command::TxOn);
    EXPECT_EQ(Get(r, p.fsm), p.fsmNumbers.txUnderflow);
    EXPECT_EQ(r.TxFifo().size(), 3u);
    Do(r, Command::FlushTx);
    EXPECT_EQ(Get(r, p.fsm), p.fsmNumbers.idle);
    EXPECT_TRUE(r.TxFifo().empty());
    // Bytes past 128 are lost.
    const Bytes many(200, 1);
    Load(r, many);
    EXPECT_EQ(r.TxFifo().size(), 128u);
}

TEST(Radio154, EndlessTransmissionIsACarrier)
{
    for (const auto& chip : kChips) {
        SCOPED_TRACE(chip.name);
        sim::SimAir air;
        air.SetLevelDbm(-40);
        SimIeee802154Radio tx(chip.profile(), &air), rx(Qx6592Profile(), &air), away(Qx6592Profile(), &air),
            third(Qx6559Profile(), &air);
        const Profile& p = tx.Chip();
        const Profile& q = rx.Chip();
        Listen(rx);
        Listen(away);
        Listen(third);
        Set(away, q.freqLow, 16);
        // Nothing on the air: RSSI at the noise floor, the channel clear.
        EXPECT_EQ(static_cast<std::int8_t>(Get(rx, q.rssi)), kNoiseFloorDbm - q.rssiOffsetDb);
        EXPECT_EQ(Get(rx, q.cca), 1u);
        EXPECT_EQ(Get(rx, q.rssiValid), 1u);

        if (!tx.OscillatorRunning())
            Do(tx, Command::XoscOn);
        Set(tx, p.txMode, 3);
        Do(tx, Command::TxOn);
        EXPECT_EQ(Get(tx, p.fsm), p.fsmNumbers.txEndless);
        if (p.txActive.Present()) {
            EXPECT_EQ(Get(tx, p.txActive), 1u);
        }
        EXPECT_EQ(static_cast<std::int8_t>(Get(rx, q.rssi)), -40 - q.rssiOffsetDb);
        EXPECT_EQ(Get(rx, q.cca), 0u);
        EXPECT_FALSE(third.PinLevels().cca);
        EXPECT_EQ(Get(away, q.cca), 1u);
        // A clear-channel transmission on the busy channel sends nothing and leaves the FIFO.
        Load(rx, {4, 1, 2});
        Do(rx, Command::TxOnCca);
        EXPECT_EQ(rx.TxFifo().size(), 3u);
        EXPECT_TRUE(third.RxFifo().empty());

        Do(tx, Command::RfOff);
        EXPECT_EQ(Get(rx, q.cca), 1u);
        Do(rx, Command::TxOnCca);
        EXPECT_TRUE(rx.TxFifo().empty());
        EXPECT_EQ(third.RxFifo().size(), 5u);
    }
}

TEST(Radio154, NotListeningShowsNoRssi)
{
    SimIeee802154Radio first(Qx6559Profile()), second(Qx6593Profile());
    EXPECT_EQ(Get(first, first.Chip().rssi), 0x80u);
    Do(second, Command::RfOff);
    EXPECT_EQ(Get(second, second.Chip().rssiValid), 0u);
    EXPECT_EQ(Get(second, second.Chip().rssi), 0x80u);
    EXPECT_EQ(Get(second, second.Chip().cca), 0u);
    // Status registers take no writes; the lock bit follows the synthesizer.
    second.WriteRegister(second.Chip().fsm.reg, 0x3F);
    EXPECT_EQ(Get(second, second.Chip().fsm), 0u);
    EXPECT_EQ(Get(second, second.Chip().lock), 0u);
    Do(second, Command::RxOn);
    EXPECT_EQ(Get(second, second.Chip().lock), 1u);
}

TEST(Radio154, AcknowledgementsCarryTheSequenceNumber)
{
    sim::SimAir air;
    SimIeee802154Radio a(Qx6559Profile(), &air), b(Qx6593Profile(), &air);
    Listen(a);
    Listen(b);
    Load(a, {5, 0x61, 0x88, 0x2A});
    Do(a, Command::TxOn);
    ASSERT_EQ(b.RxFifo().size(), 6u);
    Do(b, Command::AckPending);
    const auto got = a.RxFifo();
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ((Bytes{got[0], got[1], got[2], got[3]}), (Bytes{5, 0x12, 0x00, 0x2A}));
    EXPECT_EQ(got[5] & 0x80, 0x80);
    Do(b, Command::Ack);
    EXPECT_EQ(a.RxFifo()[7], 0x02);
    // Not listening: no acknowledgement.
    Do(b, Command::RfOff);
    Do(b, Command::Ack);
    EXPECT_EQ(a.RxFifo().size(), 12u);
}

TEST(Radio154, HeldChipAnswersNothingAndStartsFromReset)
{
    SimIeee802154Radio r(Qx6559Profile());
    Do(r, Command::XoscOn);
    r.WriteRegister(0x18, 0x4170);
    r.SetHeld(true);
    EXPECT_EQ(r.ReadRegister(0x1E), 0u);
    EXPECT_FALSE(r.Strobe(0x20));
    r.SetHeld(false);
    EXPECT_EQ(r.ReadRegister(0x1E), 0x2033u);
    EXPECT_EQ(r.ReadRegister(0x18), 0x4165u);
    EXPECT_FALSE(r.OscillatorRunning());
}

} // namespace
} // namespace vnt::test
