// The four-wire register views on simulated chips: start values, the FILTER mask, Update Device
// and the Update buttons, Reset and Calibrate, Read and Diagnose listings against the chip's
// registers, `.eep` files, and the image-rejection search finding a planted minimum as a job.
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "oldstudio/core/regedit.h"
#include "oldstudio/views/fourwireregview.h"
#include "platform/fileio.h"
#include "sim/pport/simolderchips.h"
#include "tests/oldstudio/studiotest.h"
#include "tests/support/testenv.h"

namespace {

class FourWireRegViewTest : public StudioTest {
protected:
    void StartOn(int device, const char* model)
    {
        chip =
            dynamic_cast<vnt::sim::SimFourWireChip*>(vnt::sim::AttachOlderChip(lpt1, vnt::sim::OlderChipModel(model)));
        ASSERT_NE(chip, nullptr);
        Start(device);
        frame()->RouteCommand(ID_VIEW_REGISTER);
        ASSERT_NE(View(), nullptr);
        script.Clear();
        chip->ClearFrames();
    }
    CFourWireRegisterView* View() const { return dynamic_cast<CFourWireRegisterView*>(frame()->GetActiveView()); }
    QLineEdit* Edit(int id) const { return View()->findChild<QLineEdit*>(QString::number(id)); }
    void Click(int id) { ClickButton(id); }
    Writes Written() const { return WritesTo(*chip); }
    std::vector<std::uint32_t> Slots() const
    {
        const auto v = View()->RegisterValues();
        return {v.begin(), v.end()};
    }
    vnt::sim::SimFourWireChip* chip = nullptr;
    QTemporaryDir dir;
};

} // namespace

TEST_F(FourWireRegViewTest, StartValuesEditsAndUpdateDevice)
{
    StartOn(kQX9361, "9361");
    EXPECT_TRUE(script.Messages().isEmpty());
    const CRegister& image = *doc()->m_pRegister;
    const std::vector<std::uint32_t> test{0x4D, 0x10, 0x06, 0x00, 0x40, 0x00, 0x00};
    std::vector<std::uint32_t> expect;
    for (int a = 0; a <= 0x20; ++a)
        expect.push_back(image.GetRegC(a));
    expect.insert(expect.end(), test.begin(), test.end());
    EXPECT_EQ(Slots(), expect);
    EXPECT_EQ(Edit(1191)->text(), QStringLiteral("4d")); // TEST1

    // FILTER 3F loses bits 4 and 3 on the wideband receiver; a bad entry keeps its slot.
    Edit(1207)->setText(QStringLiteral("3F"));
    Edit(1389)->setText(QStringLiteral("x"));
    frame()->RouteCommand(ID_RECALCULATE);
    EXPECT_EQ(Slots()[0x10], 0x27u);
    EXPECT_EQ(Edit(1207)->text(), QStringLiteral("27"));
    EXPECT_EQ(Slots()[0], expect[0]);
    EXPECT_EQ(Edit(1389)->text().size(), 2);
    EXPECT_TRUE(chip->Frames().empty()); // Enter writes nothing

    Edit(1250)->setText(QStringLiteral("5a")); // TEST7, taken with Update Device
    Command(ID_UPDATE_DEVICE);
    expect = Slots();
    EXPECT_EQ(expect[0x27], 0x5Au);
    Writes all;
    for (std::uint32_t a = 0; a < 40; ++a)
        all.emplace_back(a, expect[a]);
    EXPECT_EQ(Written(), all);

    chip->ClearFrames();
    Edit(1202)->setText(QStringLiteral("C1"));
    Click(1190); // CLOCK_B
    Click(1257); // TEST7
    EXPECT_EQ(Written(), (Writes{{0x0B, 0xC1}, {0x27, 0x5A}}));
}

TEST_F(FourWireRegViewTest, ReceiverKeepsFilterAndTransmitterWritesItsSlots)
{
    StartOn(kQX9356, "9356");
    Edit(1207)->setText(QStringLiteral("3F"));
    frame()->RouteCommand(ID_RECALCULATE);
    EXPECT_EQ(Slots()[0x10], 0x3Fu);
    frame()->RouteCommand(ID_VIEW_NORMAL);
    app->SelectDevice(kQX9383);
    chip->ClearFrames();
    frame()->RouteCommand(ID_VIEW_REGISTER);
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->findChild<QPushButton*>(QStringLiteral("1409")), nullptr); // no Calibrate IR
    const auto slots = Slots();
    ASSERT_EQ(slots.size(), 41u);
    EXPECT_EQ(slots[0x26], 0x15u);
    EXPECT_EQ(slots[0x27], 0u);
    EXPECT_EQ(slots[0x28], 0u);
    Command(ID_UPDATE_DEVICE);
    const Writes w = Written();
    ASSERT_EQ(w.size(), 41u);
    EXPECT_EQ(w.back(), std::make_pair(0x28u, 0u));
}

