// The studio as a person uses it: the real programs on a virtual X server with a window manager,
// driven by real pointer and key input only. What a test reads back (where a control is, what it
// shows, the simulated board's requests) comes from the agent loaded into the program.
#include <QDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "tests/gui/guiprogram.h"
#include "tests/gui/xsession.h"
#include "tests/support/testenv.h"

namespace vnt::test {
namespace {

const QString kStudio = QStringLiteral("Vantrel\u00AE Studio");
const QString kBoardWindow = QStringLiteral("0x0001 - QX7302 - ");
const QString kCalcWindow = QStringLiteral("Calculation Window - QX7302 - ");

// Texts of the plug-in window's tips, as the tip window shows them.
const char* const kReadTip =
    "This command will read the latest register values from the\\nchip and update the status display accordingly.";
const char* const kWriteAllTip = "This command will write all the register values, entered\\nin Register View, into "
                                 "the corresponding chip registers.";
const char* const kRegisterTabTip = "This view allows manual access to the chip registers";

QPoint Centre(const QRect& r)
{
    return r.center();
}

class PersonTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { session_ = XSession::Start(&why_).release(); }
    static void TearDownTestSuite()
    {
        delete session_;
        session_ = nullptr;
    }
    void SetUp() override
    {
        if (!session_)
            GTEST_SKIP() << "No X server for the person's path: " << why_.toStdString();
    }
    void TearDown() override
    {
        if (session_ && HasFailure()) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            const QString file =
                QString::fromStdString((OutputDir() / (std::string("gui_") + info->name() + "_failed.png")).string());
            session_->Screenshot().save(file);
            for (auto* p : {program_.get(), second_.get()})
                if (p)
                    ADD_FAILURE() << "program's errors: " << p->Errors().toStdString() << " (screenshot "
                                  << file.toStdString() << ")";
        }
        second_.reset();
        program_.reset();
    }

    XSession& X() { return *session_; }
    GuiProgram& Start(const QString& program, const QStringList& args, const QString& kit)
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        program_ = std::make_unique<GuiProgram>(*session_, program, args, kit, std::string("gui_") + info->name());
        return *program_;
    }

    // Moves the pointer onto the control and clicks it; false when it does not show.
    bool ClickOn(const QString& window, const QString& selector, bool twice = false)
    {
        const std::optional<QRect> r = program_->Rect(window, selector);
        if (!r)
            return false;
        X().GlideTo(Centre(*r));
        twice ? X().DoubleClick() : X().Click();
        return true;
    }
    // Rests the pointer on the control until a tip shows; returns the tip's text ("" if none came).
    QString RestOn(const QString& window, const QString& selector)
    {
        const std::optional<QRect> r = program_->Rect(window, selector);
        if (!r)
            return QString();
        X().GlideTo(Centre(*r) + QPoint(1, 0));
        X().MoveTo(Centre(*r));
        QString tip;
        WaitUntil([&] { return !(tip = program_->Tip()).isEmpty(); });
        return tip;
    }
    // Rests the pointer on the control until the tip shows `expected`; what showed last otherwise.
    QString TipOn(const QString& window, const QString& selector, const QString& expected)
    {
        const std::optional<QRect> r = program_->Rect(window, selector);
        if (!r)
            return QStringLiteral("(no control ") + selector + u')';
        X().GlideTo(Centre(*r) + QPoint(1, 0));
        X().MoveTo(Centre(*r));
        QString tip;
        WaitUntil([&] { return (tip = program_->Tip()) == expected; });
        return tip;
    }
    // Keys go to the window that has the keyboard, which the window manager hands over in its own time
    // after a click or to a window that has just opened: true once the window has it.
    bool HasKeyboard(const QString& window)
    {
        return WaitUntil(
            [&] { return program_->Ask(QStringLiteral("active")).value_or(QString()).startsWith(window); });
    }
    // True once the window's command has ended its board exchanges and the window takes input again.
    bool CommandEnded(const QString& window)
    {
        return WaitUntil([&] { return program_->Ask(QStringLiteral("busy\t") + window) == QStringLiteral("idle"); });
    }
    // Clicks the close box in the window's title bar (the window manager's frame). A window the
    // window manager placed partly past the screen's right edge, its close box out of sight, is
    // first dragged left by its title bar, as a person would.
    bool CloseFromTitleBar(const QString& window)
    {
        std::optional<QRect> frame = program_->Frame(window);
        if (!frame)
            return false;
        const QRect screen = X().ScreenRect();
        if (const int over = frame->right() - screen.right(); over > 0) {
            // On the title, left of the frame's buttons and on the screen.
            const QPoint grab(std::min(frame->right() - kTitleFromRight, screen.right() - kCloseBoxFromRight),
                              frame->top() + kCloseBoxFromTop);
            X().Drag(grab, grab - QPoint(over + kTitleFromRight, 0));
            if (!WaitUntil([&] { return (frame = program_->Frame(window)) && frame->right() <= screen.right(); }))
                return false;
        }
        X().GlideTo(QPoint(frame->right() - kCloseBoxFromRight, frame->top() + kCloseBoxFromTop));
        X().Click();
        return true;
    }
    // Closes the studio from its title bar as a person does: a click the window manager took for
    // activating the window is repeated.
    bool CloseStudio(GuiProgram& studio)
    {
        for (int attempt = 0; attempt < 5 && studio.Running(); ++attempt) {
            if (!CloseFromTitleBar(kStudio))
                break;
            studio.WaitForExit(3000);
        }
        return !studio.Running();
    }
    bool WindowShows(const QString& title)
    {
        return WaitUntil([&] {
            for (const QString& t : program_->Windows())
                if (t.startsWith(title))
                    return true;
            return false;
        });
    }
    bool WindowGone(const QString& title)
    {
        return WaitUntil([&] {
            for (const QString& t : program_->Windows())
                if (t.startsWith(title))
                    return false;
            return true;
        });
    }
    // The simulated board's requests since the log was last cleared.
    QStringList Requests(const QString& did = QStringLiteral("1"))
    {
        return program_->Ask(QStringLiteral("requests\t") + did).value_or(QString()).split(u'\n', Qt::SkipEmptyParts);
    }

    static constexpr int kCloseBoxFromRight = 10;
    static constexpr int kCloseBoxFromTop = 10;
    static constexpr int kTitleFromRight = 120;
    static XSession* session_;
    static QString why_;
    std::unique_ptr<GuiProgram> program_;
    std::unique_ptr<GuiProgram> second_;
};

