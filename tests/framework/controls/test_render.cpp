// Renders each control and dialog to a PNG in the test output folder, for a reviewer to look at.
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "framework/controls/colorcombobox.h"
#include "framework/controls/coloredit.h"
#include "framework/controls/dialogs.h"
#include "framework/controls/hyperlink.h"
#include "framework/controls/listctrlex.h"
#include "framework/controls/splitterbar.h"
#include "framework/controls/tabctrlex.h"
#include "framework/controls/tooltipctrlex.h"
#include "tests/support/testenv.h"

namespace {

void Save(QWidget& w, const char* name)
{
    // Showing the widget and running the event loop settles its layout before the grab. A failed
    // ASSERT here leaves only Save, and the calling test goes on.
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
    // The list lives on the stack and is declared after its parent, so it is destroyed first and
    // removes itself from the parent, which then does not delete it again.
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
    // Only the "%1" is replaced and the percent sign before it stays, so the cells read "%0" to
    // "%90" and are drawn as bars.
    for (int i = 0; i < 10; ++i)
        list.InsertItem(QStringLiteral("more\t%%1").arg(i * 10));
    list.SetCurSel(2);
    Save(parent, "list");
    // The second image combines three things in one row: its own colour, the selection and the
    // disabled state.
    list.SetCurSel(4);
    list.setEnabled(false);
    Save(parent, "list_coloured_selection_disabled");
}

TEST(Render, ToolTip)
{
    // The clock is set by hand, so the tip's delay passes without waiting. It is declared before
    // the tip and so outlives it.
    vnt::ui::ManualClock clock;
    QWidget owner;
    owner.setGeometry(50, 50, 100, 50);
    owner.show();
    CToolTipCtrlEx tip;
    tip.Create(&owner);
    // The cursor is put at the same point that ShowDelayed is given, before the delay runs out.
    clock.SetCursorPos(QPoint(60, 60));
    tip.ShowDelayed(&owner, 60, 60,
                    QStringLiteral("Select the register to display in this bar. You may scroll all bars "
                                   "simultaneously by using the right scroll bar.\r\nA second line after CR LF."),
                    400);
    clock.Advance(CToolTipCtrlEx::kDelayMs);
    ASSERT_TRUE(tip.isVisible());
    // The tip may be at most 8 pixels wider than the 400 passed to ShowDelayed, so the long text
    // has to wrap.
    EXPECT_LE(tip.width(), 400 + 8);
    Save(tip, "tooltip");
    tip.Hide();
}

TEST(Render, SmallControls)
{
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* link = new CHyperLink(&w);
    link->SetLinkText(QStringLiteral("A hyperlink"));
    auto* visited = new CHyperLink(&w);
    visited->SetLinkText(QStringLiteral("A visited hyperlink (notify mode)"));
    // Notify mode is switched on before the click is sent, so the click is handled in that mode.
    visited->SetNotifyParent(true);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // The layout has not placed the link yet, so it gets a size by hand; the click at (2, 2) then
    // falls inside it.
    visited->resize(200, 20);
    QApplication::sendEvent(visited, &press);
    QApplication::sendEvent(visited, &release);
    auto* bad = new CColorEdit(&w);
    bad->setText(QStringLiteral("12x.5 (invalid)"));
    bad->SetColors(vnt::RGB(160, 0, 0), vnt::RGB(255, 255, 255));
    auto* good = new CColorEdit(&w);
    good->setText(QStringLiteral("2433.000 (valid)"));
    auto* multi = new CColorMultiLineEdit(&w);
    multi->setPlainText(QStringLiteral("Settings check:\nall values within range"));
    multi->SetColors(vnt::RGB(255, 255, 225), vnt::RGB(0, 0, 128));
    // A fixed height keeps the layout from giving this edit the spare room of the window.
    multi->setFixedHeight(50);
    auto* combo = new CColorComboBox(&w);
    combo->addItem(QStringLiteral("Coloured combo box"));
    combo->SetColors(vnt::RGB(0, 0, 0), vnt::RGB(200, 255, 200), vnt::RGB(0, 0, 0), vnt::RGB(200, 255, 200));
    auto* wide = new CAutoWidthComboBox(&w);
    wide->addItem(QStringLiteral("Auto width"));
    // The list names its element type because the pointers have different classes, and the loop
    // could not deduce a common one.
    for (QWidget* c : std::initializer_list<QWidget*>{link, visited, bad, good, multi, combo, wide})
        layout->addWidget(c);
    w.resize(260, 260);
    Save(w, "small_controls");
}

TEST(Render, SplitterTabsAndToolbar)
{
    QWidget w;
    w.resize(420, 240);
    auto* bar = new CToolBarCtrlEx(&w);
    // Without the three images the toolbar would be drawn blank, so the test stops here if they
    // cannot be loaded.
    ASSERT_TRUE(bar->SetImageLists(16, QStringLiteral(":/vantrel/controls/toolbar6007.png"),
                                   QStringLiteral(":/vantrel/controls/toolbar6007hot.png"),
                                   QStringLiteral(":/vantrel/controls/toolbar6007disabled.png")));
    bar->SetButtonSize(QSize(27, 22));
    for (int i : {0, 1, 2})
        bar->AddButton(i, 32770 + i);
    bar->AddSeparator();
    bar->AddButton(3, 32774);
    bar->AddButton(4, 32807)->setEnabled(false);
    bar->setGeometry(0, 0, 420, 28);
    auto* status = new CColorMultiLineEdit(&w);
    status->setPlainText(QStringLiteral("status panel"));
    status->setGeometry(0, 30, 150, 210);
    auto* splitter = new CSplitterBar(&w);
    // The bar is 3 pixels wide and stands just right of the 150-pixel status panel; the tabs begin
    // at 155.
    splitter->Create(QRect(151, 30, 3, 210), &w, 6020);
    splitter->SetRange(100, 300);
    auto* tabs = new CTabCtrlEx(&w);
    tabs->addTab(new QWidget, QStringLiteral("Normal View"));
    tabs->addTab(new QWidget, QStringLiteral("Register View"));
    tabs->addTab(new QWidget, QStringLiteral("Notes"));
    tabs->setGeometry(155, 30, 265, 210);
    w.show();
    // Mid-drag, so that the feedback lines show.
    const QPointF at(1, 50);
    // Points are given in the splitter's own coordinates and converted for the global position,
    // which is why the window is shown first.
    QMouseEvent press(QEvent::MouseButtonPress, at, splitter->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(splitter, &press);
    // The drag goes 59 pixels to the right, from 151 to about 210, well within the range of 100 to
    // 300. No release follows, so the drag is still going on when the image is taken.
    const QPointF to(60, 50);
    QMouseEvent move(QEvent::MouseMove, to, splitter->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(splitter, &move);
    Save(w, "splitter_tabs_toolbar");
}

TEST(Render, Dialogs)
{
    // Save shows the dialogs with show() and not exec(), so none of them waits for the user. Each
    // stays open until the test ends.
    CAboutDlg about(0x8217);
    Save(about, "about");
    CContactDlg contact;
    Save(contact, "contact");
    CRevisionHistoryDlg history(QStringLiteral("QX7302, QX8203, QX8203E and QX8214"), QStringLiteral("VNTS7302.dll"),
                                {{QStringLiteral("1.1.0.0"), {QStringLiteral("- ADD: QX8214 support")}},
                                 {QStringLiteral("1.0.0.0"), {QStringLiteral("- CHANGE: first release")}}});
    Save(history, "revision_history");
}

} // namespace
