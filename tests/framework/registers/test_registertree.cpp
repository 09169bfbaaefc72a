/*
 * Checks the register tree from single item texts up to mouse movement. `Fill` makes a top-level
 * item for each register that is not hidden, with its visible fields as children, and
 * `UpdateValues` then sets the texts from an array indexed by register address. Several items can
 * share an address and so show the same value. A label given to `Fill` receives the help of the
 * current item or of the one under the cursor.
 */
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "framework/registers/registertree.h"
#include "plugins/reference/core/regtable/regtable.h"
#include "tests/support/testenv.h"

using namespace vnt::regdesc;

namespace {

// A value of 0 or more is formatted, with the length limited to the converter buffer; a negative
// one asks for the number in the text.
int LevelConverter(int value, char* text)
{
    if (value >= 0) {
        std::snprintf(text, REG_CONVERTER_TEXT_SIZE, "level %d", value);
        return 0;
    }
    return std::atoi(text);
}

vnt::RegisterTable Patched(std::uint32_t chip)
{
    vnt::RegisterTable t(vnt::reference::kRegisterTable);
    PatchRegisterTableForChip(t.data(), chip);
    return t;
}

// The " [" closes the name, so a register whose name merely starts with `prefix` is not taken. The
// first match wins, and null means there is none.
QTreeWidgetItem* ItemNamed(QTreeWidget& tree, const QString& prefix)
{
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        if (tree.topLevelItem(i)->text(0).startsWith(prefix + " ["))
            return tree.topLevelItem(i);
    }
    return nullptr;
}

std::array<std::uint32_t, 256> ResetValues(const REG_DESC_ITEM* table)
{
    std::array<std::uint32_t, 256> v{};
    // The counter is wider than the address it is cast to: an 8-bit one would wrap from 255 to 0
    // and the loop would not end.
    for (int a = 0; a < 256; ++a)
        v[a] = GetResetValue(table, static_cast<std::uint8_t>(a));
    return v;
}

} // namespace

