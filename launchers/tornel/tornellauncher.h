#pragma once
// The probe launcher: builds its own device record from its command line, shows its small window,
// loads the reference plug-in, opens the board behind the debug probe (unless in calculation
// mode), starts the plug-in's window for it and ends when that window's thread has ended. It is
// the host of that window.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "devmgr/devicerecord.h"

namespace vnt {
class PluginLibrary;
}

struct TornelLauncherArgs {
    bool calc = false;
    std::uint32_t chipId = 0;
    std::string portName;     // up to 255 characters
    std::string deviceName;   // up to 255 characters
    std::uint32_t ebType = 0; // stored, not used
};

// Reads the parameters after the program name: "/" or "-" starts a flag, compared exactly; "chipid"
// (hexadecimal), "pname", "dname" and "ebtype" (decimal) take the next parameter as their value.
TornelLauncherArgs ParseTornelLauncherArgs(const QStringList& args);

// Posted by the launcher to itself once its window is up.
inline constexpr unsigned UWM_LAUNCH_PLUGIN = 0x8001; // WM_APP + 1

class CTornelLauncherDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kPluginFile = "VNTS7302.so";
    static constexpr const char* kStartExport = "StartVNTS7302";

    explicit CTornelLauncherDlg(const TornelLauncherArgs& args);
    ~CTornelLauncherDlg() override;

    // Shows the launcher, then loads the plug-in, opens the board and starts the plug-in's window;
    // runs until that window's thread has ended, or until the user closes the launcher after a
    // plug-in error. The program's exit code: 0 after a plug-in window, 1 when the board could not
    // be opened, 2 when the plug-in could not be started.
    int Run();

    void done(int r) override;
    // Asked to end from outside: as closing the launcher, and a plug-in window still being built is
    // closed as soon as it is open; asked before the plug-in is started, the launcher ends at once.
    void RequestEnd();

    vnt_dlg_data_t& Record() { return m_record; }
    // The plug-in messages received, in order (message, lParam).
    const std::vector<std::pair<unsigned, long long>>& Received() const { return m_received; }

protected:
    bool event(QEvent* e) override;
    // The plug-in to start; only the tests' own launcher starts another one.
    void SetPlugin(std::string file, std::string startExport, std::string folder);

    // The launcher's own About dialog; the item "&About tornelLauncher..." of the window's context
    // menu runs it modally.
    static QDialog* CreateAboutDialog(QWidget* parent);

private:
    void OnAbout();
    void OnLaunchPlugin();
    void PluginExited();

    vnt_dlg_data_t m_record;
    std::string m_pluginFile = kPluginFile;
    std::string m_startExport = kStartExport;
    std::string m_pluginFolder;
    std::unique_ptr<vnt::PluginLibrary> m_library;
    std::vector<std::pair<unsigned, long long>> m_received;
    bool m_ended = false;
    bool m_endRequested = false;
    int m_exitCode = 0;
};
