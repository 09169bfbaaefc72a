// VNTSML: the code each chip records, and the studio start from Start, a double click, and not
// from Enter.
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "launchers/vntsml/olderstudiolauncher.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/settings.h"
#include "platform/userdialogs.h"

namespace {

// Runs the launcher dialog in process with the process starter replaced, so a start is only noted
// in started and succeeds or fails as startWorks says. The tests select a row, press Start or use
// the mouse or Enter, then check two results: the DeviceDefault setting and the noted starts.
class Vntsml : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 99 is no chip's code, as these run from 0 to 7, so reading 99 back means that nothing
        // was recorded.
        vnt::settings::SetDword(QStringLiteral("DeviceDefault"), 99);
        vnt::SetProcessStarter([this](const QString& program, const QStringList& args, const QString& dir) {
            started.push_back({program, args, dir});
            return startWorks;
        });
    }
    // The starter captures this fixture and must not outlive it.
    void TearDown() override { vnt::SetProcessStarter(nullptr); }
    static std::uint32_t DeviceDefault() { return vnt::settings::GetDword(QStringLiteral("DeviceDefault"), 99); }

    struct Start {
        QString program;
        QStringList args;
        QString dir;
    };
    std::vector<Start> started;
    bool startWorks = true;
    vnt::ui::Script script;
};

TEST_F(Vntsml, EachChipRecordsItsCodeAndStartsTheStudio)
{
    COlderStudioLauncherDlg dlg;
    const char* names[] = {"QX847", "QX691", "QX9327", "QX9345", "QX9356", "QX9372", "QX9361", "QX9383"};
    // Row and code are not the same number: rows 3, 4 and 5 record 4, 5 and 3, while the other
    // rows record their own index.
    const std::uint32_t codes[] = {0, 1, 2, 4, 5, 3, 6, 7};
    ASSERT_EQ(dlg.List()->count(), 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(dlg.List()->item(i)->text(), names[i]);
        dlg.List()->setCurrentRow(i);
        dlg.StartButton()->click();
        EXPECT_EQ(DeviceDefault(), codes[i]);
    }
    // One dialog took all eight clicks, so a successful start must leave it usable.
    ASSERT_EQ(started.size(), 8u);
    const QString studio = QString::fromStdString((vnt::paths::ProgramDir() / "VNTS").string());
    EXPECT_EQ(started.back().program, studio);
    EXPECT_TRUE(started.back().args.isEmpty());
    EXPECT_TRUE(started.back().dir.isEmpty()) << "the launcher's own current folder";
}

TEST_F(Vntsml, NothingSelectedRecordsTheFirstChip)
{
    COlderStudioLauncherDlg dlg;
    dlg.List()->clearSelection();
    dlg.StartButton()->click();
    EXPECT_EQ(DeviceDefault(), 0u);
    EXPECT_EQ(started.size(), 1u);
}

TEST_F(Vntsml, DoubleClickStartsEnterClosesWithoutStarting)
{
    COlderStudioLauncherDlg dlg;
    dlg.show();
    dlg.List()->setCurrentRow(5);
    QListWidgetItem* item = dlg.List()->item(5);
    // visualItemRect gives viewport coordinates, so the clicks go to the viewport and not to the
    // list itself.
    const QPoint at = dlg.List()->visualItemRect(item).center();
    // A double click arrives after the press and release of its first click.
    QTest::mouseClick(dlg.List()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(started.empty()) << "a single click only selects";
    QTest::mouseDClick(dlg.List()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(DeviceDefault(), 3u);
    EXPECT_EQ(started.size(), 1u);

    // The count stays at the one start of the double click, while Enter still accepts and closes
    // the dialog.
    QTest::keyClick(dlg.List(), Qt::Key_Return);
    EXPECT_EQ(started.size(), 1u);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(Vntsml, FailedStartIsSilentAndTheDialogStays)
{
    startWorks = false;
    COlderStudioLauncherDlg dlg;
    dlg.show();
    dlg.List()->setCurrentRow(3);
    dlg.StartButton()->click();
    EXPECT_EQ(DeviceDefault(), 4u) << "recorded before the start";
    EXPECT_EQ(started.size(), 1u);
    EXPECT_TRUE(script.shown().empty());
    EXPECT_TRUE(dlg.isVisible());
}

} // namespace
