#pragma once
// The device manager over simulated QX6583DB boards, opening the real VNTS6583.so from the program
// folder; the windows' timers run on a manual clock, the simulator on virtual time. The window's
// widgets are found through Qt, as a user finds them.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

#include "codeexport/codeexport.h"
#include "devmgr/devicemanagerdlg.h"
#include "devmgr/devicerecord.h"
#include "devmgr/usbboardpage.h"
#include "framework/controls/listctrlex.h"
#include "framework/controls/uiclock.h"
#include "platform/clock.h"
#include "platform/userdialogs.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "sim/ieee802154/socradio154.h"
#include "sim/soc/simsoc.h"
#include "tests/boards/simfixture.h"
#include "tests/support/heldboard.h"
#include "tests/support/heldexchange.h"
#include "tests/support/openedwindow.h"
#include "tests/support/windowjobs.h"

namespace vnt::test {

class Qx6583WindowTest : public SimBoardsTest {
public:
    static sim::SimSoc& SocOf(const std::shared_ptr<sim::SimBoard>& board)
    {
        return dynamic_cast<sim::SimSoc&>(*board->SpiDevice());
    }
    static sim::ieee802154::SimSoc154Radio& RadioMappingOf(const std::shared_ptr<sim::SimBoard>& board)
    {
        return dynamic_cast<sim::ieee802154::SimSoc154Radio&>(*SocOf(board).Radio());
    }
    static sim::ieee802154::SimIeee802154Radio& RadioOf(const std::shared_ptr<sim::SimBoard>& board)
    {
        return RadioMappingOf(board).Radio();
    }
    template <class T>
    static T* Named(QObject* parent, const char* name)
    {
        return parent->findChild<T*>(QString::fromLatin1(name));
    }

protected:
    void SetUp() override
    {
        SimBoardsTest::SetUp();
        clock_ = std::make_unique<ui::ManualClock>();
        script_ = std::make_unique<ui::Script>();
    }
    void TearDown() override
    {
        dlg_.reset();
        Pump([] { return false; }, 50);
        script_.reset();
        clock_.reset();
        SimBoardsTest::TearDown();
    }

    static bool Pump(const std::function<bool()>& done, int maxMs = 30000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < maxMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        return done();
    }

    CUsbBoardPage* Page() const { return dlg_->UsbBoardPage(); }
    void MakeDialog() { dlg_ = std::make_unique<CDeviceManagerDlg>(); }

    static sim::SimSoc& Soc(const std::shared_ptr<sim::SimBoard>& board) { return SocOf(board); }

    vnt_dlg_data_t* Listed(std::uint32_t number)
    {
        EXPECT_TRUE(Pump([&] { return Page()->FindRecord(number) != nullptr && dlg_->DiscoveryIdle(); }));
        return Page()->FindRecord(number);
    }
    vnt_dlg_data_t* CalculationEntry(std::uint16_t chip) const
    {
        for (vnt_dlg_data_t* r : Page()->Records())
            if (r->calcOnly != 0 && r->chipId == chip)
                return r;
        return nullptr;
    }
    // Opens the record's window and waits until its start-up sequence has ended.
    // A record that is missing, or a window that does not open, ends the test as a failure.
    virtual QWidget* Start(vnt_dlg_data_t* r)
    {
        if (!r)
            throw WindowNotOpened("no record to start: the window");
        Page()->ActiveList()->SetCurSel(Page()->RowOfRecord(r));
        Page()->OnStart();
        EXPECT_TRUE(Pump([&] { return r->pDialog != nullptr && r->pDialog->isVisible(); }));
        QWidget* window = OpenedWindow(r->pDialog, "the plug-in window");
        EXPECT_TRUE(Idle(window));
        return window;
    }
    // The window takes no input (and is greyed once it has lasted a frame) while a chip sequence
    // runs off its thread.
    static bool InputBlocked(QWidget* window)
    {
        const QObject* job = window->findChild<QObject*>(QStringLiteral("windowJob"));
        return job && job->property("inputBlocked").toBool();
    }
    static bool Idle(QWidget* window)
    {
        return Pump([&] { return !InputBlocked(window) && window->isEnabled(); });
    }

