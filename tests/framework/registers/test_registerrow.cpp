/*
 * Drives one register bar through its widgets and checks what reaches the edited-value array, the
 * write signal and the register hook. `Make` patches a table, creates the bar in the fixture's
 * window and runs `Init`, so a test calls it before touching `bar`. Edits change the pending value
 * in `edited` and the other controls; a write needs the button or Enter. Field numbers count the
 * controls of the selected register, so they mean something else after each selection.
 */
#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <strings.h>

#include "framework/controls/elidedcombo.h"
#include "framework/controls/tooltipctrlex.h"
#include "framework/controls/uiclock.h"
#include "framework/registers/registerrow.h"
#include "plugins/reference/core/regtable/regtable.h"
#include "tests/support/cursor.h"

using namespace vnt::regdesc;

namespace {

// Backgrounds of an edit whose text is accepted and of one whose text is refused.
constexpr vnt::COLORREF kWhite = vnt::RGB(255, 255, 255);
constexpr vnt::COLORREF kInvalid = vnt::RGB(160, 0, 0);

// Works in two directions: a value of 0 or more is turned into text, and a negative value asks for
// the number that the text stands for. Text other than "on" gives 0, so this converter has no way
// to refuse input.
int OnOffConverter(int value, char* text)
{
    if (value >= 0) {
        std::strcpy(text, value ? "on" : "off");
        return 0;
    }
    // The edit shows its text upper-cased.
    return strcasecmp(text, "on") == 0 ? 1 : 0;
}

// The reset value 0xA5 of MIXED fills its three fields with different numbers: bits 7 to 4 are
// 1010, which is -6 as a signed field, bits 3 to 1 are 010, which is 2, and bit 0 is 1, shown as
// on.
const REG_DESC_ITEM kKinds[] = {
    Header("MIXED", 0x10, 0xA5, "Mixed register."),
    Field("S", 7, 4, FIELD_SIGNED, 0, "Signed field."),
    Field("U", 3, 1, FIELD_UNSIGNED, 0, "Unsigned field."),
    ConverterField("C", 0, 0, 0, "Converted field.", OnOffConverter),
    EndRegister(),
    Header("WIDE", 0x11, 0x12345678, "Wide register.", 0, REG_TYPE_32BIT),
    Field("ALL", 31, 0, FIELD_HEX, 0, "All bits."),
    EndRegister(),
    EndTable(),
};

// Global because the hook receives no context through which it could find the fixture.
std::vector<std::pair<std::uint32_t, std::uint32_t>> g_hooked;
void Hook(std::uint32_t address, std::uint32_t value)
{
    g_hooked.emplace_back(address, value);
}

// One bar in a window of its own, on the reference table patched for a chip or on a table given.
struct BarFixture : ::testing::Test {
    vnt::ui::ManualClock clock;
    vnt::RegisterTable table{vnt::reference::kRegisterTable};
    std::array<std::uint32_t, 256> edited{};
    std::array<std::uint32_t, 256> read{};
    QWidget window;
    std::unique_ptr<CRegisterRow> bar;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> writes;
    int changes = 0;

    // May run several times in one test. The table starts again from its source, so no patch for
    // an earlier chip remains, but `edited`, `read`, `writes` and `changes` keep their contents.
    void Make(std::uint32_t chip, std::uint32_t address = 0, const REG_DESC_ITEM* source = nullptr)
    {
        table = vnt::RegisterTable(source != nullptr ? source : vnt::reference::kRegisterTable);
        PatchRegisterTableForChip(table.data(), chip);
        window.resize(1000, 80);
        bar = std::make_unique<CRegisterRow>(table.data());
        bar->Create(QString(), QRect(0, 0, 958, CRegisterRow::GetHeight()), &window, -501);
        // Connected before `Init`, so signals sent during set-up are recorded too. Tests that
        // count edits therefore set `changes` to 0 first.
        QObject::connect(bar.get(), &CRegisterRow::WriteRequest,
                         [this](std::uint32_t a, std::uint32_t v) { writes.emplace_back(a, v); });
        QObject::connect(bar.get(), &CRegisterRow::EditedValueChanged, [this](CRegisterRow*) { ++changes; });
        g_hooked.clear();
        bar->Init(address, 0, Hook, nullptr, edited.data(), read.data(), 0);
    }
    // Deletes the bar while everything it is connected to still exists. `writes` is declared after
    // `bar` and would otherwise be destroyed before it.
    void TearDown() override { bar.reset(); }