XSession* PersonTest::session_ = nullptr;
QString PersonTest::why_;

// Opens the board's window from the device manager as a person does: the kit's tab, then a
// double click on the board's row.
#define OPEN_BOARD_WINDOW()                                                                                            \
    GuiProgram& studio = Start(QStringLiteral("VantrelStudio"), {}, QStringLiteral("7302/7302#1"));                    \
    ASSERT_TRUE(WindowShows(kStudio));                                                                                 \
    ASSERT_TRUE(ClickOn(kStudio, QStringLiteral("tab:Vantrel\u00AE 04 DK")));                                          \
    ASSERT_TRUE(ClickOn(kStudio, QStringLiteral("row:QX7302"), true));                                                 \
    ASSERT_TRUE(WindowShows(kBoardWindow)) << studio.Windows().join(u'|').toStdString()

TEST_F(PersonTest, BoardWindowTakesInputAndClosesFromItsTitleBar)
{
    OPEN_BOARD_WINDOW();
    const QString registers = QStringLiteral("name:settingsCheck/class:QPlainTextEdit");

    // A frequency typed into the Normal View changes the registers it shows.
    const QString before = studio.Text(kBoardWindow, registers);
    ASSERT_TRUE(before.contains(QStringLiteral("FREQ2"))) << before.toStdString();
    ASSERT_TRUE(ClickOn(kBoardWindow, QStringLiteral("name:edit6037")));
    ASSERT_TRUE(HasKeyboard(kBoardWindow));
    X().Key("a", true);
    X().Type(QStringLiteral("2450"));
    X().Key("Return");
    EXPECT_TRUE(WaitUntil([&] { return studio.Text(kBoardWindow, registers) != before; }))
        << studio.Text(kBoardWindow, QStringLiteral("name:edit6037")).toStdString();

    // A register written from the Register View reaches the simulated board.
    ASSERT_TRUE(ClickOn(kBoardWindow, QStringLiteral("tab:Register View")));
    ASSERT_TRUE(ClickOn(kBoardWindow, QStringLiteral("name:bar-501/class:CRegisterRowEdit:0")));
    X().Key("a", true);
    X().Type(QStringLiteral("5A"));
    studio.Ask(QStringLiteral("clearlog\t1"));
    ASSERT_TRUE(ClickOn(kBoardWindow, QStringLiteral("name:bar-501/button:Write ")));
    EXPECT_TRUE(WaitUntil([&] {
        for (const QString& r : Requests())
            if (r.startsWith(QStringLiteral("out ")) && r.contains(QStringLiteral("5A")))
                return true;
        return false;
    })) << Requests().join(u'|').toStdString();
    ASSERT_TRUE(CommandEnded(kBoardWindow));

    // The wheel over a field scrolls the bars and leaves the field's value: scrolled back, the
    // field shows what it showed before.
    const QString shown = QStringLiteral("name:bar-501/class:QComboBox:0");
    const QString firstRegister = studio.Text(kBoardWindow, shown);
    const QString field = QStringLiteral("name:bar-502/class:QComboBox:1");
    const QString fieldText = studio.Text(kBoardWindow, field);
    const std::optional<QRect> fieldRect = studio.Rect(kBoardWindow, field);
    ASSERT_TRUE(fieldRect);
    X().GlideTo(fieldRect->center());
    X().Wheel(-1);
    EXPECT_TRUE(WaitUntil([&] { return studio.Text(kBoardWindow, shown) != firstRegister; }));
    X().Wheel(1);
    EXPECT_TRUE(WaitUntil([&] { return studio.Text(kBoardWindow, shown) == firstRegister; }));
    EXPECT_EQ(studio.Text(kBoardWindow, field).toStdString(), fieldText.toStdString());

    // The toolbar's tip, then its click: the registers are read.
    EXPECT_EQ(RestOn(kBoardWindow, QStringLiteral("toolbutton:4")), QString::fromUtf8(kReadTip));
    studio.Ask(QStringLiteral("clearlog\t1"));
    X().Click();
    EXPECT_TRUE(WaitUntil([&] { return !Requests().isEmpty(); }));
    EXPECT_TRUE(CommandEnded(kBoardWindow));

    // Closing: the plug-in window from its title bar, then the studio from its own.
    ASSERT_TRUE(CloseFromTitleBar(kBoardWindow));
    EXPECT_TRUE(WindowGone(kBoardWindow));
    // The window tells the studio it closed by a posted message; the studio closes once its row says so.
    EXPECT_TRUE(studio.Rect(kStudio, QStringLiteral("row:QX7302 - Vantrel\u00AE Studio closed")).has_value());
    EXPECT_TRUE(CloseStudio(studio));
    EXPECT_EQ(studio.WaitForExit(), std::optional<int>(0));
}

