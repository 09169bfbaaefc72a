// The register views with field controls on simulated chips: the QX9372 and QX9327 on the
// three-wire bus and the QX9345 behind its adapter program. Check boxes, lists and number edits
// change their register at once; a register typed whole keeps the bits no field shows; Update
// Device, Read, Calibrate, Reset and the `.eep` files in each chip's order.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "oldstudio/core/regedit.h"
#include "oldstudio/views/regfieldview.h"
#include "platform/fileio.h"
#include "sim/pport/simadapterimage.h"
#include "sim/pport/simolderchips.h"
#include "tests/oldstudio/studiotest.h"
#include "tests/support/testenv.h"

namespace {

// Drives the register view of three chips through its controls and commands. Slots hold the view's
// values, the controls show them whole or as fields, and the simulated chip records what is sent.
// Tests change a control, compare the slot and the related controls, then compare the frames with
// the chip class's write list.
class RegFieldViewTest : public StudioTest {
protected:
    void StartOn(int device, const char* model)
    {
        chip = vnt::sim::AttachOlderChip(lpt1, vnt::sim::OlderChipModel(model));
        Start(device);
        OpenRegisterView();
    }
    // Loads the adapter program into the flash up front, so Update Device needs no programming
    // dialog. Here chip points to the adapter and not to the part behind it, because the adapter
    // is what receives the register writes.
    void StartOnQX9345()
    {
        vnt::sim::SimQx9345* part = lpt1->AttachQx9345();
        auto* adapter = lpt1->Attach(std::make_unique<vnt::sim::SimQx9345Adapter>(lpt1->Time()));
        adapter->SetChip(part);
        const auto bytes = vnt::sim::SimAdapterImage();
        std::copy(bytes.begin(), bytes.end(), part->flash.begin());
        chip = adapter;
        Start(kQX9345);
        OpenRegisterView();
    }
    // Needs chip to be set and the studio started. Messages and frames are cleared last, so the
    // tests count only what they cause themselves.
    void OpenRegisterView()
    {
        frame()->RouteCommand(ID_VIEW_REGISTER);
        ASSERT_NE(View(), nullptr);
        script.Clear();
        chip->ClearFrames();
    }
    CRegisterFieldView* View() const { return dynamic_cast<CRegisterFieldView*>(frame()->GetActiveView()); }
    // Controls carry their decimal id as object name. A wrong id gives null, which the callers do
    // not check.
    QLineEdit* Edit(int id) const { return View()->findChild<QLineEdit*>(QString::number(id)); }
    QCheckBox* Check(int id) const { return View()->findChild<QCheckBox*>(QString::number(id)); }
    // The argument is a position in the view's table, not a register address: on the QX9372, slot
    // 15 goes out to address 0x11.
    std::uint32_t Slot(int slot) const { return View()->RegisterValues()[static_cast<std::size_t>(slot)]; }
    // A register edit typed and taken over with Enter.
    void Type(int id, const char* text)
    {
        Edit(id)->setText(QString::fromLatin1(text));
        frame()->RouteCommand(ID_RECALCULATE);
    }
    // A number edit typed by the user.
    void Enter(int id, const QString& text)
    {
        QLineEdit* e = Edit(id);
        e->setText(text);
        // setText does not emit textEdited, the signal for typing by the user, so it is sent by
        // hand to make the field change its register at once.
        Q_EMIT e->textEdited(text);
    }
    void Pick(int id, int index)
    {
        auto* c = View()->findChild<QComboBox*>(QString::number(id));
        c->setCurrentIndex(index);
        // Sent by hand for the same reason: setCurrentIndex does not emit activated.
        Q_EMIT c->activated(index);
    }
    void Click(int id) { ClickButton(id); }
    Writes Written() const { return WritesTo(*chip); }
    // Turns the class's write steps into address and value pairs. A step with a negative slot
    // sends its constant, the others send the slot's value at the time of this call, so call it
    // before changing further controls.
    Writes Expected(const RegFieldViewClass& c) const
    {
        Writes w;
        for (const RegStep& s : c.writes)
            w.emplace_back(s.address, s.slot < 0 ? s.constant : Slot(s.slot));
        return w;
    }
    vnt::sim::SimOlderChip* chip = nullptr;
    QTemporaryDir dir;
};

} // namespace

