/*
 * Builds the change log as one string from a table held in the function, writing a heading for
 * each version and then its change lines.
 */
#include "oldstudio/app/revisionhistory.h"

#include <QStringList>

namespace vnt::old {

namespace {

struct Version {
    const char* version;
    QStringList changes;
};

} // namespace

QString RevisionHistoryText()
{
    // Blocks come out in array order, so a new version belongs at the front to keep the newest
    // first.
    const Version versions[] = {
        {"1.0.0",
         {QStringLiteral("- The older chips on the parallel port: QX847, QX691, QX9327, QX9372, QX9345, QX9356, "
                         "QX9361 and QX9383."),
          QStringLiteral("- Documents are checked when read: a damaged .vnt file is refused and changes nothing."),
          QStringLiteral("- Long chip transfers run while the window waits; the status display pauses meanwhile.")}},
    };
    // Added after every line, including the last, so the text ends with a line break.
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("Vantrel Studio for QXX47/QX93XX") + crlf;
    for (const Version& v : versions) {
        text +=
            QStringLiteral("------------------ Changes in %1 ------------------").arg(QString::fromLatin1(v.version)) +
            crlf;
        for (const QString& line : v.changes)
            text += line + crlf;
    }
    return text;
}

} // namespace vnt::old