TEST_F(PersonTest, EveryClickAfterATipReachesItsControl)
{
    OPEN_BOARD_WINDOW();
    const QString registerBar = QStringLiteral("name:bar-501");
    auto writeRequested = [&] {
        for (const QString& r : Requests())
            if (r.startsWith(QStringLiteral("out ")))
                return true;
        return false;
    };
    // The pointer rests until the tip shows (its own text), then the click lands.
    const struct {
        const char* what;
        QString selector;
        QString tipStart; // empty: the control has no tip of its own
        std::function<bool()> clicked;
    } cases[] = {
        {"Register View tab", QStringLiteral("tab:Register View"), QString::fromUtf8(kRegisterTabTip),
         [&] { return studio.Rect(kBoardWindow, registerBar).has_value(); }},
        {"Write button", QStringLiteral("name:bar-501/button:Write "), QString(), writeRequested},
        {"read registers", QStringLiteral("toolbutton:4"), QString::fromUtf8(kReadTip),
         [&] { return !Requests().isEmpty(); }},
        {"Notes tab", QStringLiteral("tab:Notes"), QStringLiteral("Text editor."),
         [&] { return studio.Rect(kBoardWindow, QStringLiteral("name:CNotesPage")).has_value(); }},
        {"Normal View tab", QStringLiteral("tab:Normal View"), QStringLiteral("System configuration parameters."),
         [&] { return studio.Rect(kBoardWindow, QStringLiteral("name:normalView")).has_value(); }},
        {"write all registers", QStringLiteral("toolbutton:5"), QString::fromUtf8(kWriteAllTip),
         [&] { return studio.Rect(kStudio, QStringLiteral("button:No")).has_value(); }},
    };
    // The window opened over the device manager: moved down by its title bar, it leaves the
    // device manager's tabs in sight.
    const std::optional<QRect> frame = studio.Frame(kBoardWindow);
    ASSERT_TRUE(frame);
    const QPoint title(frame->left() + 60, frame->top() + kCloseBoxFromTop);
    X().Drag(title, title + QPoint(0, 300));
    ASSERT_TRUE(WaitUntil([&] {
        const std::optional<QRect> moved = studio.Frame(kBoardWindow);
        return moved && moved->top() >= frame->top() + 250;
    }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString tip = RestOn(kBoardWindow, c.selector);
        if (!c.tipStart.isEmpty()) {
            EXPECT_TRUE(tip.startsWith(c.tipStart)) << tip.toStdString();
        }
        studio.Ask(QStringLiteral("clearlog\t1"));
        X().Click();
        EXPECT_TRUE(WaitUntil(c.clicked));
        EXPECT_TRUE(CommandEnded(kBoardWindow));
    }

    // The question blocks its own window only: the device manager still takes clicks.
    ASSERT_TRUE(ClickOn(kStudio, QStringLiteral("tab:Vantrel\u00AE 05 DK")));
    EXPECT_TRUE(studio.Rect(kStudio, QStringLiteral("row:Calculation Window - QX6592")).has_value());
    ASSERT_TRUE(ClickOn(kStudio, QStringLiteral("button:No")));
    EXPECT_TRUE(WaitUntil([&] {
        return !studio.Ask(QStringLiteral("rect\t") + kStudio + QStringLiteral("\tbutton:No"))
                    .value_or(QString())
                    .contains(u' ');
    }));
}

TEST_F(PersonTest, CalculationWindowOpensWithEnterBesideTheStudio)
{
    GuiProgram& studio = Start(QStringLiteral("VantrelStudio"), {}, QStringLiteral("7302/7302#1"));
    ASSERT_TRUE(WindowShows(kStudio));
    ASSERT_TRUE(ClickOn(kStudio, QStringLiteral("tab:Vantrel\u00AE 04 DK")));
    ASSERT_TRUE(ClickOn(kStudio, QStringLiteral("row:Calculation Window - QX7302")));
    ASSERT_TRUE(HasKeyboard(kStudio));
    X().Key("Return");
    ASSERT_TRUE(WindowShows(kCalcWindow)) << studio.Windows().join(u'|').toStdString();
    EXPECT_EQ(studio.Ask(QStringLiteral("rect\t") + kStudio + QStringLiteral("\tclass:CFileVersionsDlg")),
              std::optional<QString>(QStringLiteral("none")));

    const QString registers = QStringLiteral("name:settingsCheck/class:QPlainTextEdit");
    const QString before = studio.Text(kCalcWindow, registers);
    ASSERT_TRUE(ClickOn(kCalcWindow, QStringLiteral("name:edit6037")));
    ASSERT_TRUE(HasKeyboard(kCalcWindow));
    X().Key("a", true);
    X().Type(QStringLiteral("2420"));
    X().Key("Return");
    EXPECT_TRUE(WaitUntil([&] { return studio.Text(kCalcWindow, registers) != before; }));

    // While the window is open the studio does not close; afterwards it does.
    ASSERT_TRUE(CloseFromTitleBar(kStudio));
    ASSERT_TRUE(ClickOn(kCalcWindow, QStringLiteral("tab:Notes")));
    EXPECT_TRUE(studio.Rect(kCalcWindow, QStringLiteral("name:CNotesPage")).has_value());
    EXPECT_TRUE(studio.Running());
    ASSERT_TRUE(CloseFromTitleBar(kCalcWindow));
    EXPECT_TRUE(WindowGone(kCalcWindow));
    EXPECT_TRUE(WaitUntil([&] {
        return studio.Ask(QStringLiteral("rect\t") + kStudio + QStringLiteral("\trow:Calculation Window - opened")) ==
               std::optional<QString>(QStringLiteral("none"));
    }));
    EXPECT_TRUE(CloseStudio(studio));
    EXPECT_EQ(studio.WaitForExit(), std::optional<int>(0));
}

TEST_F(PersonTest, ProbeLauncherWindowTakesInputAndEndsTheLauncherWhenClosed)
{
    GuiProgram& launcher = Start(QStringLiteral("tornelLauncher"),
                                 {QStringLiteral("/chipid"), QStringLiteral("8217"), QStringLiteral("/pname"),
                                  QStringLiteral("COM5"), QStringLiteral("/dname"), QStringLiteral("QX583P2071")},
                                 QStringLiteral("uif5"));
    const QString window = QStringLiteral("COM5 - QX583P2071");
    ASSERT_TRUE(WaitUntil([&] {
        for (const QString& t : launcher.Windows())
            if (t.contains(QStringLiteral("QX583P2071")))
                return true;
        return false;
    })) << launcher.Windows().join(u'|').toStdString();
    QString title;
    for (const QString& t : launcher.Windows())
        if (t.contains(QStringLiteral("QX583P2071")))
            title = t;
    EXPECT_EQ(RestOn(title, QStringLiteral("toolbutton:4")), QString::fromUtf8(kReadTip));
    X().Click();
    ASSERT_TRUE(ClickOn(title, QStringLiteral("tab:Register View")));
    EXPECT_TRUE(launcher.Rect(title, QStringLiteral("name:bar-501")).has_value());
    ASSERT_TRUE(CloseFromTitleBar(title));
    EXPECT_EQ(launcher.WaitForExit(), std::optional<int>(0));
    (void)window;
}

// Each control of the device manager that has a help text shows its own in the tip, the very first
// tip of the program included, and none shows an empty tip.
TEST_F(PersonTest, DeviceManagerControlsShowTheirOwnTips)
{
    GuiProgram& studio = Start(QStringLiteral("VantrelStudio"), {}, QStringLiteral("7302/7302#1,uif5"));
    ASSERT_TRUE(WindowShows(kStudio));
    const QString list = QStringLiteral("Device list.\\nConnected devices will be shown with the Chip ID to the "
                                        "left.\\nAll supported chips will be given with one line starting with "
                                        "\"Calculation...\"\\nThe \"Calculation\" window can only be used for "
                                        "register calculation.");
    const QString start = QStringLiteral("Open window for selected device");
    const struct {
        const char* what;
        QString tab; // selected first
        QString selector;
        QString tip;
    } cases[] = {
        {"first tab, first tip", QString(), QStringLiteral("tab:Vantrel\u00AE 01 DK"),
         QStringLiteral("Vantrel\u00AE 01 Development Kit:\\nQX847\\nQX691")},
        {"02 tab", QString(), QStringLiteral("tab:Vantrel\u00AE 02 DK"),
         QStringLiteral("Vantrel\u00AE 02 Development Kit:\\nQX9327\\nQX9345\\nQX9356\\nQX9372\\nQX9361\\nQX9383")},
        {"Tornel tab", QString(), QStringLiteral("tab:Tornel"),
         QStringLiteral("Vantrel\u00AE Tornel Development Kit:\\n\\nQX583")},
        {"04 list", QStringLiteral("Vantrel\u00AE 04 DK"), QStringLiteral("class:CListCtrlEx"), list},
        {"04 Start", QStringLiteral("Vantrel\u00AE 04 DK"), QStringLiteral("button:Start"), start},
        {"USB firmware", QStringLiteral("Vantrel\u00AE 04 DK"), QStringLiteral("button:Load USB Firmware"),
         QStringLiteral("Start loading of Firmware for the USB Controller on the Vantrel0xEB Board.\\nNote: Remember "
                        "to remove any EM module before loading.\\n\\nThis function will automatically be started "
                        "if Vantrel Studio discover that the Vantrel0xEB board contain an old FW version.")},
        {"MCU firmware", QStringLiteral("Vantrel\u00AE 04 DK"), QStringLiteral("button:Load MCU prototype firmware"),
         QStringLiteral("Loads predefined DK MCU firmware via USB. Inactivates the interface between the DK MCU and "
                        "Vantrel chip.\\nAllows external MCU full control over the Vantrel chip via a dedicated EB "
                        "pinrow.")},
        {"05 list", QStringLiteral("Vantrel\u00AE 05 DK"), QStringLiteral("class:CListCtrlEx"), list},
        {"probe Start", QStringLiteral("Tornel"), QStringLiteral("button:Start"), start},
        {"probe Refresh", QStringLiteral("Tornel"), QStringLiteral("button:Refresh"),
         QStringLiteral("Refresh device list.")},
        {"probe list", QStringLiteral("Tornel"), QStringLiteral("class:CListCtrlEx"), list},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.tab.isEmpty() && studio.Text(kStudio, QStringLiteral("class:QTabBar")) != c.tab) {
            ASSERT_TRUE(ClickOn(kStudio, QStringLiteral("tab:") + c.tab));
            ASSERT_TRUE(WaitUntil([&] { return studio.Text(kStudio, QStringLiteral("class:QTabBar")) == c.tab; }));
            // A board selected: the firmware buttons take the pointer.
            if (c.tab.contains(QStringLiteral("04"))) {
                ASSERT_TRUE(ClickOn(kStudio, QStringLiteral("row:QX7302")));
                // The click keeps the list's tip away until the pointer has been off the list.
                const std::optional<QRect> off = studio.Rect(kStudio, QStringLiteral("button:File versions"));
                ASSERT_TRUE(off);
                X().GlideTo(off->center());
            }
        }
        EXPECT_EQ(TipOn(kStudio, c.selector, c.tip).toStdString(), c.tip.toStdString());
    }
}