TEST_F(RegFieldViewTest, QX9372FieldsChangeTheirRegisters)
{
    StartOn(kQX9372, "9372");
    EXPECT_EQ(Slot(26), 0x10u); // TEST6
    EXPECT_EQ(Slot(29), 0x04u); // TEST3
    EXPECT_EQ(Slot(28), doc()->m_pRegister->GetRegB(28));

    Type(1251, "00");
    // From 00 the click sets bit 6, giving 40. Typing 41 then works the other way and ticks the
    // boxes of bits 6 and 0.
    Check(1260)->click(); // F_REG
    EXPECT_EQ(Edit(1251)->text(), QStringLiteral("40"));
    Type(1251, "41");
    EXPECT_TRUE(Check(1260)->isChecked());
    EXPECT_TRUE(Check(1265)->isChecked());
    EXPECT_FALSE(Check(1262)->isChecked());

    Enter(1193, QStringLiteral("3"));
    Enter(1194, QStringLiteral("10"));
    // The two fields share a byte: 3 in the high half and 10 in the low half give 0x3A.
    EXPECT_EQ(Slot(11), 0x3Au);
    EXPECT_EQ(Edit(1224)->text(), QStringLiteral("3a"));
    // HIGH 20 is refused: the field keeps 3, so PA_POW never becomes 330.
    Enter(1193, QStringLiteral("20"));
    // The one message is the refusal of 20; the two accepted entries before it raised none.
    EXPECT_EQ(script.Messages().size(), 1);
    EXPECT_EQ(Slot(11), 0x3Au);
    EXPECT_EQ(Edit(1193)->text(), QStringLiteral("3"));

    Type(1223, "03");
    Pick(1199, 9); // VCO
    // The list replaces the high half with 9 and leaves the 3 typed in the low half.
    EXPECT_EQ(Slot(9), 0x93u);

    // MODEM0 bit 7 has no field: typed whole it stays, after Enter and through Update Device.
    Type(1230, "90");
    // 0x90 is bit 7 plus 1 in the field that starts at bit 4, so the field shows 1 while the slot
    // keeps the whole byte.
    EXPECT_EQ(Edit(1197)->text(), QStringLiteral("1"));
    EXPECT_EQ(Slot(15), 0x90u);
    Type(1350, "zz"); // not two hex digits: PRESCALER keeps its value
    EXPECT_EQ(Edit(1350)->text(), QString::fromStdString(HexByteText(Slot(25))));
    Command(ID_UPDATE_DEVICE);
    const Writes w = Written();
    EXPECT_EQ(w, Expected(RegFieldClassQX9372()));
    ASSERT_EQ(w.size(), 25u);
    // Bit 7 reaches the chip although no control shows it.
    EXPECT_EQ(w[15], std::make_pair(0x11u, 0x90u));
    // A field change rebuilds MODEM0 from its fields: bit 7 goes.
    Type(1230, "80");
    Enter(1197, QStringLiteral("1"));
    EXPECT_EQ(Slot(15), 0x10u);
}

TEST_F(RegFieldViewTest, QX9372BoardControlAndFiles)
{
    StartOn(kQX9372, "9372");
    auto* tw = dynamic_cast<vnt::sim::SimThreeWireChip*>(chip);
    Type(1227, "95");
    Click(1215); // Calibrate
    const auto frames = chip->Frames();
    ASSERT_EQ(frames.size(), 3u);
    // Calibration sends the register with bit 7 clear, set and clear again: 0x95 gives 0x15, 0x95,
    // 0x15.
    EXPECT_EQ(Written(), (Writes{{0x0E, 0x15}, {0x0E, 0x95}, {0x0E, 0x15}}));
    // At least 40 ms must pass with bit 7 set before it is cleared again.
    EXPECT_GE(frames[2].timeNs - frames[1].timeNs, 40000000);
    chip->ClearFrames();
    Type(1251, "41");
    Click(1216); // Reset
    // Reset clears bit 0 of the value in the edit and then sends it unchanged, so 0x41 gives 0x40
    // and 0x41.
    EXPECT_EQ(Written(), (Writes{{0x00, 0x40}, {0x00, 0x41}}));

    // Gives every address its own value, so a line read from the wrong register would show: 0x11
    // must read B1 and 0x46 must read E6.
    for (std::size_t a = 0; a < 0x47; ++a)
        tw->registers[a] = static_cast<std::uint8_t>(0xA0 + a);
    Click(1302); // Read
    ASSERT_EQ(script.Messages().size(), 1);
    const QString listing = script.Messages()[0];
    EXPECT_TRUE(listing.startsWith(QStringLiteral("Register values read from QX9372:\n\n00h:\tA0\tMAIN\n01h:\tA1")));
    EXPECT_TRUE(listing.contains(QStringLiteral("\n11h:\tB1\tMODEM0\n13h:\tB3\tFSCTRL\n1Ch:\tBC\tPRESCALER\n")));
    EXPECT_TRUE(listing.endsWith(QStringLiteral("\n46h:\tE6\tTEST0\n")));
    // Two line breaks belong to the heading and 25 to the registers, one each.
    EXPECT_EQ(listing.count(u'\n'), 27);

    const QString path = dir.filePath(QStringLiteral("r.eep"));
    script.AnswerFile(path);
    Command(ID_PRINT_REGISTERS);
    const std::string text = ReadAll(path);
    // A record is two digits, a colon, two digits and CR LF, seven bytes in all.
    ASSERT_EQ(text.size(), 25u * 7);
    EXPECT_EQ(text.substr(17 * 7, 3), "1C:");
    EXPECT_EQ(text.substr(24 * 7, 5), "46:00");
    // Copied before the edits below, which change two slots. The load has to bring back the whole
    // table, not just those two.
    std::vector<std::uint32_t> before(View()->RegisterValues().begin(), View()->RegisterValues().end());
    Type(1251, "00");
    Type(1248, "77");
    script.AnswerFile(path);
    Command(ID_LOAD_REGISTERS);
    EXPECT_EQ(std::vector<std::uint32_t>(View()->RegisterValues().begin(), View()->RegisterValues().end()), before);
    EXPECT_TRUE(Check(1265)->isChecked()); // MAIN 0x41 back, its controls with it
}

