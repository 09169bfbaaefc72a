/*
 * Hosts one plug-in window for a board. The command line is parsed into TornelLauncherArgs, the
 * constructor copies it into m_record, and Run posts a message that makes OnLaunchPlugin load the
 * library, open the board and call the start export with that record. The plug-in answers with
 * window messages, which event() turns into a new record state or a call of PluginExited. While
 * m_record.pThread is set, done() does not end the dialog, because the plug-in's window still uses
 * the record.
 */
#include "launchers/tornel/tornellauncher.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <thread>

#include "boards/probe/toraleb.h"
#include "platform/pluginthread.h"
#include "platform/userdialogs.h"

namespace {

const QString kCaption = QStringLiteral("Vantrel Studio");
constexpr int kNameLength = 255;

// The cut is made after the conversion, so it counts Latin-1 bytes; 255 of them plus the
// terminator just fill the arrays CopyName writes to.
std::string Bounded(const QString& text)
{
    return text.toLatin1().left(kNameLength).toStdString();
}

// Writes the terminator itself, because std::string::copy adds none. A name longer than 255 bytes
// is cut, not rejected.
void CopyName(char (&to)[256], const std::string& from)
{
    const std::size_t n = std::min<std::size_t>(from.size(), sizeof to - 1);
    from.copy(to, n);
    to[n] = '\0';
}

} // namespace

// Works as a small state machine: a flag sets which field the next parameter fills, and a value
// clears that again. For "/chipid 7302 /calc" the text 7302 is read as 0x7302, and then calc
// becomes true.
TornelLauncherArgs ParseTornelLauncherArgs(const QStringList& args)
{
    TornelLauncherArgs out;
    enum class Next { None, ChipId, PortName, DeviceName, EbType } next = Next::None;
    for (const QString& arg : args) {
        if (arg.startsWith(u'/') || arg.startsWith(u'-')) {
            const QString flag = arg.mid(1);
            // A new flag drops a value still awaited: "/pname /calc" leaves portName empty and
            // sets calc. After an unknown flag the state stays None, so the value behind it is
            // ignored as well.
            next = Next::None;
            if (flag == QLatin1String("calc"))
                out.calc = true;
            else if (flag == QLatin1String("chipid"))
                next = Next::ChipId;
            else if (flag == QLatin1String("pname"))
                next = Next::PortName;
            else if (flag == QLatin1String("dname"))
                next = Next::DeviceName;
            else if (flag == QLatin1String("ebtype"))
                next = Next::EbType;
            continue;
        }
        const std::string value = arg.toLatin1().toStdString();
        switch (next) {
        // strtoul stops at the first character that is no digit of the base and gives 0 when there
        // are none; base 16 also accepts a leading 0x.
        case Next::ChipId: out.chipId = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 16)); break;
        case Next::PortName: out.portName = Bounded(arg); break;
        case Next::DeviceName: out.deviceName = Bounded(arg); break;
        case Next::EbType: out.ebType = static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10)); break;
        case Next::None: break;
        }
        next = Next::None;
    }
    return out;
}