// A click under a tip takes the tip down, and it does not come back over what the click opened
// while the pointer rests on the control.
TEST_F(PersonTest, ATipTakenDownByAClickStaysDownWhileThePointerRests)
{
    GuiProgram& studio = Start(QStringLiteral("VantrelStudio"), {}, QStringLiteral("7302/7302#1"));
    ASSERT_TRUE(WindowShows(kStudio));
    ASSERT_TRUE(ClickOn(kStudio, QStringLiteral("tab:Vantrel\u00AE 04 DK")));
    ASSERT_TRUE(ClickOn(kStudio, QStringLiteral("row:QX7302")));
    const QString button = QStringLiteral("button:Load USB Firmware");
    ASSERT_TRUE(RestOn(kStudio, button).startsWith(QStringLiteral("Start loading of Firmware")));
    X().Click();
    ASSERT_TRUE(WindowShows(QStringLiteral("Load USB Firmware")));
    // Resting there, the pointer gets no tip over the file dialog: several of the tip's delays pass.
    EXPECT_FALSE(WaitUntil([&] { return !studio.Tip().isEmpty(); }, 4 * 750)) << studio.Tip().toStdString();
    X().Key("Escape");
    ASSERT_TRUE(WindowGone(QStringLiteral("Load USB Firmware")));
    // Off the button and back, the tip shows again.
    EXPECT_TRUE(RestOn(kStudio, QStringLiteral("button:Start")).startsWith(QStringLiteral("Open window")));
    EXPECT_TRUE(RestOn(kStudio, button).startsWith(QStringLiteral("Start loading of Firmware")));
}

