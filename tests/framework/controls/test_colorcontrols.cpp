/*
 * Checks the coloured edits, the hyperlink label and two combo boxes by what they show and what
 * they send. Colours are read either from a grabbed picture of the widget or from its palette. For
 * the links, two helpers take the place of the outside world: one catches URLs that would go to
 * the browser, the other is a parent window that records the messages it gets. Mouse and hover
 * events are sent straight to the link, so no real pointer is involved.
 */
#include <QApplication>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QUrl>
#include <gtest/gtest.h>

#include "framework/controls/colorcombobox.h"
#include "framework/controls/coloredit.h"
#include "framework/controls/hyperlink.h"
#include "platform/messages.h"

namespace {

// Stands in for the desktop's browser: records the URLs the links ask to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // The handler is registered for the whole process and is called by its slot name, so open must
    // remain a public slot. The destructor has to take it back, or later https links would go to a
    // destroyed object.
    UrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QStringList opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url.toString()); }
};

// A parent that registers itself as a message target and keeps the number and wParam of each
// window message it receives. Other events go on to QWidget.
class MessageParent : public QWidget {
public:
    MessageParent() { vnt::RegisterMessageTarget(this); }
    std::vector<std::pair<unsigned, vnt::WPARAM>> received;

protected:
    bool event(QEvent* e) override
    {
        if (const auto* m = vnt::AsWindowMessage(e)) {
            received.emplace_back(m->msg, m->wParam);
            return true;
        }
        return QWidget::event(e);
    }
};

// Reads the middle pixel of the rendered widget. The edits are empty, so no text covers the
// background there; the picture's own size is used, which also holds on scaled displays.
QColor Centre(QWidget& w)
{
    const QImage img = w.grab().toImage();
    return img.pixelColor(img.width() / 2, img.height() / 2);
}

// Runs the same checks on the single-line and the multi-line edit. SetColors takes the background
// first and the text colour second.
template <class Edit>
void ExpectRepaintsInNewColours()
{
    Edit edit;
    edit.resize(120, 60);
    edit.show();
    edit.SetColors(vnt::RGB(160, 0, 0), vnt::RGB(255, 255, 255));
    EXPECT_EQ(Centre(edit), QColor(160, 0, 0));
    // A second pair shows that a later call repaints too, and that the first colours are not kept.
    edit.SetColors(vnt::RGB(255, 255, 255), vnt::RGB(0, 0, 0));
    EXPECT_EQ(Centre(edit), QColor(255, 255, 255));
    EXPECT_EQ(edit.GetTextColor(), vnt::RGB(0, 0, 0));

    // Disabled, it takes no input and looks it: greyed as the style greys an edit, not in its colours.
    edit.SetColors(vnt::RGB(160, 0, 0), vnt::RGB(255, 255, 255));
    edit.setEnabled(false);
    const QColor disabled = Centre(edit);
    EXPECT_NE(disabled, QColor(160, 0, 0));
    // The expected colour comes from the application's palette for this kind of widget, not from
    // the edit's own palette, which may hold the custom colours.
    EXPECT_EQ(disabled, QApplication::palette(&edit).color(QPalette::Disabled, QPalette::Base));
    // Enabling brings the custom colours back without another SetColors.
    edit.setEnabled(true);
    EXPECT_EQ(Centre(edit), QColor(160, 0, 0));
}

TEST(ColorEdit, RepaintsInTheColoursOfEachCall)
{
    ExpectRepaintsInNewColours<CColorEdit>();
    ExpectRepaintsInNewColours<CColorMultiLineEdit>();
    EXPECT_EQ(vnt::ToQColor(vnt::RGB(1, 2, 3)), QColor(1, 2, 3)) << "0x00BBGGRR keeps its meaning";
    // Red is in the lowest byte: 1, 2, 3 packs to 0x030201, and ToQColor has to unpack it in that
    // order.
    EXPECT_EQ(vnt::RGB(1, 2, 3), 0x030201u);
}

// A link with id 6131 inside a recording parent, which owns it. Both ways a click can go, to the
// browser or to the parent, are watched at once.
struct LinkFixture : ::testing::Test {
    MessageParent parent;
    CHyperLink* link = new CHyperLink(&parent, 6131);
    UrlRecorder browser;

