// A chip family's configuration and register text files opened in the family's calculation
// window through its File menu as a user opens them, so that every page of the window loads its
// record from the input, then saved again. Slow (a window's pages for each input), so one family
// runs so; familyfiles.cpp reads every family's files directly. The family comes from the build:
// VANTREL_FUZZ_FAMILY_HEADER names its header, VANTREL_FUZZ_FAMILY the expression giving it and
// VANTREL_FUZZ_CHIP the chip of the window.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "devmgr/devicerecord.h"
#include "framework/controls/uiclock.h"
#include "fuzz/fuzzinput.h"
#include "platform/userdialogs.h"
#include "plugins/kit/shell/pluginfamily.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include VANTREL_FUZZ_FAMILY_HEADER

namespace {

// The window lives for the whole run; each input starts from the default configuration.
struct Window {
    Window()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        app = std::make_unique<QApplication>(argc, argv);
        clock = std::make_unique<vnt::ui::ManualClock>();
        script = std::make_unique<vnt::ui::Script>();
        record.deviceNumber = 0xFFFF;
        record.calcOnly = 1;
        record.chipId = VANTREL_FUZZ_CHIP;
        record.ebInfo.chipId = VANTREL_FUZZ_CHIP;
        record.ebInfo.deviceId = 0xFFFF;
        record.listIndex = -1;
        // Never shown: nothing is painted, the pages still load and save as in a shown window.
        dlg = new CPluginMainDlg(&record, VANTREL_FUZZ_FAMILY);
    }

    void Run(int command, const std::string& path)
    {
        script->AnswerFile(QString::fromStdString(path));
        dlg->OnCommand(command);
    }

    int argc = 1;
    char name[8] = "fuzz";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    std::unique_ptr<vnt::ui::ManualClock> clock;
    std::unique_ptr<vnt::ui::Script> script;
    vnt_dlg_data_t record;
    CPluginMainDlg* dlg = nullptr;
};

Window& TheWindow()
{
    static Window* w = new Window; // never destroyed: the process ends with the run
    return *w;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The same bytes as a configuration file and as a register text file of the window, then
    // written back out as the user would after opening them.
    Window& w = TheWindow();
    w.dlg->LoadDefaults(false);
    const std::string in = vnt::fuzz::AsFile(data, size, ".in");
    const std::string text = in + ".txt";
    const std::string config = in + ".cfg";
    w.Run(ID_FILE_OPEN_CONFIG, in);
    w.Run(ID_FILE_IMPORT_REGISTERS, in);
    w.Run(ID_FILE_EXPORT_REGISTERS, text);
    w.Run(ID_FILE_SAVE_CONFIG, config);
    w.script->Clear();
    // Widgets the pages replaced go now, as the event loop would delete them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::remove(text.c_str());
    std::remove(config.c_str());
    return 0;
}