    // A click in `other`, a window on `board` that must keep working while another window's board is
    // held: its "Reset ... and write settings" resets its chip. True once it has and the window takes
    // input again.
    static bool OtherWindowTakesAClick(QWidget* other, const std::shared_ptr<sim::SimBoard>& board)
    {
        const int resets = SocOf(board).DebugResets();
        QPushButton* button = nullptr;
        for (QPushButton* b : other->findChildren<QPushButton*>())
            if (b->text().endsWith(QStringLiteral(" and write settings")))
                button = b;
        if (!button)
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return Pump([&] { return SocOf(board).DebugResets() == resets + 1 && !InputBlocked(other); });
    }
    // The window of listed board `number`, whose board the test holds, and a working window on
    // `otherBoard`; the device manager's dialog is made first when there is none.
    HeldBoardWindows OpenWithWorkingWindow(std::uint32_t number, const std::shared_ptr<sim::SimBoard>& otherBoard)
    {
        if (!dlg_)
            MakeDialog();
        HeldBoardWindows windows;
        windows.window = Start(Listed(number));
        windows.chip = dynamic_cast<CPluginMainDlg&>(*windows.window).GetChipAccess();
        windows.other = Start(Listed(otherBoard->Config().deviceId));
        windows.otherTakesAClick = [other = windows.other, otherBoard] {
            return OtherWindowTakesAClick(other, otherBoard);
        };
        return windows;
    }

