#pragma once
// The device manager's dialog over simulated QX6559 boards, opening the real QX6559 plug-in from
// the program folder; the window's timers run on a manual clock.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "tests/support/ezusbwindowtest.h"
#include "tests/support/windowjobs.h"

namespace vnt::test {

class Qx6559WindowTest : public EzUsbWindowTest {
protected:
    Qx6559WindowTest() : EzUsbWindowTest(sim::kEzUsbKindQx6559, "QX6559") {}

    // A click, then the wait for the board exchanges it started on the window job.
    static bool ClickAndWait(QAbstractButton* button)
    {
        button->click();
        return Pump([] { return WindowJobsIdle(); });
    }
    // The Normal View set to `mhz` and the output power entry `dbm`, as the user types and picks
    // them; the page.
    static QWidget* SetNormalView(QWidget* window, const QString& mhz, const QString& dbm)
    {
        QWidget* normal = ShowTab(window, QStringLiteral("Normal View"));
        auto* frequency = normal ? normal->findChild<QLineEdit*>(QStringLiteral("frequency6037")) : nullptr;
        QComboBox* power = nullptr;
        if (normal)
            for (QComboBox* list : normal->findChildren<QComboBox*>())
                power = list->count() == 8 && list->findText(dbm) >= 0 ? list : power;
        if (!frequency || !power)
            return nullptr;
        frequency->setText(mhz);
        Q_EMIT frequency->textEdited(frequency->text());
        power->setCurrentIndex(power->findText(dbm));
        Q_EMIT power->activated(power->currentIndex());
        return normal;
    }
};

} // namespace vnt::test