// A coloured edit that takes no input looks it: greyed on the screen, not white like one that does.
TEST_F(PersonTest, ADisabledColouredFieldLooksDisabledOnTheScreen)
{
    GuiProgram& studio = Start(QStringLiteral("VantrelStudio"), {}, QStringLiteral("7302/7302#1"));
    ASSERT_TRUE(WindowShows(kStudio));
    ASSERT_TRUE(ClickOn(kStudio, QStringLiteral("tab:Vantrel\u00AE 04 DK")));
    ASSERT_TRUE(ClickOn(kStudio, QStringLiteral("row:Calculation Window - QX7302"), true));
    ASSERT_TRUE(WindowShows(kCalcWindow));
    ASSERT_TRUE(ClickOn(kCalcWindow, QStringLiteral("tab:Register View")));
    // Without a board the command panel's length field takes no input; its PATABLE field does.
    const QString panel = QStringLiteral("class:CCommandPanel/");
    const QString length = panel + QStringLiteral("class:CColorEdit:0");
    const QString paTable = panel + QStringLiteral("class:CColorEdit:1");
    ASSERT_TRUE(WaitUntil([&] {
        return studio.Ask(QStringLiteral("state\t%1\t%2").arg(kCalcWindow, length))
            .value_or(QString())
            .startsWith(QStringLiteral("disabled"));
    }));
    // The field's background, by its right end (its text starts at the left).
    auto background = [&](const QString& selector) {
        const std::optional<QRect> r = studio.Rect(kCalcWindow, selector);
        return r ? X().Screenshot().pixelColor(r->right() - 4, r->center().y()) : QColor();
    };
    const QColor white(255, 255, 255);
    EXPECT_EQ(background(paTable), white);
    // Empty, the length is invalid: enabled it would show white on dark red. Disabled it is grey.
    const QColor disabled = background(length);
    EXPECT_TRUE(disabled.isValid() && disabled != white && disabled.red() == disabled.green() &&
                disabled.green() == disabled.blue())
        << "a field that takes no input shows in its own colours: " << disabled.name().toStdString();
}