    template <class T>
    static T* ByText(QObject* parent, const QString& text)
    {
        for (T* w : parent->findChildren<T*>())
            if (w->text().remove(QLatin1Char('&')) == text)
                return w;
        return nullptr;
    }
    static QAction* MenuItem(QObject* window, const QString& text)
    {
        for (QAction* a : window->findChildren<QAction*>())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    static QLabel* PaneStartingWith(QObject* window, const QString& prefix)
    {
        for (QLabel* l : window->findChildren<QLabel*>())
            if (l->text().startsWith(prefix))
                return l;
        return nullptr;
    }
    static QObject* ChildOfClass(QObject* parent, const char* className)
    {
        for (QObject* o : parent->findChildren<QObject*>())
            if (qstrcmp(o->metaObject()->className(), className) == 0)
                return o;
        return nullptr;
    }

    // A Register View bar's write of `value` to `address` reaches the chip, and once the window has
    // polled the command pane names it as `shown`.
    void ExpectRegisterViewWrite(QWidget* window, const std::shared_ptr<sim::SimBoard>& board, std::uint16_t address,
                                 std::uint8_t value, const QString& shown)
    {
        QObject* row = ChildOfClass(window, "CRegisterRow");
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(
            QMetaObject::invokeMethod(row, "WriteRequest", Q_ARG(std::uint32_t, address), Q_ARG(std::uint32_t, value)));
        ASSERT_TRUE(Pump([] { return WindowJobsIdle(); }));
        EXPECT_EQ(Soc(board).Xdata(address), value);
        clock_->Advance(100);
        ASSERT_TRUE(Pump([&] {
            QLabel* pane = PaneStartingWith(window, "Last executed command: ");
            return pane && pane->text().contains("Write");
        }));
        EXPECT_EQ(PaneStartingWith(window, "Last executed command: ")->text(), "Last executed command: " + shown);
    }

    // The readouts of the status panel (state, RSSI, dBm and the indicators): 1 all enabled, 0 all
    // disabled, -1 mixed or none found.
    static int ReadoutsEnabled(QWidget* window)
    {
        for (QWidget* w : window->findChildren<QWidget*>()) {
            for (const QMetaObject* m = w->metaObject(); m; m = m->superClass()) {
                if (qstrcmp(m->className(), "CStatusReadouts") != 0)
                    continue;
                int enabled = 0, disabled = 0;
                for (QWidget* c : w->findChildren<QWidget*>())
                    (c->isEnabled() ? enabled : disabled)++;
                return disabled == 0 && enabled > 0 ? 1 : enabled == 0 && disabled > 0 ? 0 : -1;
            }
        }
        return -1;
    }

    // --- packets on the simulated air ---
    // One side of a packet exchange: a board's window on one of its test tabs (1 Packet RX, 2 Packet
    // TX), with that test's panel.
    struct Side {
        std::shared_ptr<sim::SimBoard> board;
        vnt_dlg_data_t* record = nullptr;
        QWidget* window = nullptr;
        QWidget* panel = nullptr;
        QPushButton* Button(const char* text) const { return ByText<QPushButton>(panel, QString::fromLatin1(text)); }
        QString Status(const char* name) const { return Named<QPlainTextEdit>(panel, name)->toPlainText(); }
        QLineEdit* Field(const char* name) const { return Named<QLineEdit>(panel, name); }
    };
    static Side OnTestTab(std::shared_ptr<sim::SimBoard> board, vnt_dlg_data_t* record, QWidget* window, int tab)
    {
        Side s{std::move(board), record, window, nullptr};
        auto* tabs = Named<QTabWidget>(window, "testTabs6029");
        tabs->setCurrentIndex(tab);
        s.panel = tabs->currentWidget();
        return s;
    }
    bool RunAir(const Side& rx, const std::function<bool()>& done, int steps = 5000)
    {
        return RunHeldAir(rx.board, done, steps);
    }
    // A thousand frames at 2450 MHz (not the chip's reset 2405 MHz) all arrive, each window's start
    // having written the frequency; while the sender is 5 MHz above none does. `tune` puts a side's
    // window on 2450 MHz, or 2455 MHz when `above`. Runs on the held simulator clock.
    void ExpectAThousandFramesOnlyOnTheirFrequency(const Side& rx, const Side& tx,
                                                   const std::function<void(const Side&, bool above)>& tune)
    {
        tune(rx, false);
        tune(tx, true);
        rx.Field("rxCount6094")->setText("1000");
        tx.Field("txCount6142")->setText("5");
        sim::clock::HoldTime(true);
        auto& rxRadio = RadioOf(rx.board);
        auto fifoTaken = [&] { return rxRadio.RxFifo().empty() && !rxRadio.RxOverflowed(); };
        auto txIdle = [&] { return tx.Button("Start packet TX")->isEnabled(); };
        rx.Button("Start packet RX")->click();
        ASSERT_TRUE(RunHeldExchange([&] { return rxRadio.State() == sim::ieee802154::RadioState::Rx; }, fifoTaken, 0));
        EXPECT_EQ(rxRadio.FrequencyMhz(), 2450);
        tx.Button("Start packet TX")->click();
        ASSERT_TRUE(RunHeldExchange(txIdle, fifoTaken, 1));
        EXPECT_EQ(RadioOf(tx.board).FrequencyMhz(), 2455);
        EXPECT_EQ(rx.Status("rxStatus6083"), "Waiting...");

        tune(tx, false);
        tx.Field("txCount6142")->setText("1000");
        tx.Button("Start packet TX")->click();
        ASSERT_TRUE(
            RunHeldExchange([&] { return txIdle() && rx.Button("Start packet RX")->isEnabled(); }, fifoTaken, 1))
            << rx.Status("rxStatus6083").toStdString();
        const QString stats = rx.Status("rxStatus6083");
        EXPECT_TRUE(stats.startsWith("Received 1000 packets\nLost 0 packets\nCRC errors: 0\nPacket error rate: 0.00 %"))
            << stats.toStdString();
        EXPECT_FALSE(stats.endsWith("RXFIFO OVERFLOW!"));
    }
    // Moves the held simulator time on in steps, letting the receiver (if any) empty its FIFO after
    // each, until done() or the steps run out.
    bool RunHeldAir(const std::shared_ptr<sim::SimBoard>& rxBoard, const std::function<bool()>& done, int steps)
    {
        for (int i = 0; i < steps && !done(); ++i) {
            sim::clock::Advance(25);
            Pump([&] { return !rxBoard || RadioMappingOf(rxBoard).Radio().RxFifo().empty(); });
            Pump([] { return false; }, 1);
        }
        return done();
    }

    // --- files and code export ---
    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::uint32_t U32At(const std::string& data, std::size_t at)
    {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | static_cast<std::uint8_t>(data[at + static_cast<std::size_t>(i)]);
        return v;
    }
    // Runs a File menu item whose file dialog answers `path`.
    void Trigger(QWidget* window, const QString& item, const std::filesystem::path& path)
    {
        script_->AnswerFile(QString::fromStdString(path.string()));
        MenuItem(window, item)->trigger();
        ASSERT_TRUE(Idle(window));
    }
    // The registers the code export (menu item `item`) hands the library, and its chip type.
    std::vector<CodeExportRegister> ExportCode(QWidget* window, const QString& item, std::string* chip = nullptr)
    {
        std::vector<CodeExportRegister> seen;
        bool opened = false;
        QTimer drive;
        QObject::connect(&drive, &QTimer::timeout, [&] {
            if (CCodeExportDlg* d = GetCodeExportDlg()) {
                seen = d->Registers();
                if (chip)
                    *chip = d->ChipType();
                opened = true;
                d->reject();
            }
        });
        drive.start(1);
        MenuItem(window, item)->trigger();
        EXPECT_TRUE(Pump([&] { return opened; }));
        return seen;
    }

    std::unique_ptr<CDeviceManagerDlg> dlg_;
    std::unique_ptr<ui::ManualClock> clock_;
    std::unique_ptr<ui::Script> script_;
};

} // namespace vnt::test
