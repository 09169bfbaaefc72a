#pragma once
// A second plug-in window that must keep working while another waits for its board: a click on
// one of its buttons (a command panel's strobe) names the command in that window and runs it on
// that window's own job, which ends once its own board has answered.
#include <QPushButton>
#include <QString>
#include <QTest>

#include "plugins/kit/shell/pluginmaindlg.h"
#include "tests/plugins/reference/shell/shellfixture.h"

namespace vnt::test {

inline bool ClickReachesItsBoard(CPluginMainDlg* other, const QString& text)
{
    QPushButton* button = nullptr;
    for (QPushButton* b : other->findChildren<QPushButton*>())
        if (b->text() == text)
            button = b;
    if (button == nullptr)
        return false;
    other->lastCommand.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    return !other->lastCommand.empty() &&
           PumpUntil([other] { return !other->Job()->InputBlocked() && other->isEnabled(); });
}

} // namespace vnt::test
