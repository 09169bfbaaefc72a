#include "tests/gui/guiprogram.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>

#include "tests/support/testenv.h"

namespace vnt::test {
namespace {

constexpr int kWaitMs = 30000;

} // namespace

bool WaitUntil(const std::function<bool()>& done, int limitMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > limitMs)
            return done();
        QThread::msleep(40);
    }
    return true;
}

GuiProgram::GuiProgram(const XSession& x, const QString& program, const QStringList& args, const QString& kit,
                       const std::string& dirName, bool fresh)
    : x_(x)
{
    static std::atomic<int> counter{0};
    agentName_ = QStringLiteral("vantrel-gui-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    const std::filesystem::path root = fresh ? FreshDir(dirName) : TempRoot() / dirName;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), x.DisplayName());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(VANTREL_GUI_AGENT_DIR));
    env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("vantrelguiagent"));
    env.insert(QStringLiteral("VANTREL_GUI_AGENT"), agentName_);
    env.insert(QStringLiteral("VANTREL_SIM"), kit);
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        const std::filesystem::path dir = root / var;
        std::filesystem::create_directories(dir);
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
        env.insert(QString::fromLatin1(var), QString::fromStdString(dir.string()));
    }
    process_.setProcessEnvironment(env);
    process_.start(QCoreApplication::applicationDirPath() + u'/' + program, args);
    process_.waitForStarted(kWaitMs);
}

GuiProgram::~GuiProgram()
{
    socket_.abort();
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(kWaitMs)) {
            process_.kill();
            process_.waitForFinished(kWaitMs);
        }
    }
}

std::optional<int> GuiProgram::WaitForExit(int timeoutMs)
{
    if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(timeoutMs))
        return std::nullopt;
    if (process_.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return process_.exitCode();
}

QString GuiProgram::Errors()
{
    return QString::fromLocal8Bit(process_.readAllStandardError());
}

std::optional<QString> GuiProgram::Ask(const QString& request)
{
    if (socket_.state() != QLocalSocket::ConnectedState) {
        socket_.abort();
        socket_.connectToServer(agentName_);
        if (!socket_.waitForConnected(2000))
            return std::nullopt;
    }
    socket_.write((request + u'\n').toUtf8());
    socket_.waitForBytesWritten(kWaitMs);
    QStringList lines;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < kWaitMs) {
        while (socket_.canReadLine()) {
            const QString line = QString::fromUtf8(socket_.readLine()).chopped(1);
            if (line == u".")
                return lines.join(u'\n');
            lines << line;
        }
        if (!socket_.waitForReadyRead(1000) && socket_.state() != QLocalSocket::ConnectedState)
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QRect> GuiProgram::Rect(const QString& window, const QString& selector)
{
    // The agent gives the control's place in its window; the server gives the window's place.
    std::optional<QRect> rect;
    WaitUntil([&] {
        const QStringList f = Ask(QStringLiteral("rect\t%1\t%2").arg(window, selector)).value_or(QString()).split(u' ');
        const std::optional<QPoint> origin = f.size() == 5 ? x_.ClientOrigin(f[4].toULong()) : std::optional<QPoint>();
        rect = origin ? std::optional<QRect>(
                            QRect(f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3].toInt()).translated(*origin))
                      : std::nullopt;
        return rect.has_value() || !Running();
    });
    return rect;
}

QString GuiProgram::Text(const QString& window, const QString& selector)
{
    return Ask(QStringLiteral("text\t%1\t%2").arg(window, selector)).value_or(QString());
}

QString GuiProgram::Tip()
{
    return Ask(QStringLiteral("tip")).value_or(QString());
}

QStringList GuiProgram::Windows()
{
    QStringList titles;
    for (const QString& line : Ask(QStringLiteral("windows")).value_or(QString()).split(u'\n', Qt::SkipEmptyParts))
        titles << line.section(u'\t', 0, 0);
    return titles;
}

std::optional<QRect> GuiProgram::Frame(const QString& window)
{
    std::optional<QRect> frame;
    WaitUntil([&] {
        for (const QString& line : Ask(QStringLiteral("windows")).value_or(QString()).split(u'\n', Qt::SkipEmptyParts))
            if (line.startsWith(window))
                frame = x_.Frame(line.section(u'\t', 1, 1).toULong());
        return frame.has_value() || !Running();
    });
    return frame;
}

QString GuiProgram::ServerTitle(const QString& window)
{
    for (const QString& line : Ask(QStringLiteral("windows")).value_or(QString()).split(u'\n', Qt::SkipEmptyParts))
        if (line.startsWith(window))
            return x_.Title(line.section(u'\t', 1, 1).toULong());
    return QString();
}

bool GuiProgram::Shrink(const QString& window)
{
    unsigned long id = 0;
    for (const QString& line : Ask(QStringLiteral("windows")).value_or(QString()).split(u'\n', Qt::SkipEmptyParts))
        if (line.startsWith(window))
            id = line.section(u'\t', 1, 1).toULong();
    if (id == 0)
        return false;
    x_.Resize(id, QSize(1, 1));
    return WaitUntil([&] {
        // "w h minimum-w minimum-h": there once the window is as small as its minimum lets it be.
        const QStringList f = Ask(QStringLiteral("size\t") + window).value_or(QString()).split(u' ');
        return f.size() == 4 && f[0].toInt() == std::max(f[2].toInt(), 1) && f[1].toInt() == std::max(f[3].toInt(), 1);
    });
}

QStringList GuiProgram::LayoutFaults(const QString& window)
{
    return Ask(QStringLiteral("layout\t") + window)
        .value_or(QStringLiteral("no answer"))
        .split(u'\n', Qt::SkipEmptyParts);
}

} // namespace vnt::test