    // The " (" after the name makes the match exact, so "IOCFG0A" does not find "IOCFG0A2 (0x02)".
    // An unknown name fails the test but returns entry 0, which lets the remaining checks run.
    int EntryOf(const char* name) const
    {
        for (int i = 0; i < bar->GetRegisterCount(); ++i) {
            if (bar->RegisterList()->itemText(i).startsWith(QLatin1String(name) + QLatin1String(" (")))
                return i;
        }
        ADD_FAILURE() << name;
        return 0;
    }
    std::vector<std::string> Labels() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < bar->GetFieldCount(); ++i)
            out.push_back(bar->FieldLabel(i)->text().toStdString());
        return out;
    }
};

} // namespace

TEST_F(BarFixture, InitFillsTheListResetsEditedValuesAndSelectsByAddress)
{
    // A filler that is no reset value shows afterwards which entries `Init` has set and which it
    // left alone.
    edited.fill(0xEEEEEEEE);
    Make(0x7302, 0x02);
    EXPECT_EQ(bar->GetRegisterCount(), 49);
    EXPECT_EQ(bar->RegisterList()->itemText(0), "IOCFG2 (0x00)");
    EXPECT_EQ(bar->RegisterList()->itemText(48), "TEST0 (0x2E)");
    EXPECT_STREQ(bar->GetSelectedHeader()->name, "IOCFG0A2"); // the last header with the address wins
    EXPECT_EQ(bar->ValueEdit()->text(), "3F");
    EXPECT_EQ(bar->WriteButton()->text(), "Write &0");
    EXPECT_EQ(edited[0x00], 0x29u);
    EXPECT_EQ(edited[0x02], 0x3Fu);
    EXPECT_EQ(edited[0x2E], 0x0Bu);
    EXPECT_EQ(edited[0x2F], 0xEEEEEEEEu); // not a register
    EXPECT_EQ(edited[0x34], 0xEEEEEEEEu); // status registers are not offered
    EXPECT_EQ(bar->ReadValueText()->text(), "Read value: 0x - - - -");
    // The bar shows dashes until a refresh takes the value from the array that was passed to
    // `Init`.
    read[0x02] = 0x5A;
    bar->Refresh(false);
    EXPECT_EQ(bar->ReadValueText()->text(), "Read value: 0x5A");
    EXPECT_TRUE(writes.empty());

    // An index outside the 49 entries is moved to the nearest end: 1000 selects 48 and -3 selects
    // 0.
    bar->SelectRegister(1000);
    EXPECT_EQ(bar->GetSelectedRegister(), 48);
    bar->SelectRegister(-3);
    EXPECT_EQ(bar->GetSelectedRegister(), 0);
}

TEST_F(BarFixture, FieldControlsFollowTheRegisterAndTheChip)
{
    // The same register has different fields on the two chips: bit 3 of PKTCTRL0 is offered for
    // 0x7302 alone, and FSCAL2 is one six-bit field there but a single bit and a five-bit field on
    // 0x8214.
    struct Case {
        std::uint32_t chip;
        const char* reg;
        std::vector<std::string> labels;
    } cases[] = {
        {0x7302,
         "PKTCTRL0",
         {"[6] WHITE_DATA", "[5:4] PKT_FORMAT[1:0]", "[3] QX6546_EN", "[2] CRC_EN", "[1:0] LENGTH_CONFIG[1:0]"}},
        {0x8214, "PKTCTRL0", {"[6] WHITE_DATA", "[5:4] PKT_FORMAT[1:0]", "[2] CRC_EN", "[1:0] LENGTH_CONFIG[1:0]"}},
        {0x7302, "FREQ2", {"[5:0] FREQ[21:16]"}},
        {0x7302, "FSCAL2", {"[5:0] FSCAL[5:0]"}},
        {0x8214, "FSCAL2", {"[5] VCO_CORE_H_EN", "[4:0] FSCAL[4:0]"}},
        {0x8214, "FIFOTHR", {"[7] Reserved", "[6] ADC_RETENTION", "[5:4] CLOSE_IN_RX", "[3:0] FIFO_THR"}},
    };
    for (const Case& c : cases) {
        Make(c.chip);
        bar->SelectRegister(EntryOf(c.reg));
        EXPECT_EQ(Labels(), c.labels) << c.reg << " " << std::hex << c.chip;
    }

    Make(0x8214);
    bar->SelectRegister(EntryOf("FSCAL2"));
    // The accessor has to match the kind of control: here the single bit is a button and the
    // number is an edit.
    EXPECT_NE(bar->FieldButton(0), nullptr);
    EXPECT_NE(bar->FieldEdit(1), nullptr);
    bar->SelectRegister(EntryOf("FREQ2"));
    ASSERT_NE(bar->FieldEdit(0), nullptr);
    EXPECT_EQ(bar->FieldEdit(0)->text(), "1E");
    bar->SelectRegister(EntryOf("IOCFG2"));
    ASSERT_NE(bar->FieldOptions(1), nullptr);
    // Six bits give 2^6 = 64 options. The reset value 0x29 is 41 in those bits and 0 in the bits
    // above, hence the two selected options.
    EXPECT_EQ(bar->FieldOptions(1)->count(), 64);
    EXPECT_EQ(bar->FieldOptions(1)->currentText(), "(41) CHIP_RDY");
    EXPECT_EQ(bar->FieldOptions(0)->currentText(), "(0) Non-inverted GDO2");
}

