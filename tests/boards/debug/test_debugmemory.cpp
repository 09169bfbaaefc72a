// Memory access through the debug interface against a simulated system-on-chip.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "tests/boards/debug/debugfixture.h"

namespace vnt::test {
namespace {

Bytes Pattern(std::size_t n, std::uint8_t seed)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(seed + i * 7);
    return b;
}

TEST_F(DebugTest, XdataRoundTripInExchangesOf128)
{
    Start();
    const Bytes data = Pattern(300, 3);
    ASSERT_EQ(dbg->WriteXdataMemory(0xE100, 300, data.data(), nullptr), 300);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(soc->Xdata(static_cast<std::uint16_t>(0xE100 + i)), data[static_cast<std::size_t>(i)]);
    sim->ClearLog();
    Bytes back(300);
    ASSERT_EQ(dbg->ReadXdataMemory(0xE100, 300, back.data(), nullptr), 300);
    EXPECT_EQ(back, data);
    EXPECT_EQ(ReplySizes(), (std::vector<std::size_t>{128, 128, 44}));

    // A write long enough to fill a batch goes in several.
    const Bytes big = Pattern(1000, 9);
    sim->ClearLog();
    ASSERT_EQ(dbg->WriteXdataMemory(0xE400, 1000, big.data(), nullptr), 1000);
    EXPECT_GT(Batches().size(), 1u);
    for (const auto& b : Batches())
        EXPECT_LE(b.size(), 4096u);
    Bytes bigBack(1000);
    ASSERT_EQ(dbg->ReadXdataMemory(0xE400, 1000, bigBack.data(), nullptr), 1000);
    EXPECT_EQ(bigBack, big);

    // Count 0 still saves and restores in one exchange.
    sim->ClearLog();
    EXPECT_EQ(dbg->ReadXdataMemory(0xE000, 0, back.data(), nullptr), 0);
    EXPECT_EQ(Batches().size(), 1u);
    EXPECT_EQ(dbg->ReadXdataMemory(0xE000, -1, back.data(), nullptr), 0);
    EXPECT_EQ(dbg->WriteXdataMemory(0xE000, 4, nullptr, nullptr), 0);
}

TEST_F(DebugTest, TheCallerSeesTheCpuRegistersUnchanged)
{
    Start();
    soc->SetSfr(0xE0, 0x77); // A
    soc->SetSfr(0x92, 0x00); // DPS
    soc->SetSfr(0x83, 0x12); // DPH0
    soc->SetSfr(0x82, 0x34); // DPL0
    soc->SetXdata(0xDFDF, 0xA1);
    soc->SetXdata(0xDFE1, 0xA2);
    Bytes image(3);
    ASSERT_EQ(dbg->ReadXdataMemory(0xDFDF, 3, image.data(), nullptr), 3);
    EXPECT_EQ(image, (Bytes{0xA1, 0x77, 0xA2}));
    Bytes dptr(2);
    ASSERT_EQ(dbg->ReadXdataMemory(0xDF82, 2, dptr.data(), nullptr), 2);
    EXPECT_EQ(dptr, (Bytes{0x34, 0x12}));
    EXPECT_EQ(soc->Sfr(0xE0), 0x77);
    EXPECT_EQ(soc->Sfr(0x83), 0x12);
    EXPECT_EQ(soc->Sfr(0x82), 0x34);

    // Writing the image of DPL0 changes DPL0 once the operation has ended.
    const std::uint8_t v = 0x99;
    ASSERT_EQ(dbg->WriteXdataMemory(0xDF82, 1, &v, nullptr), 1);
    EXPECT_EQ(soc->Sfr(0x82), 0x99);
    EXPECT_EQ(soc->Sfr(0xE0), 0x77);

    std::uint8_t acc = 0;
    ASSERT_EQ(dbg->ReadSfrMemory(0xE0, 1, &acc, nullptr, 1), 1);
    EXPECT_EQ(acc, 0x77);
    EXPECT_EQ(soc->Sfr(0xE0), 0x77);
}

TEST_F(DebugTest, ProtectionMapSkipsAddresses)
{
    Start();
    std::vector<std::uint8_t> protection(3 * 0x10000, 0);
    protection[3 * 0xE001] = 0x01; // no read
    protection[3 * 0xE002] = 0x02; // no write
    protection[3 * 0x90] = 0x03;
    for (std::uint16_t a = 0xE000; a < 0xE004; ++a)
        soc->SetXdata(a, 0x50);
    const Bytes data{1, 2, 3, 4};
    ASSERT_EQ(dbg->WriteXdataMemory(0xE000, 4, data.data(), protection.data()), 4);
    EXPECT_EQ(soc->Xdata(0xE002), 0x50);
    EXPECT_EQ(soc->Xdata(0xE003), 4);
    Bytes back(4);
    ASSERT_EQ(dbg->ReadXdataMemory(0xE000, 4, back.data(), protection.data()), 4);
    EXPECT_EQ(back, (Bytes{1, 0, 0x50, 4}));

    soc->SetSfr(0x90, 0x66);
    const std::uint8_t sfrData[2] = {0x11, 0x22};
    ASSERT_EQ(dbg->WriteSfrMemory(0x90, 2, sfrData, protection.data(), 1), 2);
    EXPECT_EQ(soc->Sfr(0x90), 0x66);
    EXPECT_EQ(soc->Sfr(0x91), 0x22);
    std::uint8_t sfrBack[2] = {};
    ASSERT_EQ(dbg->ReadSfrMemory(0x90, 2, sfrBack, protection.data(), 1), 2);
    EXPECT_EQ(sfrBack[0], 0);
    EXPECT_EQ(sfrBack[1], 0x22);
}

TEST_F(DebugTest, IdataAndSfrs)
{
    Start();
    const Bytes data = Pattern(16, 0x40);
    ASSERT_EQ(dbg->WriteIdataMemory(0x30, 16, data.data()), 16);
    EXPECT_EQ(soc->Idata(0x30), data[0]);
    EXPECT_EQ(soc->Idata(0x3F), data[15]);
    Bytes back(16);
    ASSERT_EQ(dbg->ReadIdataMemory(0x30, 16, back.data()), 16);
    EXPECT_EQ(back, data);

    // SFRs by increment, including an increment of 0 (the same register each time).
    const std::uint8_t values[3] = {0xA0, 0xA1, 0xA2};
    ASSERT_EQ(dbg->WriteSfrMemory(0x90, 3, values, nullptr, 2), 3);
    EXPECT_EQ(soc->Sfr(0x90), 0xA0);
    EXPECT_EQ(soc->Sfr(0x94), 0xA2);
    std::uint8_t same[3] = {};
    ASSERT_EQ(dbg->ReadSfrMemory(0x92 + 2, 3, same, nullptr, 0), 3);
    EXPECT_EQ(same[0], 0xA2);
    EXPECT_EQ(same[2], 0xA2);
    EXPECT_EQ(dbg->ReadSfrMemory(0x90, 0, same, nullptr, 1), 0);

    // Lists take and give data by register address.
    std::uint8_t image[256] = {};
    image[0xA0] = 0x5A;
    image[0xB0] = 0xA5;
    const std::uint8_t list[2] = {0xA0, 0xB0};
    ASSERT_EQ(dbg->WriteSfrList(list, 2, image, nullptr), 2);
    EXPECT_EQ(soc->Sfr(0xA0), 0x5A);
    EXPECT_EQ(soc->Sfr(0xB0), 0xA5);
    soc->SetSfr(0xD0, 0x18);
    std::uint8_t readImage[256];
    std::fill(std::begin(readImage), std::end(readImage), 0xEE);
    const std::uint8_t readList[2] = {0xE0, 0xD0};
    ASSERT_EQ(dbg->ReadSfrList(readList, 2, readImage, nullptr), 2);
    EXPECT_EQ(readImage[0xD0], 0x18);
    EXPECT_EQ(readImage[0xE0], soc->Sfr(0xE0));
    EXPECT_EQ(std::count(std::begin(readImage), std::end(readImage), 0xEE), 254);

    // More than 64 list entries: refused before any transfer.
    std::uint8_t many[65];
    std::iota(std::begin(many), std::end(many), 0x80);
    sim->ClearLog();
    EXPECT_EQ(dbg->ReadSfrList(many, 65, readImage, nullptr), 0);
    EXPECT_TRUE(Batches().empty());

    // Scattered XDATA writes.
    const std::uint16_t addresses[3] = {0xE010, 0xE800, 0xDF05};
    const std::uint8_t bytes[3] = {7, 8, 9};
    ASSERT_EQ(dbg->WriteXdataList(addresses, 3, bytes, nullptr), 3);
    EXPECT_EQ(soc->Xdata(0xE010), 7);
    EXPECT_EQ(soc->Xdata(0xE800), 8);
    EXPECT_EQ(soc->Xdata(0xDF05), 9);
}

// The SFR operations and the XDATA list build one batch for the whole request; a request whose
// batch would exceed the 4,096 bytes the board takes in one transfer is refused before sending.
TEST_F(DebugTest, RequestsBeyondOneTransferAreRefusedBeforeSending)
{
    Start();
    const Bytes data(1100, 0x5A);
    std::vector<std::uint16_t> addresses(400);
    for (std::size_t i = 0; i < addresses.size(); ++i)
        addresses[i] = static_cast<std::uint16_t>(0xE000 + i);
    Bytes out(1100);
    struct Case {
        const char* what;
        std::function<int(int)> run; // the operation with a count
        int fits;                    // the largest count whose batch fits (the next is 4,098 or 4,100 bytes)
    };
    const Case cases[] = {
        {"ReadSfrMemory", [&](int n) { return dbg->ReadSfrMemory(0x90, n, out.data(), nullptr, 0); }, 1022},
        {"WriteSfrMemory", [&](int n) { return dbg->WriteSfrMemory(0x90, n, data.data(), nullptr, 0); }, 819},
        {"WriteXdataList", [&](int n) { return dbg->WriteXdataList(addresses.data(), n, data.data(), nullptr); }, 338},
    };
    for (const Case& c : cases) {
        sim->ClearLog();
        EXPECT_EQ(c.run(c.fits), c.fits) << c.what;
        ASSERT_EQ(Batches().size(), 1u) << c.what;
        EXPECT_LE(Batches()[0].size(), 4096u) << c.what;
        sim->ClearLog();
        EXPECT_EQ(c.run(c.fits + 1), 0) << c.what;
        EXPECT_TRUE(Batches().empty()) << c.what;
    }
}

TEST_F(DebugTest, CodeMemoryByBank)
{
    Start(k128K);
    const Bytes low = Pattern(40, 1);
    const Bytes bank2 = Pattern(40, 100);
    std::copy(low.begin(), low.end(), soc->Flash().begin() + 0x1000);
    std::copy(bank2.begin(), bank2.end(), soc->Flash().begin() + 0x10000 + 0x234);
    Bytes back(40);
    ASSERT_EQ(dbg->ReadCodeMemory(0x1000, 0, 40, back.data(), nullptr), 40);
    EXPECT_EQ(back, low);
    // Without code banks the bank argument is not used.
    ASSERT_EQ(dbg->ReadCodeMemory(0x8234, 0x82, 40, back.data(), nullptr), 40);
    EXPECT_NE(back, bank2);
    dbg->SetCodeBankCount(4);
    soc->SetSfr(0xC7, 0x13);
    ASSERT_EQ(dbg->ReadCodeMemory(0x8234, 0x82, 40, back.data(), nullptr), 40);
    EXPECT_EQ(back, bank2);
    // The bank register is put back afterwards.
    EXPECT_EQ(soc->Sfr(0xC7), 0x13);

    // 300 bytes: three exchanges.
    sim->ClearLog();
    Bytes longer(300);
    ASSERT_EQ(dbg->ReadCodeMemory(0x0F00, 0, 300, longer.data(), nullptr), 300);
    EXPECT_EQ(ReplySizes(), (std::vector<std::size_t>{1, 128, 128, 44})); // the bank register read first
    EXPECT_TRUE(std::equal(low.begin(), low.end(), longer.begin() + 0x100));
}

} // namespace
} // namespace vnt::test
