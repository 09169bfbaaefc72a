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
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "devmgr/devicemanagerdlg.h"
#include "devmgr/devicerecord.h"
#include "devmgr/usbboardpage.h"
#include "framework/controls/listctrlex.h"
#include "framework/controls/uiclock.h"
#include "platform/userdialogs.h"
#include "sim/ieee802154/socradio154.h"
#include "sim/soc/simsoc.h"
#include "tests/boards/simfixture.h"

namespace vnt::test {

class Qx6583WindowTest : public SimBoardsTest {
public:
    static sim::SimSoc& SocOf(const std::shared_ptr<sim::SimBoard>& board)
    {
        return dynamic_cast<sim::SimSoc&>(*board->SpiDevice());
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
        EXPECT_TRUE(Pump([&] { return Page()->FindRecord(number) != nullptr; }));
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
    QWidget* Start(vnt_dlg_data_t* r)
    {
        Page()->ActiveList()->SetCurSel(Page()->RowOfRecord(r));
        Page()->OnStart();
        EXPECT_TRUE(Pump([&] { return r->pDialog != nullptr && r->pDialog->isVisible(); }));
        QWidget* window = r->pDialog;
        if (window) {
            EXPECT_TRUE(Idle(window));
        }
        return window;
    }
    // The window is disabled while a chip sequence runs off its thread.
    static bool Idle(QWidget* window)
    {
        return Pump([&] { return window->isEnabled(); });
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

    std::unique_ptr<CDeviceManagerDlg> dlg_;
    std::unique_ptr<ui::ManualClock> clock_;
    std::unique_ptr<ui::Script> script_;
};

} // namespace vnt::test