TEST_F(BarFixture, ValueEditTakesAnyHexAndMarksInvalidText)
{
    Make(0x7302);
    bar->SelectRegister(EntryOf("FREQ2"));
    changes = 0;
    // The value edit keeps all nine bits of 0x1FF, while the field takes bits 5 to 0 and shows 3F.
    // Updating that field edit must not count as a second change.
    bar->ValueEdit()->setText("1ff");
    EXPECT_EQ(bar->GetCurrentValue(), 0x1FFu); // no range check
    EXPECT_EQ(edited[0x0D], 0x1FFu);
    EXPECT_EQ(bar->FieldEdit(0)->text(), "3F");
    EXPECT_EQ(changes, 1);

    // Refused text leaves the last good value pending. The write is held back too, since it would
    // send 0x1FF while the edit shows something else.
    bar->ValueEdit()->setText("1G");
    EXPECT_EQ(bar->ValueEdit()->GetBkColor(), kInvalid);
    EXPECT_EQ(bar->GetCurrentValue(), 0x1FFu);
    EXPECT_EQ(edited[0x0D], 0x1FFu);
    bar->WriteButton()->click();
    EXPECT_TRUE(writes.empty()); // an invalid value edit writes nothing

    // Empty text is valid and means 0, so this time the button does write.
    bar->ValueEdit()->setText("");
    EXPECT_EQ(bar->ValueEdit()->GetBkColor(), kWhite);
    EXPECT_EQ(bar->GetCurrentValue(), 0u);
    EXPECT_EQ(bar->FieldEdit(0)->text(), "0");
    bar->WriteButton()->click();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], std::make_pair(0x0Du, 0u));
    // The hook receives the same address and value as the write signal.
    ASSERT_EQ(g_hooked.size(), 1u);
    EXPECT_EQ(g_hooked[0], writes[0]);
}

