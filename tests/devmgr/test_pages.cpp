/*
 * Tests the pages for the older development kits and the dialog that lists file versions. Starting
 * a chip on a legacy page stores its code in the "DeviceDefault" setting and then launches the
 * older studio, which gets no arguments. StarterScript stands in for the launcher, so no process
 * is really started and each request can be examined. The version test builds a folder of real,
 * broken and absent files and reads the list back.
 */
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "devmgr/fileversionsdlg.h"
#include "devmgr/legacypages.h"
#include "framework/controls/listctrlex.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/settings.h"
#include "platform/userdialogs.h"
#include "tests/support/testenv.h"

namespace {

struct Started {
    QString program;
    QStringList args;
    QString workDir;
};

// Replaces the process starter while it lives.
class StarterScript {
public:
    explicit StarterScript(bool succeed = true)
    {
        // The function holds a pointer to this object, so the object must stay where it was made;
        // the destructor takes the function out before the list it fills is gone.
        vnt::SetProcessStarter([this, succeed](const QString& program, const QStringList& args, const QString& dir) {
            started.push_back({program, args, dir});
            return succeed;
        });
    }
    ~StarterScript() { vnt::SetProcessStarter(nullptr); }
    std::vector<Started> started;
};

} // namespace

// The codes do not follow the chip numbers: QX9345 is 4 and QX9372 is 3, so the pairs have to be
// kept as they are.
TEST(LegacyPages, StartWritesTheChipsCodeAndStartsTheOlderStudio)
{
    CLegacyDk01Page page01;
    CLegacyDk02Page page02;
    struct Case {
        CLegacyDkPage* page;
        const char* chip;
        std::uint32_t code;
    };
    const Case cases[] = {
        {&page01, "QX847", 0},  {&page01, "QX691", 1},  {&page02, "QX9327", 2}, {&page02, "QX9345", 4},
        {&page02, "QX9356", 5}, {&page02, "QX9372", 3}, {&page02, "QX9361", 6}, {&page02, "QX9383", 7},
    };
    const QString folder = QString::fromStdString(vnt::paths::ProgramDir().string());
    for (const Case& c : cases) {
        StarterScript starter;
        CListCtrlEx* list = c.page->List();
        int row = -1;
        for (int i = 0; i < list->GetItemCount(); ++i)
            if (list->GetItemText(i) == c.chip)
                row = i;
        ASSERT_GE(row, 0) << c.chip;
        list->SetCurSel(row);
        // A value no chip uses. Without it, QX847 with code 0 would pass even if OnStart stored
        // nothing, since the read below also falls back to 0.
        vnt::settings::SetDword("DeviceDefault", 99);
        c.page->OnStart();
        EXPECT_EQ(vnt::settings::GetDword("DeviceDefault", 0), c.code) << c.chip;
        ASSERT_EQ(starter.started.size(), 1u) << c.chip;
        EXPECT_EQ(starter.started[0].program, folder + "/VNTS");
        EXPECT_TRUE(starter.started[0].args.isEmpty());
        EXPECT_EQ(starter.started[0].workDir, folder);
    }
}

// A click without a selection is ignored, and two clicks on the same row give two launches: the
// page does not look for a studio that is already running.
TEST(LegacyPages, NoSelectionStartsNothingAndEveryStartIsANewProcess)
{
    CLegacyDk02Page page;
    StarterScript starter;
    page.List()->ClearSelection();
    page.StartButton()->click();
    EXPECT_TRUE(starter.started.empty());
    page.List()->SetCurSel(0);
    page.StartButton()->click();
    page.StartButton()->click();
    EXPECT_EQ(starter.started.size(), 2u);
}

TEST(LegacyPages, OlderStudioThatCannotStartIsReported)
{
    CLegacyDk01Page page;
    StarterScript starter(false);
    vnt::ui::Script script;
    page.List()->SetCurSel(0);
    page.OnStart();
    ASSERT_EQ(script.Messages().size(), 1);
    EXPECT_TRUE(script.Messages()[0].startsWith("Could not start ")) << script.Messages()[0].toStdString();
    // The code is stored even though the launch failed; the fallback 99 would show if it were not.
    EXPECT_EQ(vnt::settings::GetDword("DeviceDefault", 99), 0u);
}

TEST(FileVersions, EachFileWithItsVersionOrNotAvailable)
{
    namespace fs = std::filesystem;
    const fs::path dir = vnt::test::FreshDir("fileversions");
    fs::copy_file(vnt::paths::ProgramDir() / "VantrelStudio", dir / "VantrelStudio");
    // The platform library under a plug-in's name: the version comes from what the file contains,
    // not from its name.
    fs::copy_file(vnt::paths::ProgramDir() / "libvantrel_platform.so", dir / "VNTS7302.so");
    std::ofstream(dir / "VNTS6559.so") << "not a library";
    // A marker without the signature after it is no version record.
    std::ofstream(dir / "VNTS", std::ios::binary).write("VNTFILEVERSION\0\0\0\0\0\0", 20);

    // The VNTS file above holds the 14 letters of the marker and 6 zero bytes, 20 in all; the
    // length is given because a zero would otherwise end the text.
    CFileVersionsDlg dlg(nullptr, QString::fromStdString(dir.string()));
    CListCtrlEx* list = dlg.List();
    // The list has a fixed set of 13 rows, whatever the folder holds; an absent file such as
    // libQXEZUSB.so reads the same as an unusable one.
    ASSERT_EQ(list->GetItemCount(), 13);
    const QString version =
        QString::asprintf("\t%d.%d.%d.0", VANTREL_VERSION_MAJOR, VANTREL_VERSION_MINOR, VANTREL_VERSION_PATCH);
    EXPECT_EQ(list->GetItemText(0), "VantrelStudio" + version);
    EXPECT_EQ(list->GetItemText(1), "libQXEZUSB.so\tFile info is not available");
    EXPECT_EQ(list->GetItemText(2), "VNTS\tFile info is not available");
    EXPECT_EQ(list->GetItemText(5), "VNTS6559.so\tFile info is not available");
    EXPECT_EQ(list->GetItemText(6), "VNTS7302.so" + version);
    EXPECT_EQ(list->GetItemText(12), "libVNTSCodeExport.so\tFile info is not available");
}
