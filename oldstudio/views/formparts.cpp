/*
 * Builds form rows and carries out a few actions that the views share. The Add functions name each
 * control with its decimal id, which is how CDataExchange and Ctrl find it later, and take the
 * parent widget from the grid, so the grid has to be installed on a widget before rows are added.
 * The settings actions work on the document's configuration through the view, and the order of
 * loading the controls and recalculating matters in them.
 */
#include "oldstudio/views/formparts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "oldstudio/app/vantrelapp.h"
#include "oldstudio/app/vantreldoc.h"
#include "oldstudio/core/config.h"
#include "oldstudio/core/stdiofile.h"
#include "oldstudio/views/vantrelview.h"
#include "platform/userdialogs.h"

namespace vnt::old {

QVBoxLayout* FormLayout(QWidget* view)
{
    // The view must not have a layout yet, since a widget takes only one. Callers add their rows
    // to the returned layout, which belongs to the inner widget and not to the view.
    auto* outer = new QVBoxLayout(view);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(view);
    // Lets the inner widget grow with the view; without it the form would keep its own size in a
    // larger window.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget(scroll);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
    return new QVBoxLayout(inner);
}

QLineEdit* AddEdit(QGridLayout* grid, int row, const QString& label, int id, const QString& unit)
{
    QWidget* form = grid->parentWidget();
    auto* edit = new QLineEdit(form);
    edit->setObjectName(QString::number(id));
    grid->addWidget(new QLabel(label, form), row, 0);
    grid->addWidget(edit, row, 1);
    if (!unit.isEmpty())
        grid->addWidget(new QLabel(unit, form), row, 2);
    return edit;
}

QComboBox* AddCombo(QGridLayout* grid, int row, const QString& label, int id, const QStringList& items, bool editable)
{
    QWidget* form = grid->parentWidget();
    auto* combo = new QComboBox(form);
    combo->setEditable(editable);
    combo->addItems(items);
    if (editable) {
        combo->setObjectName(QString::number(id) + QStringLiteral("list"));
        // The line edit exists only once the combo is editable. The two need different names: with
        // id 1000 on both, a search for any widget of that name could return the list where the
        // number exchange needs the edit.
        combo->lineEdit()->setObjectName(QString::number(id));
    } else {
        combo->setObjectName(QString::number(id));
    }
    grid->addWidget(new QLabel(label, form), row, 0);
    grid->addWidget(combo, row, 1);
    return combo;
}

QLabel* AddStatic(QGridLayout* grid, int row, const QString& name, int id, const QString& unit)
{
    QWidget* form = grid->parentWidget();
    auto* value = new QLabel(form);
    value->setObjectName(QString::number(id));
    // The value label starts empty; the minimum width keeps its column from collapsing until a
    // value is shown.
    value->setMinimumWidth(40);
    grid->addWidget(new QLabel(name, form), row, 0);
    grid->addWidget(value, row, 1);
    grid->addWidget(new QLabel(unit, form), row, 2);
    return value;
}

QPushButton* AddButton(QWidget* parent, int id, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::number(id));
    return b;
}

QButtonGroup* AddRadios(QWidget* parent, QGridLayout* grid, int row, const QString& label,
                        std::initializer_list<std::pair<int, const char*>> buttons)
{
    auto* group = new QButtonGroup(parent);
    auto* box = new QHBoxLayout;
    int position = 0;
    for (const auto& [id, text] : buttons) {
        auto* radio = new QRadioButton(QString::fromLatin1(text), parent);
        radio->setObjectName(QString::number(id));
        // Explicit ids from 0 are what DDX_Radio stores as the position; without them Qt would
        // hand out negative ids.
        group->addButton(radio, position++);
        box->addWidget(radio);
    }
    box->addStretch();
    grid->addWidget(new QLabel(label, parent), row, 0);
    // Spans the control and unit columns, as a radio row has no unit.
    grid->addLayout(box, row, 1, 1, 2);
    return group;
}

void PrintTextToFile(QWidget* parent, const QString& title, const std::string& text)
{
    const auto path = vnt::ui::GetSaveFileName(
        parent, title, QString(), QStringLiteral("Text Files (*.txt);;All Files (*)"), QStringLiteral("txt"));
    if (!path)
        return;
    CStdioFile f(path->toStdString());
    f.WriteString(text);
    // Close does the writing, so its result is the one sign of failure.
    if (!f.Close())
        vnt::ui::MessageBox(parent, QStringLiteral("Could not write %1.").arg(*path), CVantrelApp::Title(),
                            vnt::ui::MB_OK | vnt::ui::MB_ICONWARNING);
}

void ResetSettings(CVantrelView* view, unsigned icon)
{
    if (vnt::ui::MessageBox(view,
                            QStringLiteral("Are you sure that you want to reset the system parameters to defaults?"),
                            CVantrelApp::Title(), vnt::ui::MB_YESNO | icon) != vnt::ui::IDYES)
        return;
    view->GetDocument()->m_pConfig->SetDefaults();
    // The defaults must be in the controls before the calculation, which stores what the controls
    // read back; otherwise the old entries would overwrite the defaults.
    view->OnUpdate(nullptr);
    view->Recalculate();
}

void FirstCalculation(CVantrelView* view)
{
    CVantrelDoc* doc = view->GetDocument();
    // Taken before the calculation, which may change the flag, and put back last, after the values
    // are restored.
    const bool modified = doc->IsModified();
    // The calculation stores what the view's controls read back (numbers rounded to what an edit
    // shows, a check box's flag as 0 or 1, the frequency the chip makes): that is no edit, so the
    // document keeps the values it was opened or reset with.
    const std::vector<std::uint8_t> values = doc->m_pConfig->Serialize();
    view->Recalculate();
    doc->m_pConfig->Deserialize(values);
    doc->SetModifiedFlag(modified);
}

void ShowInfo(QWidget* parent, const QString& titleAndText)
{
    // "Title\nBody" splits at 5 into "Title" and "Body"; later newlines stay in the body. Without
    // a newline the whole text is the title and the body is empty.
    const qsizetype nl = titleAndText.indexOf(QLatin1Char('\n'));
    const QString title = nl < 0 ? titleAndText : titleAndText.left(nl);
    const QString body = nl < 0 ? QString() : titleAndText.mid(nl + 1);
    vnt::ui::MessageBox(parent, body, title, vnt::ui::MB_OK | vnt::ui::MB_ICONINFORMATION);
}

} // namespace vnt::old