// New windows open wholly on the screen, title bar included, each a step from the one before, the
// probe launcher's beside the studio's rather than on them; their titles name the studio once.
TEST_F(PersonTest, WindowsOpenWholeOnTheScreenAndApart)
{
    GuiProgram& studio = Start(QStringLiteral("VantrelStudio"), {}, QStringLiteral("7302/7302#1"));
    ASSERT_TRUE(WindowShows(kStudio));
    ASSERT_TRUE(ClickOn(kStudio, QStringLiteral("tab:Vantrel\u00AE 04 DK")));
    const QRect screen = X().ScreenRect();
    ASSERT_EQ(screen.size(), QSize(1600, 1000));
    // The device manager goes to the top left corner, so that a strip of it stays in sight beside
    // the windows it opens: a click on its title bar brings it back to the front.
    const std::optional<QRect> manager = studio.Frame(kStudio);
    ASSERT_TRUE(manager);
    const QPoint grip(manager->left() + 40, manager->top() + kCloseBoxFromTop);
    const QPoint cornerGrip(40, kCloseBoxFromTop);
    X().Drag(grip, cornerGrip);
    ASSERT_TRUE(WaitUntil([&] {
        const std::optional<QRect> moved = studio.Frame(kStudio);
        return moved && moved->left() < 20 && moved->top() < 20;
    }));
    QList<QRect> frames;
    for (const char* chip : {"QX7302", "QX8214", "QX7318", "QX7372"}) {
        SCOPED_TRACE(chip);
        const QString window = QStringLiteral("Calculation Window - %1 - ").arg(QLatin1String(chip));
        X().GlideTo(cornerGrip);
        X().Click();
        ASSERT_TRUE(ClickOn(kStudio, QStringLiteral("row:") + window.left(window.size() - 3), true));
        ASSERT_TRUE(WindowShows(window));
        const std::optional<QRect> frame = studio.Frame(window);
        ASSERT_TRUE(frame);
        EXPECT_TRUE(screen.contains(*frame))
            << frame->x() << ' ' << frame->y() << ' ' << frame->width() << ' ' << frame->height();
        for (const QRect& before : frames)
            EXPECT_NE(frame->topLeft(), before.topLeft());
        frames << *frame;
        QString title;
        const QString expected = window + QStringLiteral("Vantrel\u00AE Studio");
        EXPECT_TRUE(WaitUntil([&] { return (title = studio.ServerTitle(window)) == expected; })) << title.toStdString();
    }

    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    second_ = std::make_unique<GuiProgram>(X(), QStringLiteral("tornelLauncher"),
                                           QStringList{QStringLiteral("/chipid"), QStringLiteral("8217"),
                                                       QStringLiteral("/pname"), QStringLiteral("COM5"),
                                                       QStringLiteral("/dname"), QStringLiteral("QX583P2071")},
                                           QStringLiteral("uif5"), std::string("gui_") + info->name(), false);
    QString launcherWindow;
    ASSERT_TRUE(WaitUntil([&] {
        for (const QString& t : second_->Windows())
            if (t.contains(QStringLiteral("QX583P2071")))
                launcherWindow = t;
        return !launcherWindow.isEmpty();
    }));
    const std::optional<QRect> frame = second_->Frame(launcherWindow);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(screen.contains(*frame));
    for (const QRect& studioWindow : frames)
        EXPECT_NE(frame->topLeft(), studioWindow.topLeft()) << "the launcher's window lies on one of the studio's";
    EXPECT_EQ(second_->ServerTitle(launcherWindow).count(QStringLiteral("Studio")), 1)
        << second_->ServerTitle(launcherWindow).toStdString();
}

