/*
 * Checks the preset lists of the chip profiles, the sensitivity flag and the chip revision rules.
 * Each test fetches a profile by chip number with GetReferenceProfile and hands it to free
 * functions. The preset tests start from a settings record filled by Marked, call ApplyPreset and
 * look for the marks afterwards, so a field that should stay alone is checked as well as one that
 * should change. The frequency has to be in the record before ApplyPreset runs, because some chips
 * pick the modulation from it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "plugins/subghz/core/presets/presets.h"

namespace {

using vnt::rf::GetReferenceProfile;
using vnt::rf::RfChipProfile;

// A record that shows which fields a preset wrote.
CNormalViewSettings Marked(double rf)
{
    // Each mark is negative and different, so both a missed write and a value landing in the wrong
    // field show up.
    CNormalViewSettings s;
    s.rfFrequency = rf;
    s.dataRate = -1.0;
    s.deviation = -2.0;
    s.mskPhase = -3;
    s.modulation = -4;
    s.rxFilterBandwidth = -5.0;
    s.preset = -6;
    return s;
}

TEST(PreferredSettings, RowsPerChipAndFrequency)
{
    struct Case {
        std::uint32_t chip;
        double rf;
        int row;
        // The list text, with columns separated by tabs. Its modulation column may differ from
        // what is applied, as for row 5 of 0x8214 at 315 MHz, which is titled GFSK but sets 0,
        // 2-FSK.
        const char* text;
        double rate, deviation;
        // A phase of -3 and a deviation of -2.0 are the marks from Marked: MSK rows set the phase
        // to 0 and leave the deviation alone, and the other rows do the reverse.
        int mskPhase, modulation;
        double bandwidth;
    } cases[] = {
        {0x7302, 2433.0, 0, "2.4 kBaud\t38  kHz\t2-FSK\t203 kHz\tSensitivity", 2.4, 38.0, -3, 0, 203.0},
        {0x7302, 2433.0, 1, "2.4 kBaud\t38  kHz\t2-FSK\t203 kHz\tCurrent 0 - 85 C", 2.4, 38.0, -3, 0, 203.0},
        {0x7302, 2433.0, 3, " 10 kBaud\t38  kHz\t2-FSK\t232 kHz\tCurrent", 10.0, 38.0, -3, 0, 232.0},
        {0x7302, 2433.0, 6, "500 kBaud\t0\tMSK\t812 kHz\tSensitivity", 500.0, -2.0, 0, 7, 812.0},
        {0x8203, 868.3, 0, "1.2  kBaud\t5.2  kHz\t2-FSK\t58 kHz\tSensitivity", 1.2, 5.2, -3, 0, 58.0},
        {0x8203, 315.0, 3, "4.8  kBaud\t25.4 kHz\t2-FSK\t100 kHz\t-", 4.8, 25.4, -3, 0, 100.0},
        {0x8203, 868.3, 7, "100  kBaud\t47   kHz\t2-FSK\t325 kHz\t-", 100.0, 47.0, -3, 0, 325.0},
        {0x8203, 868.3, 9, "250 kBaud\t0\tMSK\t540 kHz\tCurrent", 250.0, -2.0, 0, 7, 540.0},
        {0x8203, 868.3, 10, "500 kBaud\t0\tMSK\t812 kHz\t-", 500.0, -2.0, 0, 7, 812.0},
        // Rows titled GFSK take 2-FSK below 372 MHz.
        {0x8214, 315.0, 5, "4.8  kBaud\t25.4 kHz\tGFSK\t100 kHz\tSensitivity", 4.8, 25.4, -3, 0, 100.0},
        {0x8214, 868.0, 5, "4.8  kBaud\t25.4 kHz\tGFSK\t100 kHz\tSensitivity", 4.8, 25.4, -3, 1, 100.0},
        {0x8214, 371.99, 0, "1.2  kBaud\t5.2  kHz\tGFSK\t58 kHz\tSensitivity", 1.2, 5.2, -3, 0, 58.0},
        {0x8214, 372.0, 0, "1.2  kBaud\t5.2  kHz\tGFSK\t58 kHz\tSensitivity", 1.2, 5.2, -3, 1, 58.0},
        {0x8214, 868.0, 2, "1.2  kBaud\t5.2  kHz\tASK\t58 kHz\tSensitivity", 1.2, 5.2, -3, 3, 58.0},
        {0x8214, 868.0, 16, "250 kBaud\t127  kHz\tGFSK\t540 kHz\tCurrent", 250.0, 127.0, -3, 1, 540.0},
        {0x8214, 315.0, 17, "500 kBaud\t0\tMSK\t812 kHz\t-", 500.0, -2.0, 0, 7, 812.0},
        {0x8209, 480.0, 9, "38.4 kBaud\t20   kHz\tGFSK\t100 kHz\tSensitivity", 38.4, 20.0, -3, 1, 100.0},
        {0x8209, 955.0, 12, "76.8 kBaud\t32   kHz\tGFSK\t232 kHz\tCurrent", 76.8, 32.0, -3, 1, 232.0},
        {0x8217, 868.0, 2, "1.2  kBaud\t5.2  kHz\t2-FSK\t58 kHz\tSensitivity", 1.2, 5.2, -3, 0, 58.0},
        {0x8217, 315.0, 15, "175  kBaud\t95   kHz\tGFSK\t464 kHz\tSensitivity", 175.0, 95.0, -3, 0, 464.0},
        {0x8217, 433.0, 18, "250 kBaud\t127  kHz\tGFSK\t540 kHz\tCurrent", 250.0, 127.0, -3, 1, 540.0},
        {0x8217, 868.0, 19, "500 kBaud\t0\tMSK\t812 kHz\t-", 500.0, -2.0, 0, 7, 812.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.chip << std::dec << " row " << c.row << " at " << c.rf);
        const RfChipProfile& p = *GetReferenceProfile(c.chip);
        ASSERT_NE(vnt::rf::GetPresetRow(p, c.row), nullptr);
        EXPECT_STREQ(vnt::rf::GetPresetRow(p, c.row)->text, c.text);
        CNormalViewSettings s = Marked(c.rf);
        vnt::rf::ApplyPreset(s, p, c.row);
        EXPECT_EQ(s.preset, c.row);
        EXPECT_EQ(s.dataRate, c.rate);
        EXPECT_EQ(s.deviation, c.deviation);
        EXPECT_EQ(s.mskPhase, c.mskPhase);
        EXPECT_EQ(s.modulation, c.modulation);
        EXPECT_EQ(s.rxFilterBandwidth, c.bandwidth);
        EXPECT_EQ(s.rfFrequency, c.rf);
    }
}

TEST(PreferredSettings, ListSizes)
{
    const std::pair<std::uint32_t, std::size_t> sizes[] = {
        {0x7302, 7}, {0x8203, 11}, {0x8214, 18}, {0x8209, 18}, {0x8217, 20}};
    for (auto [chip, n] : sizes) {
        EXPECT_EQ(GetReferenceProfile(chip)->presets.size(), n) << std::hex << chip;
    }
    // An unlisted chip number yields null and no fallback profile, so a caller with an unchecked
    // number must test the pointer.
    EXPECT_EQ(GetReferenceProfile(0x8203 + 1), nullptr);
}

TEST(PreferredSettings, NoOrOutOfRangeRowWritesNoValues)
{
    for (int row : {-1, -7, 18, 25, 1 << 30}) {
        SCOPED_TRACE(row);
        // Chips that choose the modulation by frequency do so even without a row.
        CNormalViewSettings s = Marked(868.0);
        vnt::rf::ApplyPreset(s, *GetReferenceProfile(0x8214), row);
        // The bad row number is not kept: whatever it was, the record ends up with -1, no preset.
        EXPECT_EQ(s.preset, -1);
        EXPECT_EQ(s.modulation, 1);
        EXPECT_EQ(s.dataRate, -1.0);
        EXPECT_EQ(s.deviation, -2.0);
        EXPECT_EQ(s.rxFilterBandwidth, -5.0);

        // 315 MHz is below the 372 MHz limit, so the modulation becomes 0 where 868 MHz gave 1.
        s = Marked(315.0);
        vnt::rf::ApplyPreset(s, *GetReferenceProfile(0x8209), row);
        EXPECT_EQ(s.modulation, 0);

        s = Marked(868.0);
        // 0x8203 has 11 rows, so 18 is replaced by 11 to test its own first index past the end.
        // This chip has no frequency rule, and the modulation keeps its mark.
        vnt::rf::ApplyPreset(s, *GetReferenceProfile(0x8203), row == 18 ? 11 : row);
        EXPECT_EQ(s.modulation, -4);
        EXPECT_EQ(s.dataRate, -1.0);
    }
}

TEST(PreferredSettings, ListRowForALoadedPreset)
{
    const RfChipProfile& p = *GetReferenceProfile(0x8203);
    EXPECT_EQ(vnt::rf::PresetListRow(p, 4), 4);
    // A row past the end shows as the last of the 11 rows, and no preset shows as row 0.
    EXPECT_EQ(vnt::rf::PresetListRow(p, 25), 10);
    EXPECT_EQ(vnt::rf::PresetListRow(p, -1), 0);
}

TEST(PreferredSettings, SensitivityRows)
{
    struct Case {
        std::uint32_t chip;
        const char* rows; // 'S' sensitivity, '.' current, row by row, then one past the list
    } cases[] = {
        {0x7302, "S.S.S.S."},
        {0x8203, "S.SSS.SSS.S."},
        {0x8214, "S.SS.S.S.S.S.S.S.S."},
        {0x8209, "S.SS.S.S.S.S.S.S.S."},
        {0x8217, "S.SS.S.S.S.S.S.S.S.S."},
    };
    for (const Case& c : cases) {
        const RfChipProfile& p = *GetReferenceProfile(c.chip);
        std::string got;
        // The string is one longer than the list: 8 characters for the 7 rows of 0x7302. Rows
        // whose text ends in "-" can count as sensitivity rows, as rows 3, 7 and 10 of 0x8203 do.
        for (int row = 0; row < static_cast<int>(std::strlen(c.rows)); ++row) {
            CNormalViewSettings s;
            s.preset = row;
            got += vnt::rf::IsSensitivityPreset(s, p) ? 'S' : '.';
        }
        EXPECT_EQ(got, c.rows) << std::hex << c.chip;
        CNormalViewSettings none;
        none.preset = -1;
        EXPECT_FALSE(vnt::rf::IsSensitivityPreset(none, p));
    }
}

TEST(ChipRevisions, ListsAndRules)
{
    const RfChipProfile& qx7302 = *GetReferenceProfile(0x7302);
    const RfChipProfile& qx8203 = *GetReferenceProfile(0x8203);
    const RfChipProfile& qx8214 = *GetReferenceProfile(0x8214);
    const RfChipProfile& qx8203e = *GetReferenceProfile(0x8209);
    const RfChipProfile& qx583 = *GetReferenceProfile(0x8217);

    EXPECT_STREQ(vnt::rf::GetRevisionText(qx7302, 1), "D   (VERSION = 0x02)");
    EXPECT_STREQ(vnt::rf::GetRevisionText(qx8203, 2), "F   (VERSION = 0x03)");
    EXPECT_STREQ(vnt::rf::GetRevisionText(qx8214, 0), "A   (VERSION = 0x04)");
    EXPECT_STREQ(vnt::rf::GetRevisionText(qx8203e, 0), "A   (VERSION = 0x05)");
    EXPECT_STREQ(vnt::rf::GetRevisionText(qx583, 0), "A   (HW Rev. 0x10)");
    EXPECT_EQ(vnt::rf::GetRevisionText(qx7302, 3), nullptr);
    EXPECT_EQ(vnt::rf::GetRevisionText(qx8214, 1), nullptr);
    EXPECT_EQ(vnt::rf::GetRevisionText(qx8203, -1), nullptr);

    // The list shows revision - 1, clamped to the entries it has.
    EXPECT_EQ(vnt::rf::RevisionListIndex(qx7302, 2), 1);
    EXPECT_EQ(vnt::rf::RevisionListIndex(qx7302, 7), 2);
    EXPECT_EQ(vnt::rf::RevisionListIndex(qx7302, 0), 0);
    EXPECT_EQ(vnt::rf::RevisionListIndex(qx8214, 3), 0);
    // Subtracting 1 from the smallest int would overflow, so the clamp has to come first or the
    // arithmetic has to be wider.
    EXPECT_EQ(vnt::rf::RevisionListIndex(qx7302, std::numeric_limits<int>::min()), 0);
    EXPECT_EQ(vnt::rf::RevisionListIndex(qx7302, std::numeric_limits<int>::max()), 2);

    EXPECT_EQ(vnt::rf::RevisionFromChip(qx7302, 2, std::nullopt), 2);
    // The VERSION value is offset per chip: 4 means revision 1 on 0x8214 and 5 means revision 1 on
    // 0x8209, while 2 stays 2 on 0x7302.
    EXPECT_EQ(vnt::rf::RevisionFromChip(qx8214, 4, std::nullopt), 1);
    EXPECT_EQ(vnt::rf::RevisionFromChip(qx8203e, 5, std::nullopt), 1);
    // This chip takes its revision from the optional argument. 0x1210 still counts as revision 1,
    // so the upper byte does not spoil the match, and 0x11 or no value gives 0.
    EXPECT_EQ(vnt::rf::RevisionFromChip(qx583, 0, 0x1210u), 1);
    EXPECT_EQ(vnt::rf::RevisionFromChip(qx583, 0, 0x11u), 0);
    EXPECT_EQ(vnt::rf::RevisionFromChip(qx583, 0, std::nullopt), 0);
    EXPECT_EQ(qx8203.revisionWithoutDevice, 3);
    EXPECT_EQ(qx583.revisionWithoutDevice, 1);
}

} // namespace
