/*
 * Builds two-character register edits, runs the `.eep` file dialogs and dispatches the commands
 * common to the register views. The free functions hold no state and report through message boxes
 * on the given parent. CRegisterEditView owns the value slots and turns four command ids into
 * calls to virtuals that a concrete view must supply.
 */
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
    // setText does not emit textEdited, so the handler does not re-enter itself. It does move the
    // cursor to the end, hence the restore: typing "a" before "F" gives "AF" with the cursor still
    // at 1.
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

void PrintEepFile(QWidget* parent, const std::string& text)
{
    const auto path = vnt::ui::GetSaveFileName(parent, QStringLiteral("Print registers to file"), QString(),
                                               QStringLiteral("EEP Files (*.eep)"), QStringLiteral("eep"));
    // A cancelled dialog gives no path, so nothing is saved and no warning appears.
    if (path && !SaveRegisterFile(path->toStdString(), text))
        vnt::ui::MessageBox(parent, QStringLiteral("Could not write %1.").arg(*path), CVantrelApp::Title(),
                            vnt::ui::MB_OK | vnt::ui::MB_ICONWARNING);
}

bool LoadEepFile(QWidget* parent, const std::function<bool(std::span<const std::uint8_t>)>& read)
{
    const auto path = vnt::ui::GetOpenFileName(parent, QStringLiteral("Load register from file"), QString(),
                                               QStringLiteral("EEP files (*.eep)"));
    if (!path)
        return false;
    const auto data = LoadRegisterFile(path->toStdString());
    if (!data)
        return false; // a file that cannot be opened loads nothing, silently
    // The span points into the local `data`, so `read` must copy what it needs and not keep the
    // span.
    if (read(*data))
        return true;
    vnt::ui::MessageBox(parent, QStringLiteral("%1 is too short to hold the register values.").arg(*path),
                        CVantrelApp::Title(), vnt::ui::MB_OK | vnt::ui::MB_ICONWARNING);
    return false;
}

void ShowListing(QWidget* parent, const std::string& text)
{
    vnt::ui::MessageBox(parent, QString::fromStdString(text), CVantrelApp::Title());
}

// Every slot starts at zero.
CRegisterEditView::CRegisterEditView(CVantrelDoc* doc, int device, std::size_t slots, QWidget* parent)
    : CVantrelView(doc, device, ViewKind::Register, parent), registerValues(slots, 0)
{
}

void CRegisterEditView::OnUpdate(CVantrelView*) {}

// Keep these ids in step with the cases in OnCommand.
bool CRegisterEditView::HandlesCommand(int id) const
{
    return id == ID_UPDATE_DEVICE || id == ID_RECALCULATE || id == ID_PRINT_REGISTERS || id == ID_LOAD_REGISTERS;
}

// True means the id was handled, not that the action succeeded: a cancelled load still returns
// true.
bool CRegisterEditView::OnCommand(int id)
{
    switch (id) {
    case ID_UPDATE_DEVICE: OnUpdateDevice(); return true;
    case ID_RECALCULATE: ApplyEdits(); return true;
    case ID_PRINT_REGISTERS: OnPrintRegisters(); return true;
    case ID_LOAD_REGISTERS: OnLoadRegisters(); return true;
    default: return false;
    }
}

} // namespace vnt::old
