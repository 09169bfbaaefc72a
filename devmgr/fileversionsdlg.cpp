/*
 * Finds the version stamped into a file by searching its bytes for a marker, and lists the result
 * for a fixed set of files. The dialog's constructor walks Files() once, has RowText open each
 * file through one shared reader and inserts the finished row. The files are not read again
 * afterwards, so the list shows them as they were when the dialog was built.
 */
#include "devmgr/fileversionsdlg.h"

#include <QFile>
#include <QPushButton>
#include <algorithm>
#include <cstring>

#include "framework/controls/listctrlex.h"
#include "platform/paths.h"

bool CFileVersionInfo::Open(const QString& path)
{
    Reset();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    constexpr std::size_t kRecord = sizeof kMarker + 13 * 4;
    for (const char* at = begin;; ++at) {
        at = std::search(at, end, kMarker, kMarker + sizeof kMarker);
        // The search gives end when no marker is left, so this test covers that case as well as a
        // marker with fewer than 16 + 52 = 68 bytes from its start. It also keeps the word reads
        // below inside the buffer.
        if (end - at < static_cast<std::ptrdiff_t>(kRecord))
            return false;
        const auto* words = reinterpret_cast<const unsigned char*>(at + sizeof kMarker);
        for (std::size_t i = 0; i < m_fixed.size(); ++i)
            m_fixed[i] = std::uint32_t{words[4 * i]} | std::uint32_t{words[4 * i + 1]} << 8 |
                         std::uint32_t{words[4 * i + 2]} << 16 | std::uint32_t{words[4 * i + 3]} << 24;
        // The marker text alone proves nothing: without the signature after it, the search goes on
        // one byte further. The bytes BD 04 EF FE make 0xFEEF04BD on a host of either byte order.
        if (m_fixed[0] == kSignature) {
            m_valid = true;
            return true;
        }
    }
}

void CFileVersionInfo::Reset()
{
    m_fixed.fill(0);
    m_valid = false;
}

QString CFileVersionInfo::RowText(const QString& folder, const QString& name)
{
    if (name.isEmpty())
        return QString();
    QString text = name;
    // Each word holds two 16-bit parts, high part first: 0x00050002 and 0x00010003 give 5.2.1.3.
    if (Open(folder + QLatin1Char('/') + name))
        text += QString::asprintf("\t%u.%u.%u.%u", GetFileVersionMS() >> 16, GetFileVersionMS() & 0xFFFF,
                                  GetFileVersionLS() >> 16, GetFileVersionLS() & 0xFFFF);
    else
        text += QStringLiteral("\tFile info is not available");
    Reset();
    return text;
}

std::vector<QString> CFileVersionsDlg::Files()
{
    return {QStringLiteral("VantrelStudio"),       QStringLiteral("libQXEZUSB.so"), QStringLiteral("VNTS"),
            QStringLiteral("libqxpport.so"),       QStringLiteral("VNTS6546.so"),   QStringLiteral("VNTS6559.so"),
            QStringLiteral("VNTS7302.so"),         QStringLiteral("VNTS7372.so"),   QStringLiteral("VNTS6583.so"),
            QStringLiteral("VNTS7318.so"),         QStringLiteral("VNTS6592.so"),   QStringLiteral("VNTS6593.so"),
            QStringLiteral("libVNTSCodeExport.so")};
}

CFileVersionsDlg::CFileVersionsDlg(QWidget* parent, const QString& folder)
    : QDialog(parent), m_close(new QPushButton(QStringLiteral("Close"), this)), m_list(new CListCtrlEx(this))
{
    setWindowTitle(QStringLiteral("Vantrel\u00AE Studio File Versions"));
    m_list->setGeometry(5, 5, 300, 200);
    m_list->InsertColumn(QStringLiteral("File name"), 250, 0);
    m_list->InsertColumn(QStringLiteral("Version"), 200, 1);
    // Smallest: the file name column whole beside the versions, a few rows and the button.
    setMinimumSize(380, 160);
    resize(480, 320);
    // Programs live in the program folder, libraries and plug-ins in the library folder (the same
    // folder in the build tree).
    const QString programs = folder.isEmpty() ? QString::fromStdString(vnt::paths::ProgramDir().string()) : folder;
    const QString libraries = folder.isEmpty() ? QString::fromStdString(vnt::paths::LibraryDir().string()) : folder;
    // Only names ending in .so are looked up in the library folder; VantrelStudio and VNTS have no
    // suffix and count as programs.
    for (const QString& name : Files())
        m_list->InsertItem(m_info.RowText(name.endsWith(QLatin1String(".so")) ? libraries : programs, name));
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

void CFileVersionsDlg::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    const QRect work = rect().adjusted(10, 10, -10, -10);
    m_list->setGeometry(work.adjusted(0, 0, 0, -32));
    // QRect::bottom() is the last row inside, hence the + 1. At 480 x 320 the list covers rows 10
    // to 277 and the button 288 to 309, a gap of 10.
    m_close->setGeometry(work.left(), work.bottom() + 1 - 22, work.width(), 22);
}
