// Renders each control and dialog to a PNG in the test output folder, for a reviewer to look at.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "framework/controls/listctrlex.h"
#include "framework/controls/tooltipctrlex.h"
#include "tests/support/testenv.h"

namespace {

void Save(QWidget& w, const char* name)
{
    w.show();
    QCoreApplication::processEvents();
    const QImage img = w.grab().toImage();
    const auto path = vnt::test::OutputDir() / (std::string("controls_") + name + ".png");
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(img.save(QString::fromStdString(path.string()))) << path;
}

TEST(Render, List)
{
    QWidget parent;
    parent.resize(420, 160);
    CListCtrlEx list(&parent);
    list.setGeometry(0, 0, 420, 160);
    list.InsertColumn(QStringLiteral("Device"), 150, 0);
    list.InsertColumn(QStringLiteral("Signal"), 120, 1);
    list.InsertColumn(QStringLiteral("State"), 100, 2);
    list.InsertItem(QStringLiteral("QX7302 - new device\t%75\tlisted"));
    list.InsertItem(QStringLiteral("QX8203\t%250\topen"), -1, true, vnt::RGB(255, 255, 160));
    list.InsertItem(QStringLiteral("QX6559 selected\t%40\tlisted"));
    list.InsertItem(QStringLiteral("QX8214 - Lost Device\t%0\tlost"), -1, true, vnt::RGB(255, 200, 200));
    list.InsertItem(QStringLiteral("QX7318 selected, coloured\t%60\tlisted"), -1, true, vnt::RGB(0, 128, 0));
    list.SetCurSel(2);
    Save(parent, "list");
    list.SetCurSel(4);
    Save(parent, "list_coloured_selection");
}

TEST(Render, ToolTip)
{
    vnt::ui::ManualClock clock;
    QWidget owner;
    owner.setGeometry(50, 50, 100, 50);
    owner.show();
    CToolTipCtrlEx tip;
    tip.Create(&owner);
    clock.SetCursorPos(QPoint(60, 60));
    tip.ShowDelayed(&owner, 60, 60,
                    QStringLiteral("Select the register to display in this bar. You may scroll all bars "
                                   "simultaneously by using the right scroll bar.\r\nA second line after CR LF."),
                    400);
    clock.Advance(CToolTipCtrlEx::kDelayMs);
    ASSERT_TRUE(tip.isVisible());
    EXPECT_LE(tip.width(), 400 + 8);
    Save(tip, "tooltip");
    tip.Hide();
}

}  // namespace
