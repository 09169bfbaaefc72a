#include "oldstudio/views/regeditform.h"

#include <QLineEdit>

#include "oldstudio/app/vantrelapp.h"
#include "oldstudio/core/regedit.h"
#include "platform/userdialogs.h"

namespace vnt::old {

QLineEdit* MakeRegisterEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setAlignment(Qt::AlignCenter);
    edit->setMaxLength(2);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("WWW")) + 8);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int at = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(at);
        }
    });
    return edit;
}

std::optional<QString> AskEepSavePath(QWidget* parent)
{
    return vnt::ui::GetSaveFileName(parent, QStringLiteral("Print registers to file"), QString(),
                                    QStringLiteral("EEP Files (*.eep)"), QStringLiteral("eep"));
}

std::optional<QString> AskEepLoadPath(QWidget* parent)
{
    return vnt::ui::GetOpenFileName(parent, QStringLiteral("Load register from file"), QString(),
                                    QStringLiteral("EEP files (*.eep)"));
}

void SaveEepFile(QWidget* parent, const QString& path, const std::string& text)
{
    if (!SaveRegisterFile(path.toStdString(), text))
        vnt::ui::MessageBox(parent, QStringLiteral("Could not write %1.").arg(path), CVantrelApp::Title(),
                            vnt::ui::MB_OK | vnt::ui::MB_ICONWARNING);
}

void ReportShortEepFile(QWidget* parent, const QString& path)
{
    vnt::ui::MessageBox(parent, QStringLiteral("%1 is too short to hold the register values.").arg(path),
                        CVantrelApp::Title(), vnt::ui::MB_OK | vnt::ui::MB_ICONWARNING);
}

void ShowListing(QWidget* parent, const std::string& text)
{
    vnt::ui::MessageBox(parent, QString::fromStdString(text), CVantrelApp::Title());
}

} // namespace vnt::old