TEST_F(BarFixture, FieldEditsChangeOnlyTheirBits)
{
    Make(0, 0x10, kKinds);
    // Each text replaces the field's bits in 0xA5 and is cut to the field's width without a range
    // check. "-3" is 1101 in four bits and gives 0xD5, "12" is 1100 and gives 0xC5, and "9" keeps
    // 001 of its 1001 in the three-bit field, giving 0xA3. Empty text counts as 0; a minus sign is
    // accepted once, in front of digits.
    struct Case {
        int field;
        const char* text;
        bool valid;
        std::uint32_t value;
    } cases[] = {
        {0, "-", false, 0xA5},  {0, "-3", true, 0xD5}, {0, "7", true, 0x75},  {0, "12", true, 0xC5},
        {0, "3-", false, 0xA5}, {0, "", true, 0x05},   {0, "-8", true, 0x85}, {0, "--1", false, 0xA5},
        {1, "9", true, 0xA3},   {1, "x", false, 0xA5}, {1, "0", true, 0xA1},  {2, "off", true, 0xA4},
        {2, "on", true, 0xA5},
    };
    for (const Case& c : cases) {
        // Every case starts again from 0xA5, and the assertion stops the test if the array has not
        // followed.
        bar->ShowValue(0xA5);
        bar->ShowFieldValues(0xA5);
        ASSERT_EQ(edited[0x10], 0xA5u);
        changes = 0;
        bar->FieldEdit(c.field)->setText(c.text);
        EXPECT_EQ(bar->GetCurrentValue(), c.value) << c.field << " '" << c.text << "'";
        EXPECT_EQ(edited[0x10], c.value) << c.text;
        EXPECT_EQ(bar->FieldEdit(c.field)->GetBkColor(), c.valid ? kWhite : kInvalid) << c.text;
        // Valid text that leaves the number as it was, such as "on" here, sends no change signal.
        EXPECT_EQ(changes, c.value != 0xA5 ? 1 : 0) << c.text;
        if (c.valid) {
            EXPECT_EQ(bar->ValueEdit()->text().toUInt(nullptr, 16), c.value);
        }
    }
    // These are the texts left by the last case: 0xA5 has bit 0 set, and its upper four bits are
    // 10 - 16 = -6.
    EXPECT_EQ(bar->FieldEdit(2)->text(), "ON");
    EXPECT_EQ(bar->FieldEdit(0)->text(), "-6");

    // A field over all 32 bits.
    bar->SelectRegister(1);
    EXPECT_EQ(bar->ValueEdit()->text(), "12345678");
    // Full width is a case of its own, because shifting a 32-bit one by 32 to build the mask is
    // undefined in C++.
    bar->FieldEdit(0)->setText("FFFFFFFF");
    EXPECT_EQ(edited[0x11], 0xFFFFFFFFu);
    EXPECT_EQ(bar->ValueEdit()->text(), "FFFFFFFF");
    bar->ValueEdit()->setText("123456789"); // past 32 bits stops at the largest value
    EXPECT_EQ(bar->GetCurrentValue(), 0xFFFFFFFFu);
}

TEST_F(BarFixture, ButtonsAndOptionListsSetTheirField)
{
    Make(0x7302);
    bar->SelectRegister(EntryOf("PKTCTRL1")); // reset 0x04: PQT, CRC_AUTOFLUSH, APPEND_STATUS, ADR_CHK
    CRegisterRowButton* autoflush = bar->FieldButton(1);
    ASSERT_NE(autoflush, nullptr);
    // In 0x04 just bit 2 is set, so APPEND_STATUS shows 1 and CRC_AUTOFLUSH shows 0. A click flips
    // bit 3, giving 0x0C, and the next click gives 0x04 again.
    EXPECT_EQ(autoflush->text(), "0");
    EXPECT_EQ(bar->FieldButton(2)->text(), "1");
    changes = 0;
    autoflush->click();
    EXPECT_EQ(bar->GetCurrentValue(), 0x0Cu);
    EXPECT_EQ(edited[0x07], 0x0Cu);
    EXPECT_EQ(autoflush->text(), "1");
    EXPECT_EQ(bar->ValueEdit()->text(), "0C");
    EXPECT_EQ(changes, 1);
    autoflush->click();
    EXPECT_EQ(edited[0x07], 0x04u);

    CRegisterRowCombo* adrChk = bar->FieldOptions(3);
    ASSERT_NE(adrChk, nullptr);
    adrChk->setCurrentIndex(3);
    // Qt sends `activated` for a choice made by the user and not for `setCurrentIndex`, so the
    // test sends it. ADR_CHK = 3 then turns 0x04 into 0x07.
    Q_EMIT adrChk->activated(3);
    EXPECT_EQ(edited[0x07], 0x07u);
    EXPECT_EQ(bar->FieldEdit(0)->text(), "0"); // PQT untouched
    EXPECT_TRUE(writes.empty());
}

TEST_F(BarFixture, EscRestoresTheResetValueWithoutWriteAndEnterWritesOnce)
{
    Make(0x7302, 0x06); // PKTLEN, reset 0xFF
    bar->ValueEdit()->setText("12");
    EXPECT_EQ(edited[0x06], 0x12u);
    // Esc goes back to the table's reset value, and neither the write signal nor the hook sees it.
    QTest::keyClick(bar->ValueEdit(), Qt::Key_Escape);
    EXPECT_EQ(bar->ValueEdit()->text(), "FF");
    EXPECT_EQ(edited[0x06], 0xFFu);
    EXPECT_EQ(bar->FieldEdit(0)->text(), "255");
    EXPECT_TRUE(writes.empty());
    EXPECT_TRUE(g_hooked.empty());

    // This field is decimal while the value edit is hexadecimal: 18 is written as 0x12.
    bar->FieldEdit(0)->setText("18");
    QTest::keyClick(bar->FieldEdit(0), Qt::Key_Return);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], std::make_pair(0x06u, 0x12u));
    EXPECT_EQ(g_hooked.size(), 1u);

    // Offline (a test is running): neither the button nor Enter writes.
    bar->SetOnline(false);
    EXPECT_FALSE(bar->WriteButton()->isEnabled());
    // Enter is tried apart from the button because a disabled button ignores `click()` by itself,
    // whereas the key arrives at the edit, which stays enabled for editing.
    QTest::keyClick(bar->ValueEdit(), Qt::Key_Return);
    bar->WriteButton()->click();
    EXPECT_EQ(writes.size(), 1u);
}