CTornelLauncherDlg::CTornelLauncherDlg(const TornelLauncherArgs& args)
{
    vnt::RegisterMessageTarget(this);
    setWindowTitle(QStringLiteral("tornelLauncher"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Launch RF Device connected via Tornel-UIF"), this));
    m_record.calcOnly = args.calc ? 1 : 0;
    m_record.chipId = args.chipId;
    CopyName(m_record.probeInfo.portName, args.portName);
    CopyName(m_record.probeInfo.deviceName, args.deviceName);
    int com = 0;
    // "COM5" gives 5. A name that does not match the pattern, an empty one included, gives 0.
    m_record.probeInfo.comNumber =
        std::sscanf(m_record.probeInfo.portName, "COM%d", &com) == 1 ? static_cast<std::uint32_t>(com) : 0;
    m_record.deviceNumber = m_record.probeInfo.comNumber;
    m_record.probeInfo.probeKind = 1;
    m_record.hHostWnd = this;
    m_record.keepThread = 1;
    m_record.listIndex = -1;
    // A Windows dialog keeps this item in its system menu; a Qt window keeps it in its context menu.
    auto* about = new QAction(QStringLiteral("&About tornelLauncher..."), this);
    connect(about, &QAction::triggered, this, &CTornelLauncherDlg::OnAbout);
    addAction(about);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

QDialog* CTornelLauncherDlg::CreateAboutDialog(QWidget* parent)
{
    auto* dlg = new QDialog(parent);
    dlg->setWindowTitle(QStringLiteral("About tornelLauncher"));
    auto* layout = new QVBoxLayout(dlg);
    layout->addWidget(
        new QLabel(QStringLiteral("tornelLauncher Version %1").arg(QStringLiteral(VANTREL_VERSION)), dlg));
    layout->addWidget(new QLabel(QStringLiteral("Copyright (C) Corvane"), dlg));
    auto* box = new QDialogButtonBox(dlg);
    box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(box, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
    layout->addWidget(box);
    return dlg;
}

void CTornelLauncherDlg::OnAbout()
{
    // The unique_ptr deletes the dialog on return; as a mere child of this window it would stay in
    // memory until the launcher itself is destroyed.
    std::unique_ptr<QDialog> dlg(CreateAboutDialog(this));
    vnt::ui::RunModal(*dlg);
}

// Defined here because the header only declares PluginLibrary, and the unique_ptr needs the
// complete type to delete it.
CTornelLauncherDlg::~CTornelLauncherDlg() = default;

void CTornelLauncherDlg::SetPlugin(std::string file, std::string startExport, std::string folder)
{
    m_pluginFile = std::move(file);
    m_startExport = std::move(startExport);
    m_pluginFolder = std::move(folder);
}

int CTornelLauncherDlg::Run()
{
    show();
    // Posted, not called directly, so the launch runs inside the event loop below.
    vnt::PostMessage(this, UWM_LAUNCH_PLUGIN);
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    // If done() has already run, finished was emitted before the connection above existed and
    // nothing would ever quit the loop.
    if (!m_ended)
        loop.exec();
    return m_exitCode;
}

void CTornelLauncherDlg::OnLaunchPlugin()
{
    // RequestEnd can end the launcher while the launch message is still in the queue.
    if (m_ended)
        return;
    // Without the plug-in the launcher only reports it and stays open until the user closes it.
    m_library = vnt::PluginLibrary::Load(m_pluginFile, nullptr, m_pluginFolder);
    if (!m_library) {
        m_exitCode = 2;
        vnt::ui::MessageBox(this,
                            QStringLiteral("File error: Cannot find %1 Please (re-)install Vantrel\u00AE Studio!")
                                .arg(QString::fromStdString(m_pluginFile)),
                            kCaption);
        return;
    }
    auto start = reinterpret_cast<vnt::PluginStartFn>(m_library->Symbol(m_startExport.c_str()));
    if (!start) {
        m_exitCode = 2;
        vnt::ui::MessageBox(this,
                            QStringLiteral("File error: %1 is not valid. Please re-install Vantrel\u00AE Studio!")
                                .arg(QString::fromStdString(m_pluginFile)),
                            kCaption);
        return;
    }
    // The board is opened only after the library and its export were found, so neither error above
    // leaves an open board behind.
    if (!m_record.calcOnly) {
        m_record.pProbeEb = ToralOpenEb(&m_record.probeInfo);
        if (!m_record.pProbeEb) {
            m_exitCode = 1;
            vnt::ui::MessageBox(this,
                                QStringLiteral("Not able to open window for QX583\nCheck if Evaluation Board is "
                                               "already in use."),
                                kCaption);
            done(QDialog::Rejected);
            return;
        }
        m_record.state = VNT_STATE_OPEN;
    }
    // The export starts the window thread and returns at once; it runs on a thread of its own.
    std::thread(start, static_cast<void*>(&m_record)).join();
    // The join makes everything the export wrote before returning visible to this thread, so
    // pThread can be read here without a lock.
    if (!m_record.pThread) {
        // No plug-in window took the board: the launcher lets go of it itself.
        delete m_record.pProbeEb;
        m_record.pProbeEb = nullptr;
        m_exitCode = 2;
        done(QDialog::Rejected);
        return;
    }
    m_exitCode = 0;
}

// The order matters: the wait lets the thread finish with m_record before its object is deleted,
// and pThread must be null before done() is called, or done() would return early and Run would
// never come back.
void CTornelLauncherDlg::PluginExited()
{
    if (m_record.pThread) {
        m_record.pThread->Wait(-1);
        delete m_record.pThread;
        m_record.pThread = nullptr;
    }
    done(QDialog::Accepted);
}

void CTornelLauncherDlg::done(int r)
{
    // The record must outlive the plug-in's window: closing the launcher while the window is open
    // closes that window, and the launcher ends on the plug-in's exit message.
    if (m_record.pThread) {
        if (m_record.pDialog)
            m_record.pDialog->close();
        return;
    }
    // Set before QDialog::done, which emits finished and so quits the loop in Run.
    m_ended = true;
    QDialog::done(r);
}

void CTornelLauncherDlg::RequestEnd()
{
    // A window still being built is closed once it says it is open.
    m_endRequested = true;
    // With a running plug-in thread this only asks the window to close. When pThread is set but
    // pDialog is still null, nothing is closed here, and event() acts on m_endRequested once
    // VNT_STATE_OPEN arrives.
    done(QDialog::Accepted);
}

bool CTornelLauncherDlg::event(QEvent* e)
{
    if (const vnt::WindowMessageEvent* m = vnt::AsWindowMessage(e)) {
        if (m->msg == UWM_LAUNCH_PLUGIN) {
            OnLaunchPlugin();
            return true;
        }
        if (m->msg == UWM_PLUGIN_NOTIFY || m->msg == UWM_PLUGIN_EXITED) {
            m_received.emplace_back(m->msg, static_cast<long long>(m->lParam));
            if (m->msg == UWM_PLUGIN_EXITED)
                PluginExited();
            else if (RecordFromWParam(m->wParam) == &m_record) {
                // Only a notification about the launcher's own record changes its state; one about
                // another record is still kept in m_received.
                m_record.state = static_cast<std::uint32_t>(m->lParam);
                if (m_endRequested && m->lParam == VNT_STATE_OPEN && m_record.pDialog)
                    m_record.pDialog->close();
            }
            return true;
        }
    }
    return QDialog::event(e);
}