// Every page of the device manager shows whole, at the size it opens with and at the smallest
// size it lets a person drag it to: no control covers another or reaches out of its page, and no
// tab, column head, cell, label or button text is cut.
TEST_F(PersonTest, DeviceManagerPagesShowWholeAtTheirSmallestSize)
{
    GuiProgram& studio = Start(QStringLiteral("VantrelStudio"), {}, QStringLiteral("demo"));
    ASSERT_TRUE(WindowShows(kStudio));
    const QStringList tabs = {QStringLiteral("Vantrel\u00AE 01 DK"), QStringLiteral("Vantrel\u00AE 02 DK"),
                              QStringLiteral("Vantrel\u00AE 03 DK"), QStringLiteral("Vantrel\u00AE 04 DK"),
                              QStringLiteral("Vantrel\u00AE 05 DK"), QStringLiteral("Tornel")};
    for (const char* size : {"default", "smallest"}) {
        SCOPED_TRACE(size);
        if (size == std::string("smallest")) {
            ASSERT_TRUE(studio.Shrink(kStudio));
        }
        for (const QString& tab : tabs) {
            SCOPED_TRACE(tab.toStdString());
            ASSERT_TRUE(ClickOn(kStudio, QStringLiteral("tab:") + tab));
            ASSERT_TRUE(WaitUntil([&] { return studio.Text(kStudio, QStringLiteral("class:QTabBar")) == tab; }));
            EXPECT_EQ(studio.LayoutFaults(kStudio).join(u'\n').toStdString(), "");
        }
    }

    const QString versions = QStringLiteral("Vantrel\u00AE Studio File Versions");
    ASSERT_TRUE(ClickOn(kStudio, QStringLiteral("button:File versions")));
    ASSERT_TRUE(WindowShows(versions));
    EXPECT_EQ(studio.LayoutFaults(versions).join(u'\n').toStdString(), "");
    ASSERT_TRUE(studio.Shrink(versions));
    EXPECT_EQ(studio.LayoutFaults(versions).join(u'\n').toStdString(), "");
}