TEST_F(BarFixture, CtrlArrowsScrollTheFieldsAndMoveTheFocus)
{
    Make(0x7302);
    window.show();
    bar->SelectRegister(EntryOf("PKTCTRL0")); // five fields, four fit
    // Five fields less the four that fit leave one scroll step.
    EXPECT_EQ(bar->FieldScrollBar()->maximum(), 1);
    EXPECT_FALSE(bar->FieldButton(4 - 2)->isHidden());
    EXPECT_TRUE(bar->FieldOptions(4)->isHidden());

    // Field 3 is the last one in view. The bar has to scroll before it moves the focus, as Qt
    // gives no focus to a hidden widget.
    QWidget* last = bar->FieldOptions(3);
    last->setFocus();
    QTest::keyClick(last, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(bar->GetFirstVisibleField(), 1);
    EXPECT_EQ(window.focusWidget(), bar->FieldOptions(4));
    EXPECT_TRUE(bar->FieldLabel(0)->isHidden());
    EXPECT_FALSE(bar->FieldOptions(4)->isHidden());
    EXPECT_EQ(bar->FieldOptions(3)->currentIndex(), 1); // the key changed no selection

    // At the last field the key does nothing: the focus does not wrap round to field 0.
    QTest::keyClick(bar->FieldOptions(4), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(bar->GetFirstVisibleField(), 1);
    EXPECT_EQ(window.focusWidget(), bar->FieldOptions(4));

    // Going left scrolls back one step although field 3 is already in view among fields 1 to 4.
    QTest::keyClick(bar->FieldOptions(4), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(bar->GetFirstVisibleField(), 0);
    EXPECT_EQ(window.focusWidget(), bar->FieldOptions(3));
}

TEST_F(BarFixture, TooltipsShowHelpAndStayAwayFromADismissedControl)
{
    Make(0x7302);
    window.show();
    bar->SelectRegister(EntryOf("PKTCTRL0"));
    auto moveOver = [this](QWidget* w) { vnt::test::MoveCursorOver(w, clock); };
    CToolTipCtrlEx* tip = bar->ToolTip();
    moveOver(bar->ValueEdit());
    EXPECT_EQ(tip->GetCurrentTool(), bar->ValueEdit());
    EXPECT_EQ(tip->GetText(), "Packet automation control.");
    // Time passes through the manual clock alone, so the tip's delay is over without any waiting.
    clock.Advance(750);
    EXPECT_TRUE(tip->isVisible());

    // A key press hides the tip and marks its control as dismissed. Pointing at that control again
    // starts no timer, but another control shows its tip as usual.
    QTest::keyClick(bar->ValueEdit(), Qt::Key_A);
    EXPECT_FALSE(tip->isVisible());
    EXPECT_EQ(tip->GetDismissedTool(), bar->ValueEdit());
    moveOver(bar->ValueEdit());
    EXPECT_FALSE(tip->IsTimerActive());

    moveOver(bar->WriteButton());
    EXPECT_TRUE(tip->GetText().startsWith("Hit [Enter] or push this button"));
    // The field's column is narrower than this option: the tip gives the option whole, then the help.
    moveOver(bar->FieldOptions(1));
    EXPECT_EQ(tip->GetText(), bar->FieldOptions(1)->currentText() + QStringLiteral("\n\nFormat of RX and TX data."));
    // Confirms that the list really shows a shortened text; otherwise the check above would not
    // cover the cut-off case.
    EXPECT_NE(vnt::ui::ShownComboText(*bar->FieldOptions(1)), bar->FieldOptions(1)->currentText());
    moveOver(bar->FieldLabel(1));
    EXPECT_FALSE(tip->IsTimerActive()); // labels have no tip
}