TEST_F(FourWireRegViewTest, ResetCalibrateReadAndDiagnose)
{
    StartOn(kQX9356, "9356");
    Edit(1389)->setText(QStringLiteral("E3"));
    Edit(1218)->setText(QStringLiteral("05"));
    chip->registers[0] = 0x2C; // what Calibrate reads back from MAIN
    Click(1390);
    EXPECT_EQ(Written(), (Writes{{0x00, 0xE2}, {0x00, 0xE3}}));
    chip->ClearFrames();
    chip->registers[0] = 0x2C;
    Click(1391);
    // MAIN read, bit 5 cleared and bit 4 set; CALIBRATE with its start bit; MAIN read, both cleared.
    EXPECT_EQ(Written(), (Writes{{0x00, 0x1C}, {0x1B, 0x85}, {0x00, 0x0C}}));

    for (int a = 0; a < 0x28; ++a)
        chip->registers[static_cast<std::size_t>(a)] = static_cast<std::uint8_t>(0x90 + a);
    for (int a = 0x40; a < 0x4C; ++a)
        chip->registers[static_cast<std::size_t>(a)] = static_cast<std::uint8_t>(a - 0x30);
    std::vector<std::uint32_t> values(40);
    for (std::size_t a = 0; a < 40; ++a)
        values[a] = chip->registers[a];
    std::array<std::uint32_t, kFourWireStatusCount> status{};
    for (std::size_t i = 0; i < status.size(); ++i)
        status[i] = chip->registers[0x40 + i];
    const auto before = Slots();
    script.Clear();
    Click(1395);
    Click(1393);
    ASSERT_EQ(script.Messages().size(), 2);
    const auto& reg = FourWireRegisterClass(FourWireChip::QX9356);
    EXPECT_EQ(script.Messages()[0].toStdString(), ReadListing(reg, values));
    EXPECT_EQ(script.Messages()[1].toStdString(), DiagnoseListing(reg, status));
    EXPECT_TRUE(script.Messages()[0].endsWith(QStringLiteral("\n27\tB7\tTEST7")));
    EXPECT_EQ(Slots(), before); // reading changes no slot
}

TEST_F(FourWireRegViewTest, FilesSavedAndLoadedByPosition)
{
    StartOn(kQX9356, "9356");
    Edit(1201)->setText(QStringLiteral("1F"));
    frame()->RouteCommand(ID_RECALCULATE);
    const auto before = Slots();
    const QString path = dir.filePath(QStringLiteral("r.eep"));
    script.AnswerFile(path);
    Command(ID_PRINT_REGISTERS);
    const std::string text = ReadAll(path);
    ASSERT_EQ(text.size(), 40u * 7);
    EXPECT_EQ(text.substr(0x0A * 7, 7), "0A:1F\r\n");

    // Wrong address fields still load in record order; nothing reaches the chip.
    std::string changed = text;
    changed.replace(0x0A * 7, 5, "77:2e");
    ASSERT_TRUE(vnt::io::WriteFileAtomic(path.toStdString(), changed));
    script.AnswerFile(path);
    Command(ID_LOAD_REGISTERS);
    auto expect = before;
    expect[0x0A] = 0x2E;
    EXPECT_EQ(Slots(), expect);
    EXPECT_EQ(Edit(1201)->text(), QStringLiteral("2e"));
    EXPECT_TRUE(chip->Frames().empty());

    // A file short of its last record is refused with a message and changes nothing.
    ASSERT_TRUE(vnt::io::WriteFileAtomic(path.toStdString(), text.substr(0, 40 * 7 - 2)));
    script.Clear();
    script.AnswerFile(path);
    Command(ID_LOAD_REGISTERS);
    EXPECT_EQ(script.Messages().size(), 1);
    EXPECT_EQ(Slots(), expect);
}

TEST_F(FourWireRegViewTest, CalibrateIrFindsThePlantedMinimumAsAJob)
{
    StartOn(kQX9361, "9361");
    chip->imageTone = {true, -25, -35, 20};

    // Cancel at the first box: no chip access.
    script.AnswerMessage(vnt::ui::IDCANCEL);
    Click(1409);
    EXPECT_TRUE(chip->Frames().empty());
    EXPECT_EQ(script.Messages().size(), 1);

    script.Clear();
    const std::int64_t t0 = backend->VirtualTime().Now();
    View()->findChild<QPushButton*>(QStringLiteral("1409"))->click();
    EXPECT_FALSE(frame()->isEnabled()); // the window is disabled while the search runs
    for (int i = 0; i < 4; ++i)
        clock.Advance(500); // status ticks during the job send no frame
    ASSERT_TRUE(WaitFor([] { return !PortJobRunning(); }));
    EXPECT_TRUE(frame()->isEnabled());
    EXPECT_GE(backend->VirtualTime().Now() - t0, 1400000000); // seventy measurements of 20 ms

    const auto frames = chip->Frames();
    ASSERT_EQ(frames.size(), 7u * (2 + 10 * 11) + 2);
    for (const auto& f : frames)
        EXPECT_TRUE(f.kind == vnt::sim::SimFrame::Write ? f.address == 0x1E || f.address == 0x1F : f.address == 0x42);
    EXPECT_EQ(frames[0].address, 0x1Fu);
    EXPECT_EQ(frames[1].value, 0x7Fu);
    EXPECT_EQ(chip->registers[0x1E], 0xE7u); // -25
    EXPECT_EQ(chip->registers[0x1F], 0xDDu); // -35
    EXPECT_EQ(Slots()[0x1E], 0xE7u);
    EXPECT_EQ(Edit(1222)->text(), QStringLiteral("dd"));
    ASSERT_EQ(script.Messages().size(), 2);
    EXPECT_EQ(script.Messages()[1], QStringLiteral("Maximum image rejection when:\n\n PHASE_COMP\t= -25 = E7 (hex)\n "
                                                   "GAIN_COM\t= -35 = DD (hex)"));

    const auto out = vnt::test::OutputDir() / "oldstudio_fourwireregister.png";
    EXPECT_TRUE(frame()->grab().save(QString::fromStdString(out.string())));
}