TEST(RegisterTreeText, ItemTextsByDisplayKind)
{
    // Hex digits follow the field's width: three bits give one digit, six give two and 32 give
    // eight. The upper half of 0xA0 is 10 unsigned and 10 - 16 = -6 signed. A field without its
    // converter or option text keeps its label with nothing after it, while a hidden field has no
    // text at all.
    struct Case {
        REG_DESC_ITEM field;
        std::uint32_t reg;
        const char* text;
    } cases[] = {
        {Field("NONE", 3, 3, FIELD_NONE, 0, ""), 0xFF, "[3] NONE: "},
        {Field("BIT", 3, 3, FIELD_BUTTON, 0, ""), 0x08, "[3] BIT: 1"},
        {Field("H8", 7, 0, FIELD_HEX, 0, ""), 0x0A, "[7:0] H8: 0x0A"},
        {Field("H6", 5, 0, FIELD_HEX, 0, ""), 0x3F, "[5:0] H6: 0x3F"},
        {Field("H3", 7, 5, FIELD_HEX, 0, ""), 0xE0, "[7:5] H3: 0x7"},
        {Field("H32", 31, 0, FIELD_HEX, 0, ""), 0x1234, "[31:0] H32: 0x00001234"},
        {Field("S", 7, 4, FIELD_SIGNED, 0, ""), 0xA0, "[7:4] S: -6"},
        {Field("U", 7, 4, FIELD_UNSIGNED, 0, ""), 0xA0, "[7:4] U: 10"},
        {vnt::regdesc::ConverterField("C", 2, 0, 0, "", LevelConverter), 0x05, "[2:0] C: level 5"},
        {vnt::regdesc::ConverterField("NC", 2, 0, 0, "", nullptr), 0x05, "[2:0] NC: "},
        {Field("O", 0, 0, FIELD_OPTIONS, 0, "", "(0) Off\n(1) On\n"), 0x01, "[0] O: (1) On"},
        {Field("NO", 0, 0, FIELD_OPTIONS, 0, ""), 0x01, "[0] NO: "},
        {Field("HID", 0, 0, FIELD_HIDDEN, 1, ""), 0x01, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FieldItemText(c.field, c.reg), c.text) << c.field.name;

    // The last argument is the least number of address digits, so 0x04 with 1 prints as 0x4. The
    // digits of the value follow the register type instead: two, four or eight.
    EXPECT_EQ(RegisterItemText(Header("IOCFG2", 0x00, 0x29, ""), 0x29, 2), "IOCFG2 [0x00]: 0x29");
    EXPECT_EQ(RegisterItemText(Header("W", 0x1A0, 0, "", 0, REG_TYPE_16BIT), 0xBEEF, 3), "W [0x1A0]: 0xBEEF");
    EXPECT_EQ(RegisterItemText(Header("L", 0x04, 0, "", 0, REG_TYPE_32BIT), 0x12, 1), "L [0x4]: 0x00000012");
}

TEST(RegisterTree, FillsEveryRegisterWithItsFields)
{
    const vnt::RegisterTable t7302 = Patched(0x7302);
    CRegisterTree tree;
    tree.Fill(t7302.data(), nullptr, 0);
    ASSERT_EQ(tree.topLevelItemCount(), 61);
    // `Fill` takes no values, so items show 0 until the first update, even where the reset value
    // is 0x29.
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "IOCFG2 [0x00]: 0x00");
    const auto reset = ResetValues(t7302.data());
    tree.UpdateValues(reset.data());
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "IOCFG2 [0x00]: 0x29");
    // The low six bits of 0x29 are 41, which picks the option text.
    EXPECT_EQ(tree.topLevelItem(0)->child(2)->text(0), "[5:0] GDO2_CFG[5:0]: (41) CHIP_RDY");
    // The three views of 0x02 show the one value.
    EXPECT_EQ(tree.topLevelItem(2)->text(0), "IOCFG0D [0x02]: 0x3F");
    EXPECT_EQ(tree.topLevelItem(3)->text(0), "IOCFG0A1 [0x02]: 0x3F");
    EXPECT_EQ(tree.topLevelItem(4)->text(0), "IOCFG0A2 [0x02]: 0x3F");
    // Status registers and read-only fields are shown.
    QTreeWidgetItem* marc = ItemNamed(tree, "MARCSTATE");
    ASSERT_NE(marc, nullptr);
    std::array<std::uint32_t, 256> values = reset;
    values[0x35] = 0x01;
    tree.UpdateValues(values.data());
    EXPECT_EQ(marc->child(1)->text(0), "[4:0] MARC_STATE[4:0]: ( 1) IDLE / IDLE");
    // The hidden placeholder of FSCAL2 makes no item on this chip.
    QTreeWidgetItem* fscal2 = ItemNamed(tree, "FSCAL2");
    ASSERT_EQ(fscal2->childCount(), 2);
    EXPECT_EQ(fscal2->child(1)->text(0), "[5:0] FSCAL[5:0]: 10");

    const vnt::RegisterTable t8214 = Patched(0x8214);
    CRegisterTree other;
    other.Fill(t8214.data(), nullptr, 0);
    // 0x2A is 10 1010 in binary: bit 5 is 1 and the low five bits are 10. With the six-bit field
    // of the other chip it would read 42.
    values[0x24] = 0x2A;
    other.UpdateValues(values.data());
    QTreeWidgetItem* fscal2b = ItemNamed(other, "FSCAL2");
    ASSERT_EQ(fscal2b->childCount(), 3);
    EXPECT_EQ(fscal2b->child(1)->text(0), "[5] VCO_CORE_H_EN: 1");
    EXPECT_EQ(fscal2b->child(2)->text(0), "[4:0] FSCAL[4:0]: 10");
}

