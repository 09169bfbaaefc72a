// The register image and the scratch words: changed flags, the arrays' bit toggles, masked fields.
#include <gtest/gtest.h>

#include "oldstudio/core/registerimage.h"
#include "platform/portio/parallelport.h"
#include "sim/pport/simpport.h"

using vnt::old::CRegister;
using vnt::old::CTmpReg;

TEST(OldStudioRegisterImage, WordBitsKeepTheirChangedFlags)
{
    // A port set that is not open: frames go nowhere, on virtual time.
    auto backend = std::make_shared<vnt::sim::SimPortBackend>();
    vnt::portio::InstallBackend(backend);
    CRegister r;
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(r.IsDirty(i));
    r.WriteToChip(0);
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(r.IsDirty(i));
    r.SetWord(3, 0x10);
    r.WriteToChip(0);
    r.SetBits(3, 0x10, 1); // already set: stays unchanged
    EXPECT_FALSE(r.IsDirty(3));
    r.SetBits(3, 0x20, 1);
    EXPECT_TRUE(r.IsDirty(3));
    EXPECT_EQ(r.GetWord(3), 0x30u);
    r.WriteToChip(0);
    r.ClearBits(3, 0x01); // not set: nothing changes
    EXPECT_FALSE(r.IsDirty(3));
    EXPECT_EQ(r.GetWord(3), 0x30u);
    r.SetBits(3, 0x10, 0);
    EXPECT_TRUE(r.IsDirty(3));
    EXPECT_EQ(r.GetWord(3), 0x20u);
    EXPECT_EQ(r.TestBits(3, 0x30), 1);
    EXPECT_EQ(r.TestBits(3, 0x10), 0);
    vnt::portio::InstallBackend(nullptr);
}

TEST(OldStudioRegisterImage, ArraysToggleBackAndIgnoreIndexesOutside)
{
    CRegister r;
    r.SetRegA(0, 0x05);
    r.SetBitsA(0, 0x20, 1);
    EXPECT_EQ(r.GetRegA(0), 0x25u);
    r.SetBitsA(0, 0x20, 0);
    EXPECT_EQ(r.GetRegA(0), 0x05u);
    r.SetBitsB(69, 0x01, 1);
    EXPECT_EQ(r.GetRegB(69), 0x01u);
    r.SetRegC(32, 0xAB);
    EXPECT_EQ(r.GetRegC(32), 0xABu);
    r.SetRegC(33, 0xCD);
    r.SetRegA(-1, 1);
    EXPECT_EQ(r.GetRegC(33), 0u);
    EXPECT_EQ(r.GetRegA(37), 0u);
    EXPECT_EQ(r.GetRegB(0), 0u); // arrays start at zero
}

TEST(OldStudioRegisterImage, SetFieldStaysInsideItsMask)
{
    struct Case {
        std::uint32_t word, mask, value, expected;
        bool done;
    };
    const Case cases[] = {
        {0x1FFF, 0x007F, 0x12, 0x1F92, true},   // bits 6-0 replaced, 12-7 kept
        {0x0000, 0x0780, 5, 0x0280, true},      // the example: bits 10-7
        {0x0000, 0x0780, 0xFF, 0x0780, true},   // a wide value is cut to the field
        {0x0000, 0x0003, 0xFFFF, 0x0003, true}, // nothing reaches bits 15-13 (the frame's register number)
        {0x1234, 0x1000, 0, 0x0234, true},      {0x0ABC, 0x0000, 7, 0x0ABC, false}, // mask 0 is refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        CTmpReg t;
        t.words[1] = c.word;
        EXPECT_EQ(t.SetField(1, c.mask, c.value), c.done);
        EXPECT_EQ(t.GetWord(1), c.expected);
    }
    CTmpReg t;
    EXPECT_EQ(t.words[2], 64u);
    t.SetBits(2, 0x40, 0);
    EXPECT_EQ(t.GetWord(2), 0u);
    EXPECT_EQ(t.ClearBits(2, 0x40), 0u); // not set: stays
}