TEST_F(RegFieldViewTest, QX9327FieldsOrdersAndFiles)
{
    StartOn(kQX9327, "9327");
    // 0xA1 has bits 7, 5 and 0 set, hence three ticked boxes, while the box for bit 6 stays clear.
    Type(1251, "A1");
    EXPECT_TRUE(Check(1259)->isChecked());
    EXPECT_TRUE(Check(1261)->isChecked());
    EXPECT_TRUE(Check(1265)->isChecked());
    EXPECT_FALSE(Check(1260)->isChecked());
    Type(1228, "00");
    Check(1318)->click(); // PEAKDETECT
    Enter(1195, QStringLiteral("100"));
    // The check box adds 0x80 and the number 100 is 0x64, together 0xE4.
    EXPECT_EQ(Slot(14), 0xE4u);
    Pick(1319, 5); // MLIMIT
    // The list fills the top three bits; the shift leaves the lower five out of the comparison.
    EXPECT_EQ(Slot(15) >> 5, 5u);

    // Leaving an edit takes it over (the fields follow); nothing is written.
    Edit(1231)->setText(QStringLiteral("5C"));
    // setText does not emit editingFinished, so leaving the edit is imitated here. 5C then shows
    // as 5 and 12 in the two half-byte fields.
    Q_EMIT Edit(1231)->editingFinished();
    EXPECT_EQ(Slot(17), 0x5Cu);
    EXPECT_EQ(Edit(1293)->text(), QStringLiteral("5"));
    EXPECT_EQ(Edit(1294)->text(), QStringLiteral("12"));
    EXPECT_TRUE(chip->Frames().empty());

    const QString path = dir.filePath(QStringLiteral("r.eep"));
    script.AnswerFile(path);
    Command(ID_PRINT_REGISTERS);
    const std::string text = ReadAll(path);
    ASSERT_EQ(text.size(), 28u * 7);
    EXPECT_EQ(text.substr(10 * 7, 3), "0A:");
    EXPECT_EQ(text.substr(21 * 7, 3), "40:");
    EXPECT_EQ(text.substr(27 * 7, 3), "46:");
    // The file has 28 records against 29 writes in an update; 0x14 is the one left out.
    EXPECT_EQ(text.find("14:"), std::string::npos);
    script.AnswerFile(path);
    Command(ID_LOAD_REGISTERS);

    // 0x14 goes out with the image's value after a load.
    Command(ID_UPDATE_DEVICE);
    const Writes w = Written();
    ASSERT_EQ(w.size(), 29u);
    EXPECT_EQ(w, Expected(RegFieldClassQX9327()));
    EXPECT_EQ(w[10].first, 0x0Au);
    // Without a place in the file, 0x14 takes its value from the document's register image, and it
    // goes out just before 0x1C.
    EXPECT_EQ(w[20], std::make_pair(0x14u, doc()->m_pRegister->GetRegA(19)));
    EXPECT_EQ(w[21].first, 0x1Cu);

    const auto out = vnt::test::OutputDir() / "oldstudio_qx9327register.png";
    EXPECT_TRUE(frame()->grab().save(QString::fromStdString(out.string())));
}