    void SetUp() override
    {
        link->SetLinkText(QStringLiteral("Support"));
        link->SetURL(QStringLiteral("https://support.corvane.example/"));
        link->setGeometry(10, 10, 100, 20);
        parent.show();
    }
    void Click()
    {
        const QPointF at(5, 5);
        QMouseEvent press(QEvent::MouseButtonPress, at, link->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, link->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(link, &press);
        QApplication::sendEvent(link, &release);
        // Delivers whatever the click has queued before the test looks at the recorders.
        QCoreApplication::processEvents();
    }
    void Hover(bool on)
    {
        if (on) {
            QEnterEvent e(QPointF(5, 5), QPointF(5, 5), link->mapToGlobal(QPointF(5, 5)));
            QApplication::sendEvent(link, &e);
        } else {
            QEvent e(QEvent::Leave);
            QApplication::sendEvent(link, &e);
        }
    }
};

TEST_F(LinkFixture, ColoursFollowHoverAndVisits)
{
    EXPECT_EQ(link->GetShownColor(), vnt::RGB(0, 0, 255));
    Hover(true);
    EXPECT_EQ(link->GetShownColor(), vnt::RGB(255, 0, 0));
    Click();
    EXPECT_EQ(browser.opened, QStringList{QStringLiteral("https://support.corvane.example/")});
    // Three states, one order of precedence: blue at first, red under the pointer, and the visited
    // colour above both.
    EXPECT_EQ(link->GetShownColor(), vnt::RGB(5, 34, 143)) << "a visited link stays visited while hovered";
    Hover(false);
    // Leaving and entering again must not bring the red back.
    Hover(true);
    EXPECT_EQ(link->GetShownColor(), vnt::RGB(5, 34, 143));
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(5, 34, 143));
    EXPECT_TRUE(link->font().underline());
}

TEST_F(LinkFixture, NotifyModeTellsTheParentAndOpensNothing)
{
    link->SetNotifyParent(true);
    Click();
    EXPECT_TRUE(browser.opened.isEmpty());
    ASSERT_EQ(parent.received.size(), 1u);
    EXPECT_EQ(parent.received[0].first, 0x465u);
    EXPECT_EQ(parent.received[0].second, 6131u);
    // The link counts as visited although no page was opened; the parent learns which link it was
    // from the control id in wParam.
    EXPECT_TRUE(link->IsVisited());
}

TEST_F(LinkFixture, ToolTipTextOnlyWhenEnabled)
{
    // Text given while tool tips are off doesn't reach the widget, so EnableToolTip(true) has to
    // come first. Turning them off clears the text again.
    link->SetToolTipText(QStringLiteral("ignored"));
    EXPECT_TRUE(link->toolTip().isEmpty());
    link->EnableToolTip(true);
    link->SetToolTipText(QStringLiteral("Opens the support page"));
    EXPECT_EQ(link->toolTip(), QStringLiteral("Opens the support page"));
    link->EnableToolTip(false);
    EXPECT_TRUE(link->toolTip().isEmpty());
}

TEST(ColorComboBox, ShowsTheHoverPairFromTheStart)
{
    // Declared before the box so that the manual clock is in place when the box is built and
    // outlives it.
    vnt::ui::ManualClock clock;
    CColorComboBox box;
    box.addItem(QStringLiteral("one"));
    // The last two arguments are the hover pair, text before background, the reverse of the order
    // the edits use.
    box.SetColors(vnt::RGB(0, 0, 0), vnt::RGB(255, 255, 255), vnt::RGB(255, 255, 255), vnt::RGB(160, 0, 0));
    EXPECT_TRUE(box.IsHovering());
    EXPECT_EQ(box.palette().color(QPalette::Base), QColor(160, 0, 0));
    EXPECT_EQ(box.palette().color(QPalette::Text), QColor(255, 255, 255));
    // Far away from the box, with time moved on, a running hover check would notice that the
    // pointer is gone; the state must stay as it was.
    clock.SetCursorPos(QPoint(-1000, -1000));
    clock.Advance(100);
    EXPECT_TRUE(box.IsHovering()) << "the hover timer never started";
}

TEST(AutoWidthComboBox, DropsDownAsWideAsItsWidestEntry)
{
    CAutoWidthComboBox box;
    const QFontMetrics fm(box.font());
    const int zero = fm.horizontalAdvance(QStringLiteral("0"));
    // Without entries the width is just that of one "0", with no room for a scroll bar.
    EXPECT_EQ(box.ComputeDroppedWidth(), zero);
    box.addItem(QStringLiteral("short"));
    box.addItem(QStringLiteral("a considerably longer entry of the list"));
    // Measured with the box's own font and style, so the sum of widest entry, scroll bar and one
    // "0" holds on any platform.
    const int scrollBar = box.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &box);
    EXPECT_EQ(box.ComputeDroppedWidth(),
              fm.horizontalAdvance(QStringLiteral("a considerably longer entry of the list")) + scrollBar + zero);
}

} // namespace

#include "test_colorcontrols.moc"
