/*
 * Lets the user pick a chip from a fixed list, stores the chip's code in the settings and starts
 * another program from the program folder. The constructor fills the list widget from kChips in
 * table order, and OnOK uses the selected row as an index into the same table.
 */
#include "launchers/vntsml/olderstudiolauncher.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <array>

#include "platform/paths.h"
#include "platform/process.h"
#include "platform/settings.h"

namespace {

struct OlderChip {
    const char* name;
    std::uint32_t code;
};
// List order and the code the older studio knows each chip by.
constexpr std::array<OlderChip, 8> kChips = {{
    {"QX847", 0},
    {"QX691", 1},
    {"QX9327", 2},
    {"QX9345", 4},
    {"QX9356", 5},
    {"QX9372", 3},
    {"QX9361", 6},
    {"QX9383", 7},
}};

} // namespace

COlderStudioLauncherDlg::COlderStudioLauncherDlg(QWidget* parent)
    : QDialog(parent), m_list(new QListWidget(this)), m_start(new QPushButton(QStringLiteral("Start"), this))
{
    setWindowTitle(QStringLiteral("Vantrel Studio Mini-Launcher"));
    // Sorting would move rows away from their table index, and OnOK would then store another
    // chip's code.
    m_list->setSortingEnabled(false);
    for (const OlderChip& chip : kChips)
        m_list->addItem(QString::fromLatin1(chip.name));
    // An auto-default button with the focus would take Enter as a click; without it the key
    // reaches keyPressEvent.
    m_start->setAutoDefault(false);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(m_start, 0, Qt::AlignTop);
    connect(m_start, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
}

// Row and code are not the same: row 3 (QX9345) gives 4, while row 5 (QX9372) gives 3.
std::uint32_t COlderStudioLauncherDlg::CodeOfIndex(int index)
{
    return index >= 0 && index < static_cast<int>(kChips.size()) ? kChips[static_cast<std::size_t>(index)].code : 0;
}

void COlderStudioLauncherDlg::OnOK()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    // The list keeps Qt's default of a single selection, so the first item is the only one.
    const int index = selected.isEmpty() ? -1 : m_list->row(selected.front());
    // The store every program of the system shares, so the studio reads the code written here.
    vnt::settings::SetDword(QStringLiteral("DeviceDefault"), CodeOfIndex(index));
    vnt::StartProcess(QString::fromStdString((vnt::paths::ProgramDir() / "VNTS").string()), {});
}

void COlderStudioLauncherDlg::keyPressEvent(QKeyEvent* e)
{
    // Qt reports the main Enter key and the one on the keypad as different keys.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