TEST_F(RegFieldViewTest, QX9345ThroughTheAdapter)
{
    StartOnQX9345();
    EXPECT_EQ(Slot(16), 0u);
    EXPECT_EQ(Slot(32), 4u);
    EXPECT_EQ(Slot(34), 8u);
    EXPECT_EQ(Slot(37), 0u);
    Type(1333, "41");
    Enter(1193, QStringLiteral("8")); // REFDIV
    // 8 shifted left by three is 0x40, so the typed 41 already holds this REFDIV, and bit 0
    // survives the edit.
    EXPECT_EQ(Slot(13), 0x41u);
    Pick(1199, 3); // VCO list
    EXPECT_EQ(Slot(11) >> 4, 3u);
    const std::uint32_t main = Slot(0);
    Check(1206)->click(); // RXTX
    // The comparison flips bit 7 whatever its state at the start, and the second click must
    // restore the register exactly.
    EXPECT_EQ(Slot(0), main ^ 0x80u);
    Check(1206)->click();
    EXPECT_EQ(Slot(0), main);
    Edit(1336)->setText(QStringLiteral("3f"));
    Check(1206)->click(); // a click before Enter shows the old values again: the typed text is gone
    EXPECT_NE(Edit(1336)->text(), QStringLiteral("3f"));
    Check(1206)->click();
    Type(1336, "3f");
    // This view rewrites the typed text in capitals, where the QX9372 view shows small letters.
    EXPECT_EQ(Edit(1336)->text(), QStringLiteral("3F"));
    EXPECT_EQ(Edit(1293)->text(), QStringLiteral("3"));

    Command(ID_UPDATE_DEVICE);
    const Writes w = Written();
    ASSERT_EQ(w.size(), 31u);
    EXPECT_EQ(w, Expected(RegFieldClassQX9345()));
    // Address 0xC8 is written twice: near the start with 0x30, and at the very end with the value
    // of slot 0, after the other registers are in place.
    EXPECT_EQ(w[0], std::make_pair(0xD3u, 0u));
    EXPECT_EQ(w[1], std::make_pair(0xC8u, 0x30u));
    EXPECT_EQ(w.back(), std::make_pair(0xC8u, Slot(0)));

    auto* adapter = dynamic_cast<vnt::sim::SimQx9345Adapter*>(chip);
    // The two bytes differ, so the listing below shows 12 for the high and 34 for the low one and
    // a swap would be noticed.
    adapter->errorCount = 0x1234;
    Click(1349);
    ASSERT_EQ(script.Messages().size(), 1);
    const QString listing = script.Messages()[0];
    EXPECT_TRUE(listing.startsWith(QString::asprintf(
        "Register values read from QX9345:\n\nAdr\tData\tRegister\n\nC8\t%02X\tRFMAIN\nCA\t", Slot(0))));
    EXPECT_TRUE(listing.endsWith(
        QString::asprintf("\nFF\t%02X\tTEST6\n\t%02X\tSIGBER\n\t12\tERRCNTH\n\t34\tERRCNTL\n", Slot(35), Slot(36))));
    // Four line breaks belong to the heading and 31 to the entries, of which the last three are
    // listed without an address.
    EXPECT_EQ(listing.count(u'\n'), 35);

    chip->ClearFrames();
    Click(1216); // HW Reset restarts the adapter program
    // Stops the test here if nothing was sent, since the next line reads the first frame.
    ASSERT_FALSE(chip->Frames().empty());
    EXPECT_EQ(chip->Frames()[0].kind, vnt::sim::SimFrame::AdapterReset);
    chip->ClearFrames();
    Type(1331, "95");
    Click(1215);
    // The same sequence on bit 7 as for the QX9372, at this chip's address 0xE5.
    EXPECT_EQ(Written(), (Writes{{0xE5, 0x15}, {0xE5, 0x95}, {0xE5, 0x15}}));

    const QString path = dir.filePath(QStringLiteral("r.eep"));
    script.AnswerFile(path);
    Command(ID_PRINT_REGISTERS);
    const std::string text = ReadAll(path);
    ASSERT_EQ(text.size(), 29u * 7);
    EXPECT_EQ(text.substr(0, 7), QString::asprintf("C8:%02X\r\n", Slot(0)).toStdString());
    EXPECT_EQ(text.substr(28 * 7, 3), "B4:");
    std::vector<std::uint32_t> before(View()->RegisterValues().begin(), View()->RegisterValues().end());
    Type(1191, "00");
    Type(1250, "11");
    script.AnswerFile(path);
    Command(ID_LOAD_REGISTERS);
    EXPECT_EQ(std::vector<std::uint32_t>(View()->RegisterValues().begin(), View()->RegisterValues().end()), before);

    const auto out = vnt::test::OutputDir() / "oldstudio_qx9345register.png";
    EXPECT_TRUE(frame()->grab().save(QString::fromStdString(out.string())));
}