// Every family's window shows whole at the size it opens with and at the smallest size it lets a
// person drag it to: each view tab, and on the Normal View each tab of its other tab bars (test
// panels, side panels), as the agent finds them.
TEST_F(PersonTest, PluginWindowPagesShowWholeAtTheirSmallestSize)
{
    GuiProgram& studio = Start(QStringLiteral("VantrelStudio"), {}, QStringLiteral("demo"));
    ASSERT_TRUE(WindowShows(kStudio));
    const struct {
        const char* page;
        const char* chip;
    } families[] = {
        {"Vantrel\u00AE 04 DK", "QX7302"}, {"Vantrel\u00AE 04 DK", "QX7318"}, {"Vantrel\u00AE 04 DK", "QX7372"},
        {"Vantrel\u00AE 04 DK", "QX6583"}, {"Vantrel\u00AE 05 DK", "QX6593"}, {"Vantrel\u00AE 05 DK", "QX6592"},
        {"Vantrel\u00AE 03 DK", "QX6546"}, {"Vantrel\u00AE 03 DK", "QX6559"},
    };
    auto tabBars = [&](const QString& window) {
        QList<QStringList> bars;
        for (const QString& line : studio.Ask(QStringLiteral("tabs\t") + window).value_or(QString()).split(u'\n'))
            if (!line.isEmpty())
                bars << line.split(u'\t');
        return bars;
    };
    // A click on a tab once its window takes input (a window is disabled while it runs a chip sequence).
    auto select = [&](const QString& window, const QString& tab) {
        const QString selector = QStringLiteral("tab:") + tab;
        return WaitUntil([&] {
                   return studio.Ask(QStringLiteral("state\t%1\t%2").arg(window, selector))
                       .value_or(QString())
                       .startsWith(QStringLiteral("enabled"));
               }) &&
               ClickOn(window, selector) && WaitUntil([&] { return studio.Text(window, selector) == tab; });
    };
    for (const auto& family : families) {
        SCOPED_TRACE(family.chip);
        const QString window = QStringLiteral("Calculation Window - %1 - ").arg(QLatin1String(family.chip));
        ASSERT_TRUE(ClickOn(kStudio, QStringLiteral("tab:") + QString::fromUtf8(family.page)));
        ASSERT_TRUE(ClickOn(kStudio, QStringLiteral("row:Calculation Window - ") + QLatin1String(family.chip), true));
        ASSERT_TRUE(WindowShows(window));
        for (const char* size : {"default", "smallest"}) {
            SCOPED_TRACE(size);
            if (size == std::string("smallest")) {
                ASSERT_TRUE(studio.Shrink(window));
            }
            QStringList views;
            for (const QStringList& bar : tabBars(window))
                if (bar.contains(QStringLiteral("Notes")))
                    views = bar;
            ASSERT_FALSE(views.isEmpty());
            for (const QString& view : views) {
                ASSERT_TRUE(select(window, view));
                EXPECT_EQ(studio.LayoutFaults(window).join(u'\n').toStdString(), "") << view.toStdString();
                if (view != QStringLiteral("Normal View"))
                    continue;
                for (const QStringList& bar : tabBars(window)) {
                    if (bar == views)
                        continue;
                    for (const QString& tab : bar) {
                        ASSERT_TRUE(select(window, tab)) << tab.toStdString() << " of " << bar.join(u'|').toStdString();
                        EXPECT_EQ(studio.LayoutFaults(window).join(u'\n').toStdString(), "") << tab.toStdString();
                    }
                }
            }
        }
        ASSERT_TRUE(CloseFromTitleBar(window));
        ASSERT_TRUE(WindowGone(window));
    }
}

} // namespace
} // namespace vnt::test
