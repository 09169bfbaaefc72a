// The transmitters' Normal View record at the file boundary, its defaults and load clamps, the
// revision lists and the register table.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>

#include "framework/regdesc/regdesc.h"
#include "plugins/subghz/core/presets/presets.h"
#include "plugins/transmitter/core/profile/txprofiles.h"
#include "plugins/transmitter/core/regtable/regtable.h"
#include "plugins/transmitter/core/settings/txsettings.h"

namespace {

using vnt::transmitter::GetTransmitterProfile;

// Copies the bytes out instead of casting the pointer, so neither alignment nor aliasing matters.
// There is no bounds check: at + 8 must lie within the record.
double F64At(const vnt::io::Bytes& b, std::size_t at)
{
    std::uint64_t v = 0;
    std::memcpy(&v, b.data() + at, 8);
    return std::bit_cast<double>(v);
}
// Same approach for four bytes, and again the caller keeps the offset in range.
std::int32_t I32At(const vnt::io::Bytes& b, std::size_t at)
{
    std::int32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

TEST(TxRecord, LayoutAndRoundTrip)
{
    // Several fields are moved away from their defaults below, so that a value stored at the wrong
    // offset shows up.
    CNormalViewSettings s = vnt::transmitter::DefaultTxNormalViewSettings(*GetTransmitterProfile(0x8257), 0);
    s.channelNumber = 7;
    s.outputPower = 9;
    s.modulation = 7;
    s.mskPhase = 3;
    s.preset = 8;
    s.sideTab = 1;
    s.ifFrequency = 254.0; // not part of the record
    const vnt::io::Bytes b = vnt::transmitter::EncodeNormalViewRecord(s);
    // Must stop the test on failure, since the reads below do not check the size.
    ASSERT_EQ(b.size(), vnt::transmitter::kNormalViewRecordSize);
    EXPECT_EQ(I32At(b, 0), 10);
    // The accuracy takes bytes 0 to 3, yet the first double starts at 8: doubles lie on multiples
    // of eight. The same gap follows the channel number at 40, before the data rate at 48.
    EXPECT_EQ(F64At(b, 8), 26.0);
    EXPECT_EQ(F64At(b, 16), 315.0);
    EXPECT_EQ(F64At(b, 24), 5.2);
    EXPECT_EQ(F64At(b, 32), 199.95);
    EXPECT_EQ(I32At(b, 40), 7);
    EXPECT_EQ(F64At(b, 48), 1.2);
    EXPECT_EQ(I32At(b, 56), 9);
    EXPECT_EQ(I32At(b, 60), 7);
    EXPECT_EQ(F64At(b, 72), 0.0);
    EXPECT_EQ(I32At(b, 80), 1);
    EXPECT_EQ(I32At(b, 84), 1);
    EXPECT_EQ(I32At(b, 88), 3);
    EXPECT_EQ(I32At(b, 92), 8);
    EXPECT_EQ(I32At(b, 96), 0);

    CNormalViewSettings back;
    // A marker set before decoding, which shows that decoding leaves fields outside the record as
    // they were.
    back.rxFilterBandwidth = 58.0;
    ASSERT_TRUE(vnt::transmitter::DecodeNormalViewRecord(b.data(), b.size(), back));
    EXPECT_EQ(back.rfFrequency, 315.0);
    EXPECT_EQ(back.mskPhase, 3);
    EXPECT_EQ(back.preset, 8);
    EXPECT_EQ(back.rxFilterBandwidth, 58.0); // no such field in the record
    // Compares every byte, so the gaps between fields must also be encoded the same way each time.
    EXPECT_EQ(vnt::transmitter::EncodeNormalViewRecord(back), b);

    CNormalViewSettings untouched;
    // One byte too few is refused before anything is stored, so the caller's settings are never
    // half filled.
    EXPECT_FALSE(vnt::transmitter::DecodeNormalViewRecord(b.data(), b.size() - 1, untouched));
    EXPECT_EQ(untouched, CNormalViewSettings{});
}

TEST(TxRecord, Defaults)
{
    struct Case {
        std::uint32_t chip;
        double rf;
        double deviation;
        double rate;
        // A list index, not dBm: index 16 on 0x7372 appears in the export summary as 0 dBm.
        int power;
    };
    for (const Case& c :
         {Case{0x7372, 2433.0, 38.0, 2.4, 16}, Case{0x8257, 315.0, 5.2, 1.2, 5}, Case{0x8255, 868.3, 5.2, 1.2, 5}}) {
        // The revision is stored as passed, even for 0x8257, which uses 0 when there is no device.
        const CNormalViewSettings s = vnt::transmitter::DefaultTxNormalViewSettings(*GetTransmitterProfile(c.chip), 2);
        EXPECT_EQ(s.rfFrequency, c.rf);
        EXPECT_EQ(s.deviation, c.deviation);
        EXPECT_EQ(s.dataRate, c.rate);
        EXPECT_EQ(s.outputPower, c.power);
        EXPECT_EQ(s.testTab, 1);
        EXPECT_EQ(s.mskPhase, 1);
        EXPECT_EQ(s.xtalAccuracy, 10);
        EXPECT_EQ(s.channelSpacing, 199.95);
        EXPECT_EQ(s.revision, 2);
    }
}

TEST(TxRecord, LoadClamps)
{
    for (std::uint32_t chip : {0x7372u, 0x8255u, 0x8257u}) {
        const auto& p = *GetTransmitterProfile(chip);
        // Starts from valid defaults and then breaks one field after another, so each expectation
        // below belongs to a single clamp.
        CNormalViewSettings in = vnt::transmitter::DefaultTxNormalViewSettings(p, 0);
        in.rfFrequency = 100.0;
        in.modulation = 12;
        in.manchester = 2;
        in.outputPower = -4;
        in.paRamping = 5;
        in.xtalAccuracy = 300;
        CNormalViewSettings entered = vnt::transmitter::DefaultTxNormalViewSettings(p, 0);
        // The first argument receives the values and the second supplies them. Each bad value
        // moves to the nearest limit rather than being refused: modulation 12 becomes 7 and
        // accuracy 300 becomes 100.
        vnt::rf::LoadNormalViewSettings(entered, in, p);
        // 100 MHz lies below the minimum of all three chips, so each ends at its own rfMin.
        EXPECT_EQ(entered.rfFrequency, p.rfMin) << chip;
        EXPECT_EQ(entered.modulation, 7) << chip;
        EXPECT_EQ(entered.manchester, 1) << chip;
        EXPECT_EQ(entered.outputPower, 0) << chip;
        EXPECT_EQ(entered.xtalAccuracy, 100) << chip;
        EXPECT_EQ(entered.paRamping, chip == 0x7372 ? 0 : 1) << chip; // the QX7372 never ramps
    }
    EXPECT_EQ(GetTransmitterProfile(0x8255)->rfMin, 300.0);
    EXPECT_EQ(GetTransmitterProfile(0x7372)->rfMin, 2112.0);
    EXPECT_EQ(GetTransmitterProfile(0x8257)->rfMax, 428.0);
}

TEST(TxRevisions, ListsAndVersion)
{
    using vnt::rf::RevisionListIndex;
    const auto& q7372 = *GetTransmitterProfile(0x7372);
    const auto& q8255 = *GetTransmitterProfile(0x8255);
    const auto& q8257 = *GetTransmitterProfile(0x8257);
    // The result is a position in the chip's list, not the revision: revision 2 is the second
    // entry here, so it gives 1. A revision missing from the list gives -1.
    EXPECT_EQ(RevisionListIndex(q7372, 2), 1);
    EXPECT_EQ(RevisionListIndex(q7372, 3), -1); // the list stops at D
    EXPECT_EQ(RevisionListIndex(q7372, 1), 0);
    EXPECT_EQ(RevisionListIndex(q8255, 4), 3);
    EXPECT_EQ(RevisionListIndex(q8257, 0), 0); // "A (VERSION = 0x40)" is revision 0
    EXPECT_EQ(RevisionListIndex(q8257, 1), -1);
    // The VERSION register is not the revision itself: 0x40 stands for revision 0, while 0x03
    // stays 3.
    EXPECT_EQ(vnt::transmitter::RevisionFromVersion(0x40), 0);
    EXPECT_EQ(vnt::transmitter::RevisionFromVersion(0x03), 3);
    // Each of these revisions is also found in its chip's list above, so a calculation window has
    // a valid entry to select.
    EXPECT_EQ(vnt::transmitter::RevisionWithoutDevice(0x7372), 2);
    EXPECT_EQ(vnt::transmitter::RevisionWithoutDevice(0x8255), 4);
    EXPECT_EQ(vnt::transmitter::RevisionWithoutDevice(0x8257), 0);
}

TEST(TxRegisterTable, Shape)
{
    const REG_DESC_ITEM* t = vnt::transmitter::kRegisterTable;
    // Guards the loop and the access to the last row, both of which index by this count.
    ASSERT_EQ(vnt::transmitter::kRegisterTableRows, 156u);
    int headers = 0;
    int writable = 0;
    for (std::size_t i = 0; i < vnt::transmitter::kRegisterTableRows; ++i) {
        if (IsRegisterHeader(t[i])) {
            ++headers;
            writable += t[i].readOnly == 0 ? 1 : 0;
        }
        if (t[i].type == REG_TYPE_FIELD && t[i].display == FIELD_OPTIONS) {
            // An option is looked up by field value, so a field needs one line per possible value:
            // three bits need 2^3 = 8 lines, and value 7 is the last.
            EXPECT_EQ(CountOptionLines(t[i].options.text), 1u << FieldWidth(t[i])) << t[i].name;
        }
    }
    // The lookups below get only the table pointer and no row count, so the end row has to mark
    // where the table stops.
    EXPECT_EQ(t[vnt::transmitter::kRegisterTableRows - 1].type, REG_TYPE_END_TABLE);
    EXPECT_EQ(headers, 37);
    // With 37 headers, this leaves six read-only registers.
    EXPECT_EQ(writable, 31);
    EXPECT_EQ(GetRegisterName(t, 0x02), "IOCFG0D");
    EXPECT_EQ(GetResetValue(t, 0x02), 0x3Fu);
    EXPECT_EQ(GetFieldOptionText(t, 0x35, "MARC_STATE[4:0]", 19), "(19) TX / TX");
    // Where the values reach two digits, single digits are padded with a space; the three-bit
    // fields below have no padding.
    EXPECT_EQ(GetFieldOptionText(t, 0x35, "MARC_STATE[4:0]", 1), "( 1) IDLE / IDLE");
    EXPECT_EQ(GetFieldOptionText(t, 0x03, "FIFO_THR", 15), "(15) TXFIFO= 1");
    EXPECT_EQ(GetFieldOptionText(t, 0x13, "NUM_PREAMBLE[2:0]", 0), "(0)  2 bytes");
    EXPECT_EQ(GetFieldOptionText(t, 0x12, "MOD_FORMAT[2:0]", 7), "(7) MSK");
}

} // namespace
