#include "launchers/tornel/tornellauncher.h"

#include <QEventLoop>
#include <cstdio>
#include <thread>

#include "boards/probe/toraleb.h"
#include "platform/pluginthread.h"
#include "platform/userdialogs.h"

namespace {

const QString kCaption = QStringLiteral("Vantrel Studio");
constexpr int kNameLength = 255;

std::string Bounded(const QString& text)
{
    return text.toLatin1().left(kNameLength).toStdString();
}

void CopyName(char (&to)[256], const std::string& from)
{
    const std::size_t n = std::min<std::size_t>(from.size(), sizeof to - 1);
    from.copy(to, n);
    to[n] = '\0';
}

} // namespace

TornelLauncherArgs ParseTornelLauncherArgs(const QStringList& args)
{
    TornelLauncherArgs out;
    enum class Next { None, ChipId, PortName, DeviceName, EbType } next = Next::None;
    for (const QString& arg : args) {
        if (arg.startsWith(u'/') || arg.startsWith(u'-')) {
            const QString flag = arg.mid(1);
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
    m_record.calcOnly = args.calc ? 1 : 0;
    m_record.chipId = args.chipId;
    CopyName(m_record.probeInfo.portName, args.portName);
    CopyName(m_record.probeInfo.deviceName, args.deviceName);
    int com = 0;
    m_record.probeInfo.comNumber =
        std::sscanf(m_record.probeInfo.portName, "COM%d", &com) == 1 ? static_cast<std::uint32_t>(com) : 0xFFFFFFFFu;
    m_record.deviceNumber = m_record.probeInfo.comNumber;
    m_record.hHostWnd = this;
    m_record.keepThread = 1;
    m_record.listIndex = -1;
}

CTornelLauncherDlg::~CTornelLauncherDlg() = default;

void CTornelLauncherDlg::SetPlugin(std::string file, std::string startExport, std::string folder)
{
    m_pluginFile = std::move(file);
    m_startExport = std::move(startExport);
    m_pluginFolder = std::move(folder);
}

int CTornelLauncherDlg::Run()
{
    if (!m_record.calcOnly) {
        m_record.pProbeEb = ToralOpenEb(&m_record.probeInfo);
        if (!m_record.pProbeEb) {
            vnt::ui::MessageBox(nullptr,
                                QStringLiteral("Not able to open window for QX583\nCheck if Evaluation Board is "
                                               "already in use."),
                                kCaption);
            return 1;
        }
    }
    // No plug-in window takes the board: the launcher lets go of it itself.
    auto dropBoard = [this] {
        delete m_record.pProbeEb;
        m_record.pProbeEb = nullptr;
    };
    m_library = vnt::PluginLibrary::Load(m_pluginFile, nullptr, m_pluginFolder);
    if (!m_library) {
        vnt::ui::MessageBox(nullptr,
                            QStringLiteral("File error: Cannot find %1 Please (re-)install Vantrel\u00AE Studio!")
                                .arg(QString::fromStdString(m_pluginFile)),
                            kCaption);
        dropBoard();
        return 2;
    }
    auto start = reinterpret_cast<vnt::PluginStartFn>(m_library->Symbol(m_startExport.c_str()));
    if (!start) {
        vnt::ui::MessageBox(nullptr,
                            QStringLiteral("File error: %1 is not valid. Please re-install Vantrel\u00AE Studio!")
                                .arg(QString::fromStdString(m_pluginFile)),
                            kCaption);
        dropBoard();
        return 2;
    }
    // The export starts the window thread and returns at once; it runs on a thread of its own.
    std::thread(start, static_cast<void*>(&m_record)).join();
    if (!m_record.pThread) {
        dropBoard();
        return 2;
    }
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    if (!m_ended)
        loop.exec();
    return 0;
}

void CTornelLauncherDlg::PluginExited()
{
    if (m_record.pThread) {
        m_record.pThread->Wait(-1);
        delete m_record.pThread;
        m_record.pThread = nullptr;
    }
    m_ended = true;
    done(QDialog::Accepted);
}

bool CTornelLauncherDlg::event(QEvent* e)
{
    if (const vnt::WindowMessageEvent* m = vnt::AsWindowMessage(e)) {
        if (m->msg == UWM_PLUGIN_NOTIFY || m->msg == UWM_PLUGIN_EXITED) {
            m_received.emplace_back(m->msg, static_cast<long long>(m->lParam));
            if (m->msg == UWM_PLUGIN_EXITED)
                PluginExited();
            else if (RecordFromWParam(m->wParam) == &m_record)
                m_record.state = static_cast<std::uint32_t>(m->lParam);
            return true;
        }
    }
    return QDialog::event(e);
}
