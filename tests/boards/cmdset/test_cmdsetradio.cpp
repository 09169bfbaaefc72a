// The radio firmware's commands of the QX7306: their parameter bytes as the chip's firmware took
// them, the data they read back, their limits, and the firmware check.
#include <functional>

#include "tests/boards/cmdset/cmdsetfixture.h"

namespace vnt::test {
namespace {

using Op = std::function<int(CQx7306Chip&)>;

class RadioTest : public CmdSetTest {
protected:
    // The commands tested here need ExecGreset to have accepted the firmware, so the firmware is
    // installed first. What the reset itself sent is dropped, and each test sees just its own
    // commands.
    void SetUp() override
    {
        CmdSetTest::SetUp();
        model->InstallFirmware(0x25250007, 0x1000);
        ASSERT_EQ(chip->ExecGreset(), 1);
        model->ClearFwCommands();
        b.ClearLog();
    }
};

// One call and the single command it must produce. type and params are what the simulated firmware
// took, without the framing around them in the batch.
struct EncodingCase {
    const char* name;
    Op op;
    std::uint8_t type;
    Bytes params;
};

// Small arguments are packed into shared bytes and cut to their width. ExecGDEL(0x06, 0x0ABC)
// keeps 6 & 3 = 2 above the nibble 0xA and sends 2A BC. In ExecGPER, 0x15 loses its top bit and
// becomes 5, so the last byte is 0x80 + (5 << 3) + 0x04 = 0xAC.
TEST_F(RadioTest, CommandsEncodeTheirArguments)
{
    const std::uint32_t dest = 0xA1B2C3D4;
    const std::uint8_t shape[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const std::uint16_t rf[3] = {0x0102, 0x0304, 0x0506};
    // par holds up to three bytes, highest first: with its top bit set all three are sent,
    // otherwise one, so 0x810203 gives 81 02 03 and 0x010203 gives 01. In ExecGtx an omitted mod
    // (-1) also drops the arguments behind it, while ExecGtxtst leaves out the -1 and still sends
    // 0x1234. Default values, such as skew 8 or threshold 128, are not sent.
    const EncodingCase cases[] = {
        {"par of three bytes", [](CQx7306Chip& c) { return c.ExecGnop(0x810203, nullptr); }, 0x37, {0x81, 0x02, 0x03}},
        {"par of one byte", [](CQx7306Chip& c) { return c.ExecGnop(0x010203, nullptr); }, 0x37, {0x01}},
        {"power down", [](CQx7306Chip& c) { return c.ExecGpwrdwn(0xC00000, nullptr); }, 0x34, {0xC0}},
        {"write config, dev and addr, ten of twelve",
         [](CQx7306Chip& c) {
             // Ten is the most that is sent: 11 and 12 are dropped although the count says twelve,
             // and a negative count in the next case sends none. The low bits of par's top byte
             // decide about the rest: bit 0 for dev, bit 1 for addr, so 0x03 sends both and par 0
             // leaves out dev 5.
             return c.ExecGwcfg(0x030000, 5, 0x11223344, nullptr, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
         },
         0x20,
         {0x03, 0x05, 0x11, 0x22, 0x33, 0x44, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"write config, negative count",
         [](CQx7306Chip& c) { return c.ExecGwcfg(0, 5, 0, nullptr, -1, 9); },
         0x20,
         {0x00}},
        {"write config with APLL",
         [](CQx7306Chip& c) { return c.ExecGwcfgApll(0x050000, 7, 0, 0x0102, 0x0304, 0x0506, nullptr); },
         0x20,
         {0x05, 0x07, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}},
        {"IQ with offsets, default skew",
         [](CQx7306Chip& c) { return c.ExecGiq(0x010000, 0x123, 0x456, 8, nullptr); },
         0x36,
         {0x01, 0x01, 0x23, 0x04, 0x56}},
        {"IQ skew only", [](CQx7306Chip& c) { return c.ExecGiq(0, 1, 2, 3, nullptr); }, 0x36, {0x00, 0x03}},
        {"DC", [](CQx7306Chip& c) { return c.ExecGdc(0x010000, 1, 2, nullptr); }, 0x38, {0x01, 0, 1, 0, 2}},
        {"FS with both bits",
         [](CQx7306Chip& c) { return c.ExecGfs(0x030000, 0x2345, 40, nullptr); },
         0x30,
         {0x03, 0x23, 0x45, 40}},
        {"FS with one bit, no freq",
         [](CQx7306Chip& c) { return c.ExecGfs(0x010000, 0x2345, -1, nullptr); },
         0x30,
         {0x01}},
        {"LN default threshold", [](CQx7306Chip& c) { return c.ExecGln(0, 128, nullptr); }, 0x35, {0x00}},
        {"LN threshold", [](CQx7306Chip& c) { return c.ExecGln(0, 90, nullptr); }, 0x35, {0x00, 90}},
        {"TX trim", [](CQx7306Chip& c) { return c.ExecGtxtr(0, 3, 0x44, nullptr); }, 0x3A, {0, 3, 0x44}},
        {"TX trim, no power drops the offset",
         [](CQx7306Chip& c) { return c.ExecGtxtr(0, -1, 0x44, nullptr); },
         0x3A,
         {0}},
        {"RX trim", [](CQx7306Chip& c) { return c.ExecGrxtr(0, 9, nullptr); }, 0x3B, {0, 9}},
        {"end", [](CQx7306Chip& c) { return c.ExecGend(nullptr); }, 0x3D, {}},
        {"TX full",
         [&](CQx7306Chip& c) { return c.ExecGtx(0x020000, 0x2345, 0x0100, 1, 5, &dest, nullptr); },
         0x31,
         {0x02, 0x03, 0x45, 0x01, 0x00, 1, 5, 0xA1, 0xB2, 0xC3, 0xD4}},
        {"TX without mod",
         [&](CQx7306Chip& c) { return c.ExecGtx(0, 0x10, 0x20, -1, 5, &dest, nullptr); },
         0x31,
         {0, 0, 0x10, 0, 0x20}},
        {"RX",
         [](CQx7306Chip& c) { return c.ExecGrx(0, 0x10, 0x40, 2, 1000, nullptr); },
         0x33,
         {0, 0, 0x10, 0, 0x40, 2, 0x03, 0xE8}},
        {"TX PER",
         [](CQx7306Chip& c) { return c.ExecGtxper(0, 0x0102, 0x0304, 5, 6, 0x0708, 9, 10, 0x0B0C0D0E, 15, nullptr); },
         0x32,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0x0B, 0x0C, 0x0D, 0x0E, 15}},
        {"RX PER",
         [](CQx7306Chip& c) { return c.ExecGrxper(0, 0x0102, 3, 4, 0x0506, 7, 0x08090A0B, nullptr); },
         0x39,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0x0A, 0x0B}},
        {"flush", [](CQx7306Chip& c) { return c.ExecGflush(0x400000, nullptr); }, 0x27, {0x40}},
        {"exec", [](CQx7306Chip& c) { return c.ExecGexec(nullptr); }, 0x2A, {}},
        {"TX test", [](CQx7306Chip& c) { return c.ExecGtxtst(0, -1, 0x1234, nullptr); }, 0x14, {0, 0x12, 0x34}},
        {"TX test defaults", [](CQx7306Chip& c) { return c.ExecGtxtst(0, 7, 0x10000, nullptr); }, 0x14, {0, 7}},
        {"interrupt ack", [](CQx7306Chip& c) { return c.ExecGIAK(0x5A); }, 0x22, {0x5A}},
        {"delete", [](CQx7306Chip& c) { return c.ExecGDEL(0x06, 0x0ABC); }, 0x26, {0x2A, 0xBC}},
        {"abort", [](CQx7306Chip& c) { return c.ExecGABORT(); }, 0x28, {}},
        {"PER", [](CQx7306Chip& c) { return c.ExecGPER(0x0102, 0x0304, 1, 0x15, 1); }, 0x13, {1, 2, 3, 4, 0xAC}},
        {"TX packets",
         [](CQx7306Chip& c) { return c.ExecGTXPKT(1, 2, 3, 0x05, 0x0E, 9, 0x0A0B0C0D); },
         0x15,
         {0, 1, 0, 2, 0, 3, 0x5C, 9, 0x0A, 0x0B, 0x0C, 0x0D}},
        {"TX test shape",
         [&](CQx7306Chip& c) { return c.ExecGTXTST(3, shape, 0x0102); },
         0x16,
         {0xC0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0x01, 0x02}},
        {"histogram set-up",
         [](CQx7306Chip& c) { return c.ExecGHIS(1, 1, 1, 0x0102, 0x0304, nullptr); },
         0x17,
         {0x68, 1, 2, 3, 4}},
        {"RF config write",
         [&](CQx7306Chip& c) { return c.ExecGRFCONFWR(6, 4, rf); },
         0x10,
         {6, 4, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model->ClearFwCommands();
        EXPECT_EQ(c.op(*chip), 1);
        ASSERT_EQ(model->FwCommands().size(), 1u);
        EXPECT_EQ(model->FwCommands()[0].type, c.type);
        EXPECT_EQ(model->FwCommands()[0].params, c.params);
    }
}

TEST_F(RadioTest, FirmwareTransactionWaitsForTheChipAndReturnsItsStatus)
{
    std::uint16_t status = 0;
    ASSERT_EQ(chip->ExecGnop(0x810203, &status), 1);
    // The whole transaction travels in one batch. Its tail is the command: 0xF7 has type 0x37 in
    // its low six bits, 0x03 is the parameter count and the three bytes of par follow.
    const std::vector<Bytes> expected = {
        {0x3D, 0x88, 0x13, 0x00, 0x00, 0x41, 0x03, 0x00, 0xF7, 0x03, 0x81, 0x02, 0x03}};
    EXPECT_EQ(Batches(), expected);
    EXPECT_EQ(status & 0x0FFF, 0x000); // clocked before the command ran
    EXPECT_EQ(chip->ExecGSTATUS(&status), 1);
    EXPECT_EQ(status & 0x0FFF, 0x001);
}

TEST_F(RadioTest, ReadCommandsDeliverTheChipsAnswer)
{
    // The answer is ten configuration bytes, then dev, then addr high byte first. Asking for
    // twelve fills only the ten that gio holds, and dev is still taken from the eleventh byte.
    model->SetResponse(0x21, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0x33, 0xA0, 0xB0, 0xC0, 0xD0});
    std::uint8_t gio[10] = {};
    std::uint8_t dev = 0;
    std::uint32_t addr = 0;
    EXPECT_EQ(chip->ExecGrcfg(12, gio, &dev, &addr, nullptr), 1);
    EXPECT_EQ(gio[9], 10);
    EXPECT_EQ(dev, 0x33);
    EXPECT_EQ(addr, 0xA0B0C0D0u);
    EXPECT_EQ(chip->ExecGrcfg(1, nullptr, nullptr, nullptr, nullptr), 0);

    model->SetResponse(0x29, {0x12, 0x34, 5, 6, 7});
    std::uint16_t ctime = 0;
    std::uint8_t last = 0, crd = 0, cmd = 0xEE;
    EXPECT_EQ(chip->ExecGrpt(&ctime, &last, &crd, nullptr, nullptr), 1);
    EXPECT_EQ(ctime, 0x1234);
    EXPECT_EQ(last, 5);
    EXPECT_EQ(crd, 6);
    EXPECT_EQ(cmd, 0xEE);

    model->SetResponse(0x3C, {0x40, 0xFF, 0xF0});
    std::uint8_t rssi = 0;
    std::uint16_t freqErr = 0;
    EXPECT_EQ(chip->ExecGrxest(&rssi, &freqErr, nullptr), 1);
    EXPECT_EQ(rssi, 0x40);
    EXPECT_EQ(freqErr, 0xFFF0);

    model->SetResponse(0x18, {0x01, 0x02, 0x03, 0x04});
    std::uint16_t mac = 0, pcp = 0;
    EXPECT_EQ(chip->ExecGFWREV(&mac, &pcp), 1);
    EXPECT_EQ(mac, 0x0102);
    EXPECT_EQ(pcp, 0x0304);

    model->SetResponse(0x2B, {9, 8, 7, 6, 5});
    std::uint8_t crd5[16] = {};
    int length = 3;
    EXPECT_EQ(chip->ExecGcrdfifo(crd5, &length, nullptr), 1);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(crd5[2], 7);
    length = -1;
    EXPECT_EQ(chip->ExecGcrdfifo(crd5, &length, nullptr), 0);

    std::uint16_t chipId = 0, siRev = 0;
    // 0xEE marks the variable as untouched: the null third pointer keeps the fourth from being
    // filled although it is valid.
    std::uint32_t nvmRev = 0xEE;
    EXPECT_EQ(chip->ExecGchipid(&chipId, &siRev, nullptr, &nvmRev), 1);
    EXPECT_EQ(chipId, 0x7306);
    EXPECT_EQ(siRev, 2);
    EXPECT_EQ(nvmRev, 0xEEu); // outputs stop at the first null
}

TEST_F(RadioTest, MemoryFifoAndRfRegistersRoundTrip)
{
    // 300 bytes need a count larger than one byte can hold, and the pattern wraps at 256, so
    // offset 299 holds 43.
    Bytes data(300);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i);
    int n = 300;
    ASSERT_EQ(chip->ExecGwmem(0x0100, &n, data.data(), nullptr), 1);
    EXPECT_EQ(model->FwMemory(0x0100 + 299), 299 & 0xFF);
    Bytes back(300);
    ASSERT_EQ(chip->ExecGrmem(0x0100, &n, back.data(), nullptr), 1);
    EXPECT_EQ(back, data);

    const std::uint8_t tx[4] = {0xDE, 0xAD, 0xBE, 0xEF};
    ASSERT_EQ(chip->ExecGTXFIFO(4, tx), 1);
    EXPECT_EQ(model->TxFifo(), (Bytes{0xDE, 0xAD, 0xBE, 0xEF}));

    model->SetRxFifo({5, 6, 7});
    std::uint8_t rx[8] = {};
    int count = 8;
    ASSERT_EQ(chip->ExecGRXPEEK(&count, rx), 1);
    EXPECT_EQ(count, 3);
    count = 8;
    ASSERT_EQ(chip->ExecGRXFIFO(&count, rx), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(rx[2], 7);
    count = 8;
    ASSERT_EQ(chip->ExecGRXFIFO(&count, rx), 1);
    EXPECT_EQ(count, 0); // read empties the FIFO, peek does not

    // Both arguments before the data count bytes, size then offset, while rf holds 16-bit words.
    // Writing 8 at offset 2 puts 0x2222 at 4 and 0x3333 at 6, which the 4 bytes read from offset 4
    // return.
    const std::uint16_t rf[4] = {0x1111, 0x2222, 0x3333, 0x4444};
    ASSERT_EQ(chip->ExecGRFCONFWR(8, 2, rf), 1);
    std::uint16_t rfBack[2] = {};
    ASSERT_EQ(chip->ExecGRFCONFRD(4, 4, rfBack), 1);
    EXPECT_EQ(rfBack[0], 0x2222);
    EXPECT_EQ(rfBack[1], 0x3333);

    // The chip answers with 256 values of two bytes, high byte first. For i = 255 the pair is
    // 0x0F, 0xFF, which must come back as 0x0FFF.
    std::vector<std::uint8_t> hist;
    for (int i = 0; i < 256; ++i) {
        hist.push_back(static_cast<std::uint8_t>(i >> 4));
        hist.push_back(static_cast<std::uint8_t>(i));
    }
    model->SetResponse(0x17, hist);
    std::uint16_t histogram[256] = {};
    ASSERT_EQ(chip->ExecGHIS(0, 0, 2, 10, 20, histogram), 1);
    EXPECT_EQ(histogram[255], 0x0FFF);
}

TEST_F(RadioTest, MemoryCommandsCutAtTheEndAndRefuseWhatCannotFit)
{
    const auto path = TracePath();
    chip->SetLogFile(path.c_str());
    Bytes data(4096, 0x5A);
    // The memory ends at 8192, so from 8000 only 192 bytes fit. The count is cut and written back
    // through the pointer instead of the call failing.
    int n = 500;
    ASSERT_EQ(chip->ExecGwmem(8000, &n, data.data(), nullptr), 1);
    EXPECT_EQ(n, 192);
    EXPECT_EQ(model->FwCommands().back().data.size(), 192u);
    // The call line shows the cut count, not 500, so the trimming comes before the logging. It is
    // read with the log still open, so the line has to be in the file by then.
    EXPECT_NE(ReadText(path).find("ExecGwmem(addr=0x1F40, *pNumDataBytes=192,"), std::string::npos);
    chip->SetLogFile(nullptr);
    b.ClearLog();
    n = 4075; // more than one batch carries beside the transaction's other entries
    EXPECT_EQ(chip->ExecGwmem(0, &n, data.data(), nullptr), 0);
    // The largest write that passes. It starts at 0 and stays well inside the memory, so the batch
    // sets this limit.
    n = 4074;
    EXPECT_EQ(chip->ExecGwmem(0, &n, data.data(), nullptr), 1);
    n = 4096;
    EXPECT_EQ(chip->ExecGrmem(0, &n, data.data(), nullptr), 0);
    // 8192 is the first address past the end, so there is nothing to cut the count to and the read
    // is refused.
    n = 1;
    EXPECT_EQ(chip->ExecGrmem(8192, &n, data.data(), nullptr), 0);
    EXPECT_EQ(chip->ExecGrmem(0, nullptr, data.data(), nullptr), 0);
    std::uint16_t rf[40] = {};
    EXPECT_EQ(chip->ExecGRFCONFWR(67, 0, rf), 0);
    EXPECT_EQ(chip->ExecGRFCONFRD(65, 0, rf), 0);
    EXPECT_EQ(chip->ExecGRFSTATUS(17, 0, rf), 0);
    // The second argument has a 12-bit field, which 0x1000 overflows. The three calls below set
    // par bits that ask for values and then pass -1 for the first of them.
    EXPECT_EQ(chip->ExecGDEL(1, 0x1000), 0);
    EXPECT_EQ(chip->ExecGiq(0x010000, -1, 2, 8, nullptr), 0);
    EXPECT_EQ(chip->ExecGfs(0x030000, -1, 2, nullptr), 0);
    EXPECT_EQ(chip->ExecGwcfg(0x010000, -1, 0, nullptr, 0), 0);
    EXPECT_EQ(Batches().size(), 1u); // only the 4074-byte write went out
}

TEST_F(RadioTest, ApllBitChoosesTheConfigurationCommand)
{
    const auto path = TracePath();
    chip->SetLogFile(path.c_str());
    // 0x040000 is the bit that tells the two forms of command 0x20 apart. Each function refuses
    // the other's setting after writing its call line, and adds a Fail line naming the one to use.
    EXPECT_EQ(chip->ExecGwcfg(0x040000, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(chip->ExecGwcfgApll(0, 0, 0, 1, 2, 3, nullptr), 0);
    chip->SetLogFile(nullptr);
    EXPECT_EQ(ReadText(path),
              "ExecGwcfg(par=0x00040000, dev=0, addr=0x00000000, numIoCfgs=0, pStatus=0x00000000)\n"
              "ExecGwcfg() => Fail (APLL_EN parameter bit set, use ExecGwcfgApll() instead)\n"
              "ExecGwcfgApll(par=0x00000000, dev=0, addr=0x00000000, mdrx=0x0001, bdr=0x0002, wdr=0x0003, "
              "pStatus=0x00000000)\n"
              "ExecGwcfgApll() => Fail (APLL_EN parameter bit not set, use ExecGwcfg() instead)\n");
    EXPECT_TRUE(Batches().empty());
}

// Built on CmdSetTest, not RadioTest, whose SetUp would already have had a firmware accepted.
TEST_F(CmdSetTest, FirmwareCommandsFailWithoutFirmware)
{
    model->InstallFirmware(0x12340001, 0x100);
    EXPECT_EQ(chip->ExecGreset(), 0);
    const auto path = TracePath();
    chip->SetLogFile(path.c_str());
    b.ClearLog();
    std::uint16_t st = 0;
    std::uint8_t buf[16] = {};
    int n = 4;
    // Calls of several kinds: plain, with data to write, with data to read, and status only. Each
    // has to stop at the firmware check, before it sends anything.
    const Op ops[] = {
        [&](CQx7306Chip& c) { return c.ExecGnop(0, &st); },
        [&](CQx7306Chip& c) { return c.ExecGwcfg(0, 0, 0, &st, 0); },
        [&](CQx7306Chip& c) { return c.ExecGrcfg(0, nullptr, nullptr, nullptr, &st); },
        [&](CQx7306Chip& c) { return c.ExecGwmem(0, &n, buf, &st); },
        [&](CQx7306Chip& c) { return c.ExecGSTATUS(&st); },
        [&](CQx7306Chip& c) { return c.ExecGtx(0, 0, 0, -1, -1, nullptr, &st); },
        [&](CQx7306Chip& c) { return c.ExecGcrdfifo(buf, nullptr, &st); },
        [&](CQx7306Chip& c) { return c.ExecGchipid(nullptr, nullptr, nullptr, nullptr); },
    };
    for (const auto& op : ops)
        EXPECT_EQ(op(*chip), 0);
    chip->SetLogFile(nullptr);
    EXPECT_TRUE(Batches().empty());
    const auto text = ReadText(path);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8); // each wrote its call line only
    // Null pointers are logged as 0x00000000, and the leading newline pins the match to a whole
    // line, the last of the eight.
    EXPECT_TRUE(text.ends_with("\nExecGchipid(pChipId=0x00000000, pSiRev=0x00000000, pRomRev=0x00000000, "
                               "pNvmRev=0x00000000)\n"));
}

} // namespace
} // namespace vnt::test