TEST(RegisterTree, HiddenRegistersAreLeftOut)
{
    // BARE has neither fields nor an end row, so the next header has to close it, and LAST is
    // closed by the end of the table. Field B must vanish together with HIDDEN and not be added to
    // SHOWN.
    const REG_DESC_ITEM rows[] = {
        Header("SHOWN", 0x00, 0, "Shown."),
        Field("A", 7, 0, FIELD_UNSIGNED, 0, "A."),
        EndRegister(),
        Header("HIDDEN", 0x01, 0, "Hidden.", 0, REG_TYPE_8BIT, FIELD_HIDDEN),
        Field("B", 7, 0, FIELD_UNSIGNED, 0, "B."),
        EndRegister(),
        Header("BARE", 0x02, 0, "No fields."),
        Header("LAST", 0x03, 0, "Last."),
        Field("C", 7, 0, FIELD_UNSIGNED, 0, "C."),
        EndTable(),
    };
    CRegisterTree tree;
    tree.Fill(rows, nullptr, 0);
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 1);
    // With addresses up to 0x03 one hex digit is used; in the larger reference table the same
    // address prints as 0x02.
    EXPECT_EQ(tree.topLevelItem(1)->text(0), "BARE [0x2]: 0x00");
    EXPECT_EQ(tree.topLevelItem(1)->childCount(), 0);
    EXPECT_EQ(tree.topLevelItem(2)->childCount(), 1);
}

TEST(RegisterTree, UpdatingChangesOnlyTextsThatDiffer)
{
    const vnt::RegisterTable t = Patched(0x7302);
    CRegisterTree tree;
    tree.Fill(t.data(), nullptr, 0);
    auto values = ResetValues(t.data());
    tree.UpdateValues(values.data());
    // The spy starts after the first update, which would otherwise be counted with its many
    // changed texts.
    QSignalSpy changed(&tree, &QTreeWidget::itemChanged);
    tree.UpdateValues(values.data());
    EXPECT_EQ(changed.count(), 0);

    values[0x07] = 0x0C; // PKTCTRL1: CRC_AUTOFLUSH set
    tree.UpdateValues(values.data());
    EXPECT_EQ(changed.count(), 2); // the register and that one field
}

TEST(RegisterTree, HelpFollowsSelectionAndCursor)
{
    const vnt::RegisterTable t = Patched(0x7302);
    QLabel help;
    CRegisterTree tree;
    tree.resize(400, 600);
    tree.Fill(t.data(), &help, 0);
    tree.show();
    QTreeWidgetItem* pkt = ItemNamed(tree, "PKTCTRL0");
    tree.setCurrentItem(pkt);
    EXPECT_EQ(help.text(), "Packet automation control.");
    tree.setCurrentItem(pkt->child(3));
    EXPECT_EQ(help.text(), "Enable 6546 support. Use same CRC implementation as QX6546");

    const QRect first = tree.visualItemRect(tree.topLevelItem(0));
    auto moveTo = [&tree](QPoint p) {
        // Item views receive mouse events on their viewport, so the positions are viewport
        // coordinates like those of `visualItemRect`.
        QMouseEvent over(QEvent::MouseMove, QPointF(p), QPointF(tree.viewport()->mapToGlobal(p)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &over);
    };
    const QPoint onLabel(first.left() + 10, first.center().y());
    moveTo(onLabel);
    EXPECT_EQ(help.text(), "GDO2 output pin configuration.");
    // Beside the label, in the blank rest of the row or on the branch, there is no item.
    moveTo(QPoint(first.right() - 2, first.center().y()));
    EXPECT_EQ(help.text(), "");
    // The help text is brought back before each further move, so that an empty label proves the
    // effect of that move and not of an earlier one.
    moveTo(onLabel);
    moveTo(QPoint(first.left() - 5, first.center().y()));
    EXPECT_EQ(help.text(), "");
    moveTo(onLabel);
    // The point is unchanged but its item is gone; the tree has to look up what is there now and
    // not rely on the item it found before.
    tree.clear();
    moveTo(onLabel);
    EXPECT_EQ(help.text(), "");
}

TEST(RegisterTree, RenderToPng)
{
    const vnt::RegisterTable t = Patched(0x8214);
    CRegisterTree tree;
    tree.resize(420, 900);
    tree.Fill(t.data(), nullptr, 0);
    const auto values = ResetValues(t.data());
    tree.UpdateValues(values.data());
    for (const char* name : {"IOCFG2", "PKTCTRL0", "MDMCFG2", "FSCAL2", "MARCSTATE"})
        ItemNamed(tree, name)->setExpanded(true);
    tree.show();
    const QString path = QString::fromStdString((vnt::test::OutputDir() / "register_tree.png").string());
    // The picture is meant to be looked at: its contents are not compared.
    ASSERT_TRUE(tree.grab().save(path));
}
