/*
 * Runs the built studio as a separate process to check its exit without a display, and checks the
 * title of the main dialog in this process.
 */
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "devmgr/devicemanagerdlg.h"

TEST(VantrelStudioProgram, SaysPlainlyWhenThereIsNoDisplay)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too, since it could select a Qt platform that needs no display, and the
    // program would then keep running.
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(var);
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationDirPath() + "/VantrelStudio", {});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 2);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(err.contains("needs a graphical display")) << err.toStdString();
    EXPECT_TRUE(err.contains("xvfb-run")) << err.toStdString();
}

TEST(VantrelStudioProgram, MainDialogIsTitledVantrelStudio)
{
    CDeviceManagerDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Vantrel\u00AE Studio"));
}
