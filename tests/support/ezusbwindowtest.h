/*
 * Drives the dialog as a user would, on the test's own thread. A test adds boards to the simulated
 * bus, makes the dialog, waits for a board's record with Listed and passes it to Start, which
 * returns the plug-in window. Waiting is done by running the Qt event loop under a limit in real
 * time; Run also moves the manual clock on. The remaining helpers find controls by class name or
 * visible text and give null or an empty string when nothing matches. The bus is shared by the
 * whole process, so it is cleared before and after each test.
 */
#pragma once
// The device manager's dialog over simulated EZ-USB boards of one kind, opening the real plug-in of
// that kind from the program folder; the window's timers run on a manual clock.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "devmgr/devicemanagerdlg.h"
#include "devmgr/devicerecord.h"
#include "devmgr/ezusbboardpage.h"
#include "framework/controls/listctrlex.h"
#include "framework/controls/uiclock.h"
#include "platform/userdialogs.h"
#include "sim/ezusb/ezusbboard.h"
#include "tests/boards/simfixture.h"
#include "tests/support/openedwindow.h"

namespace vnt::test {

// A derived fixture names the board kind and its chip. The chip text has to match the one in the
// dialog's calculation entry, since CalculationEntry searches for it.
class EzUsbWindowTest : public SimBoardsTest {
protected:
    EzUsbWindowTest(std::uint16_t kind, const char* chip) : kind_(kind), chip_(QString::fromLatin1(chip)) {}

    void SetUp() override
    {
        SimBoardsTest::SetUp();
        sim::SimEzUsbBus::Instance().Clear();
        clock_ = std::make_unique<ui::ManualClock>();
        script_ = std::make_unique<ui::Script>();
    }
    void TearDown() override
    {
        dlg_.reset();
        // The condition never holds, so this runs the event loop for the full 50 ms. Events still
        // queued by the closed dialog are handled while the boards, the script and the clock
        // exist.
        Pump([] { return false; }, 50);
        sim::SimEzUsbBus::Instance().Clear();
        script_.reset();
        clock_.reset();
        SimBoardsTest::TearDown();
    }

    // `done` is asked before each round and once more at the end, so a condition that comes true
    // in the last round still counts. It must bear being called again after it has returned true.
    static bool Pump(const std::function<bool()>& done, int maxMs = 30000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < maxMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        return done();
    }
    // Runs the window's clock in steps until `done` holds.
    bool Run(const std::function<bool()>& done, int stepMs = 5)
    {
        // The clock moves inside the condition, so each check is one step, including Pump's final
        // one. With `done` true at once and 5 ms steps the clock moves 10 ms, and `done` must
        // still hold after that extra step.
        return Pump([&] {
            clock_->Advance(stepMs);
            QCoreApplication::processEvents();
            return done();
        });
    }

    CEzUsbBoardPage* Page() const { return dlg_->EzUsbBoardPage(); }
    std::shared_ptr<sim::SimEzUsbBoard> AddBoard(int number)
    {
        auto board = sim::SimEzUsbBus::Instance().Add({number, kind_});
        board->SetLogging(true);
        return board;
    }
    void MakeDialog() { dlg_ = std::make_unique<CDeviceManagerDlg>(); }
    vnt_dlg_data_t* Listed(std::uint32_t number)
    {
        // Waits for discovery to finish as well as for the record. A timeout only marks the test
        // as failed and may return null, which Start turns into an exception.
        EXPECT_TRUE(Pump([&] { return Page()->FindRecord(number) != nullptr && dlg_->DiscoveryIdle(); }));
        return Page()->FindRecord(number);
    }
    // The calculation entry of the kind.
    vnt_dlg_data_t* CalculationEntry() const
    {
        for (int row = 0; row < Page()->List()->GetItemCount(); ++row)
            if (Page()->List()->GetItemText(row).startsWith(QStringLiteral("Calculation Window - ") + chip_))
                return Page()->RecordOfRow(row);
        return nullptr;
    }
    // A record that is missing, or a window that does not open, ends the test as a failure.
    QWidget* Start(vnt_dlg_data_t* r)
    {
        // Throws because gtest's ASSERT macros need a function returning void, and this one
        // returns the window.
        if (!r)
            throw WindowNotOpened("no record to start: the window");
        // OnStart takes no record, so the row has to be selected first.
        Page()->List()->SetCurSel(Page()->RowOfRecord(r));
        Page()->OnStart();
        EXPECT_TRUE(Pump([&] { return r->pDialog != nullptr && r->pDialog->isVisible(); }));
        return OpenedWindow(r->pDialog, "the plug-in window");
    }

    // Compares the exact class name, so a derived class does not match. The cast is unchecked: T
    // must be the named class or one of its bases.
    template <class T = QWidget>
    static T* ChildOfClass(QObject* parent, const char* className)
    {
        for (QObject* o : parent->findChildren<QObject*>())
            if (qstrcmp(o->metaObject()->className(), className) == 0)
                return static_cast<T*>(o);
        return nullptr;
    }
    static QPushButton* Button(QObject* parent, const QString& text)
    {
        // Drops the mnemonic mark from a copy of the text, so "&Read" is found as "Read". Box and
        // MenuItem compare the text as it stands, with any mark included.
        for (QPushButton* b : parent->findChildren<QPushButton*>())
            if (b->text().remove(QLatin1Char('&')) == text)
                return b;
        return nullptr;
    }
    static QCheckBox* Box(QObject* parent, const QString& text)
    {
        for (QCheckBox* b : parent->findChildren<QCheckBox*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    static QAction* MenuItem(QObject* window, const QString& text)
    {
        for (QAction* a : window->findChildren<QAction*>())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    static QString PaneText(QObject* window, const QString& prefix)
    {
        for (QLabel* l : window->findChildren<QLabel*>())
            if (l->text().startsWith(prefix))
                return l->text();
        return {};
    }
    // Selects a tab by its title in the first tab control that has it.
    static QWidget* ShowTab(QObject* parent, const QString& title)
    {
        for (QTabWidget* tabs : parent->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i) == title) {
                    tabs->setCurrentIndex(i);
                    // Gives the newly shown page a turn to start its work before the job's state
                    // is read.
                    QCoreApplication::processEvents();
                    // A page may send its settings to the board as it shows, on the window's job.
                    if (const QObject* job = tabs->window()->findChild<QObject*>(QStringLiteral("windowJob")))
                        Pump([job] { return !job->property("inputBlocked").toBool(); });
                    return tabs->widget(i);
                }
        return nullptr;
    }

    // The texts of the About dialog Help > "About Vantrel Studio" runs, closed again.
    static QString AboutText(QObject* window)
    {
        QString about;
        // Queued before the trigger because the dialog runs modally: trigger() returns only once
        // it is closed, so the reading and closing must happen inside the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                for (QLabel* l : d->findChildren<QLabel*>())
                    about += l->text() + QLatin1Char('\n');
                d->reject();
            }
        });
        MenuItem(window, QStringLiteral("About Vantrel Studio"))->trigger();
        return about;
    }

    const std::uint16_t kind_;
    const QString chip_;
    // Null until MakeDialog, so Page and the helpers that use it need that call first.
    std::unique_ptr<CDeviceManagerDlg> dlg_;
    std::unique_ptr<ui::ManualClock> clock_;
    std::unique_ptr<ui::Script> script_;
};

} // namespace vnt::test
