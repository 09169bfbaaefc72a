/*
 * Checks the output power tables against literal copies of their contents, in both the plain and
 * the ramped form of each entry. The main test walks kBands, reads every entry through
 * CPaRampTable, joins the results into strings and compares those once per band, so a mismatch
 * shows the whole row. The remaining tests cover indexes outside a band, band numbers without a
 * table, and the static COutputPowerTable helpers that take an entry array and its count. Each
 * test builds its own table object and shares no state with the others.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "plugins/subghz/core/power/outputpowertable.h"
#include "tests/support/spacedhex.h"

namespace {

using vnt::test::SpacedHex;

// Expected contents of one band. The strings list the entries in index order, so position i in
// labels, noRamp, finalIndexes and ramps describes the same entry.
struct BandCase {
    int band;
    int count;
    int defaultIndex;
    const char* labels;
    // Byte 0 of the table without ramping. It need not equal the last ramp byte: entry 0 of band 0
    // gives 11 here, but its ramp ends in 30.
    const char* noRamp;
    // One digit per entry without separators, which works because an index into eight bytes is at
    // most 7. In band 0 the digit 7 at position 5 goes with the eight-byte ramp from 00 to 3F, and
    // the zeros after it with one-byte ramps.
    const char* finalIndexes;
    const char* ramps; // bytes 0..finalIndex of every entry, entries separated by '|'
};

const BandCase kBands[] = {
    {0, 10, 6, "-30 -20 -15 -10 -5 -1 0 +5 +7 +10", "11 0D 1C 26 57 3F 8E 83 C9 C0", "1235670000",
     "00 30|00 30 31|00 30 31 32|00 30 31 32 33 34|00 30 31 32 34 36 38|00 32 34 36 38 3A 3C 3F|00|00|00|00"},
    {1, 10, 6, "-30 -20 -15 -10 -5 -1 0 +5 +7 +10", "03 0D 1C 34 57 3F 8E 85 CC C3", "1235670000",
     "00 30|00 30 31|00 30 31 32|00 30 31 32 33 34|00 30 31 32 34 36 38|00 32 34 36 38 3A 3C 3F|00|00|00|00"},
    {2, 9, 5, "-30 -20 -15 -10 -5 0 +5 +7 +10", "30 14 18 24 28 60 86 C7 C0", "123577777",
     "00 30|00 30 14|00 30 14 18|00 30 14 18 34 24|00 30 14 18 25 29 38 28|00 30 14 25 66 51 50 60|"
     "00 30 14 34 60 87 82 86|00 30 14 34 60 86 C8 C7|00 30 14 34 60 C4 C1 C0"},
    {3, 9, 8, "-30 -20 -15 -10 -5 0 +5 +7 +10", "04 0E 1C 26 2B 60 86 CB C2", "123577777",
     "00 04|00 04 0E|00 04 0E 1C|00 04 0E 1C 25 26|00 04 0E 1C 33 35 6A 2B|00 04 0E 33 2B 53 61 60|"
     "00 04 0E 26 52 89 86 86|00 04 0E 26 52 86 CA CB|00 04 0E 26 60 C5 C1 C2"},
    {4, 10, 6, "-30 -20 -15 -10 -5 -1 0 +5 +7 +10", "04 17 1C 26 57 3F 60 85 C8 C0", "1235670000",
     "00 30|00 30 31|00 30 31 32|00 30 31 32 33 34|00 30 31 32 34 36 38|00 32 34 36 38 3A 3C 3F|00|00|00|00"},
    {5, 10, 6, "-30 -20 -15 -10 -5 -1 0 +5 +7 +10", "04 17 1D 26 57 3F 60 85 CB C2", "1235670000",
     "00 30|00 30 31|00 30 31 32|00 30 31 32 33 34|00 30 31 32 34 36 38|00 32 34 36 38 3A 3C 3F|00|00|00|00"},
    {6, 9, 5, "-30 -20 -15 -10 -5 0 +5 +7 +10", "03 0E 1E 27 39 8E CD C7 C0", "123577777",
     "00 03|00 03 0E|00 03 0E 1E|00 03 0E 1E 34 27|00 03 0E 1E 25 29 38 39|00 03 0E 25 66 51 50 8E|"
     "00 03 0E 34 60 87 82 CD|00 03 0E 34 60 CD C8 C7|00 03 0E 34 8E C4 C1 C0"},
    {7, 9, 5, "-30 -20 -15 -10 -5 0 +5 +7 +10", "03 0F 1E 27 67 50 81 CB C2", "123577777",
     "00 03|00 03 0F|00 03 0F 1E|00 03 0F 1E 26 27|00 03 0F 1E 25 36 38 67|00 03 0F 25 67 40 60 50|"
     "00 03 0F 27 51 88 83 81|00 03 0F 27 51 81 CC CB|00 03 0F 27 50 C8 C3 C2"},
    {8, 9, 5, "-30 -20 -15 -10 -5 0 +5 +7 +10", "12 0E 1D 34 68 60 84 C8 C0", "123577777",
     "00 12|00 12 0E|00 12 0E 1D|00 12 0E 1D 25 34|00 12 0E 1D 33 35 6A 68|00 12 0E 33 68 53 61 60|"
     "00 12 0E 34 52 89 86 84|00 12 0E 34 52 84 CA C8|00 12 0E 34 60 C5 C1 C0"},
    {9, 9, 5, "-30 -20 -15 -10 -5 0 +5 +7 +10", "12 0D 1C 34 69 51 85 CB C2", "123577777",
     "00 12|00 12 0D|00 12 0D 1C|00 12 0D 1C 25 34|00 12 0D 1C 33 35 6B 69|00 12 0D 33 69 63 52 51|"
     "00 12 0D 34 3E 8A 87 85|00 12 0D 34 3E 85 80 CB|00 12 0D 34 51 C7 C3 C2"},
    {10, 4, 2, "-12 -6 0 +10", "25 2D 8D C3", "5777",
     "00 03 0F 32 33 25|00 03 0F 32 25 27 36 2D|00 03 0F 27 2B 3C 52 8D|00 03 0F 27 8D CD C8 C3"},
    {11, 4, 2, "-12 -6 0 +10", "26 2D 50 C6", "5777",
     "00 05 19 1E 33 26|00 05 19 1D 25 28 2A 2D|00 05 19 35 2B 56 53 50|00 05 19 35 50 CE CB C6"},
    {12, 4, 2, "-12 -6 0 +10", "33 29 51 C4", "5777",
     "00 12 0C 1A 1D 33|00 12 0C 19 1F 34 27 29|00 12 0C 33 28 2C 54 51|00 12 0C 33 51 84 C9 C4"},
    {13, 18, 16, "-55 -30 -28 -26 -24 -22 -20 -18 -16 -14 -12 -10 -8 -6 -4 -2 0 +1",
     "00 50 44 C0 84 81 46 93 55 8D C6 97 6E 7F A9 BB FE FF", "000000000000000000",
     "00|00|00|00|00|00|00|00|00|00|00|00|00|00|00|00|00|00"},
};

TEST(OutputPowerTable, EveryBandEntryByEntry)
{
    const CPaRampTable t;
    for (const BandCase& c : kBands) {
        SCOPED_TRACE(c.band);
        // A wrong count must stop the test here, because c.count bounds the loop below that
        // dereferences entries.
        ASSERT_EQ(t.GetCount(c.band), c.count);
        EXPECT_EQ(t.GetDefault(c.band), c.defaultIndex);
        std::string labels, noRamp, finals, ramps;
        for (int i = 0; i < c.count; ++i) {
            const PA_TABLE_ENTRY* e = t.GetEntry(i, c.band);
            ASSERT_NE(e, nullptr);
            labels += (i ? " " : "") + std::string(e->dBm);
            finals += std::to_string(t.GetFinalIndex(i, c.band));

            std::uint8_t out[8];
            // 0xEE occurs nowhere in the expected bytes, so a byte the call did not write stays
            // recognisable.
            std::fill(out, out + 8, 0xEE);
            ASSERT_TRUE(t.GetPaTable(i, c.band, false, out));
            noRamp += (i ? " " : "") + SpacedHex(out, 1);
            // Without ramping the call writes all eight bytes: the power first, then zeros over
            // the 0xEE filling.
            EXPECT_EQ(SpacedHex(out + 1, 7), "00 00 00 00 00 00 00") << "entry " << i;

            // With ramping only bytes 0..finalIndex are written; the rest keep what was there.
            std::fill(out, out + 8, 0xEE);
            ASSERT_TRUE(t.GetPaTable(i, c.band, true, out));
            const int last = e->finalIndex;
            ramps += (i ? "|" : "") + SpacedHex(out, last + 1);
            for (int k = last + 1; k < 8; ++k) {
                EXPECT_EQ(out[k], 0xEE) << "entry " << i << " byte " << k;
            }
        }
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(noRamp, c.noRamp);
        EXPECT_EQ(finals, c.finalIndexes);
        EXPECT_EQ(ramps, c.ramps);
    }
}

TEST(OutputPowerTable, IndexesOutsideABandFailWithoutReading)
{
    const CPaRampTable t;
    for (int band : {1, 10, 13}) {
        // The count itself is the first index past the end. 18 is the size of the longest band, so
        // it lies outside the shorter ones too.
        for (int index : {-1, -1000, t.GetCount(band), 18, 1 << 30}) {
            SCOPED_TRACE(testing::Message() << "band " << band << " index " << index);
            std::uint8_t out[8] = {1, 2, 3, 4, 5, 6, 7, 8};
            EXPECT_FALSE(t.GetPaTable(index, band, true, out));
            EXPECT_FALSE(t.GetPaTable(index, band, false, out));
            // A failed call must leave the caller's buffer as it was, with and without ramping.
            EXPECT_EQ(SpacedHex(out, 8), "01 02 03 04 05 06 07 08");
            // 0 is also a real final index, so this result alone does not reveal a bad index; the
            // null entry does.
            EXPECT_EQ(t.GetFinalIndex(index, band), 0);
            EXPECT_EQ(t.GetEntry(index, band), nullptr);
        }
    }
}

TEST(OutputPowerTable, UnknownBandsHaveNoEntries)
{
    const CPaRampTable t;
    for (int band : {-1, 14, 100}) {
        std::uint8_t out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        // Nothing to copy for a band that does not exist: success, bytes untouched.
        EXPECT_TRUE(t.GetPaTable(0, band, false, out));
        EXPECT_EQ(out[0], 9);
        EXPECT_EQ(t.GetCount(band), 0);
        EXPECT_EQ(t.GetDefault(band), 0);
        EXPECT_EQ(t.GetFinalIndex(0, band), 0);
        EXPECT_EQ(t.GetEntry(0, band), nullptr);
    }
}

TEST(OutputPowerTable, BandArrayHelpersCheckTheCount)
{
    const CPaRampTable t;
    // Entry 0 doubles as the start of the band's array, which the static helpers index with an
    // explicit count of 4.
    const PA_TABLE_ENTRY* band10 = t.GetEntry(0, 10);
    std::uint8_t out[8] = {};
    EXPECT_TRUE(COutputPowerTable::CopyPaTable(band10, 3, false, 4, out));
    EXPECT_EQ(out[0], 0xC3);
    // Index 4 equals the count and is refused, as is a null array on the next line.
    EXPECT_FALSE(COutputPowerTable::CopyPaTable(band10, 4, false, 4, out));
    EXPECT_FALSE(COutputPowerTable::CopyPaTable(nullptr, 0, false, 4, out));
    EXPECT_EQ(COutputPowerTable::GetFinalIndexOf(band10, 0, 4), 5);
    EXPECT_EQ(COutputPowerTable::GetFinalIndexOf(band10, 4, 4), 0);
    EXPECT_EQ(COutputPowerTable::GetEntryOf(band10, 2, 4), band10 + 2);
    EXPECT_EQ(COutputPowerTable::GetEntryOf(band10, -1, 4), nullptr);
}

} // namespace
