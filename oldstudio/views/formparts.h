#pragma once
// Building blocks of the normal views' forms: labelled controls named by their control id (the
// data exchange finds them by that name), info buttons, radio groups, and the text printouts.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/userdialogs.h"

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace vnt::old {

class CVantrelView;

// The layout a view's form is built in: a scroll area over the whole view, so that a form taller
// than the main window's view area stays reachable.
QVBoxLayout* FormLayout(QWidget* view);

// A row of `grid`: label, control (and unit text when given).
QLineEdit* AddEdit(QGridLayout* grid, int row, const QString& label, int id, const QString& unit = {});
// A drop-down list; an editable one names its edit field with the id (the number exchange reads
// an edit), the list itself gets "<id>list".
QComboBox* AddCombo(QGridLayout* grid, int row, const QString& label, int id, const QStringList& items,
                    bool editable = false);
// A static showing a component value: "name", value, unit.
QLabel* AddStatic(QGridLayout* grid, int row, const QString& name, int id, const QString& unit);
QPushButton* AddButton(QWidget* parent, int id, const QString& text);
// Radio buttons in one exclusive group; the button of position i has group id i.
QButtonGroup* AddRadios(QWidget* parent, QGridLayout* grid, int row, const QString& label,
                        std::initializer_list<std::pair<int, const char*>> buttons);

// The control of that id on a form.
template <class T>
T* Ctrl(QWidget* form, int id)
{
    return form->findChild<T*>(QString::number(id));
}

// The save dialog of the printouts; the text ("\n" line ends) is written whole as a CR LF text
// file. Nothing happens when the dialog is cancelled; a file that cannot be written is reported.
void PrintTextToFile(QWidget* parent, const QString& title, const std::string& text);

// "Reset settings" of a normal view: after a yes, the defaults, shown and recalculated. `icon` is
// the question's icon (a MessageBox icon flag).
void ResetSettings(CVantrelView* view, unsigned icon = vnt::ui::MB_ICONWARNING);
// The first calculation when a view shows the document: the register image is calculated, the
// document's values and its modified flag stay as they were.
void FirstCalculation(CVantrelView* view);

// Splits a help text at its first newline into title and body and shows it.
void ShowInfo(QWidget* parent, const QString& titleAndText);

} // namespace vnt::old
