/*
 * Shows a list of chips and starts the separate VNTS program for the selected one. The choice is
 * handed over through the DeviceDefault setting, not on the command line. The Start button and a
 * double-click on the list both end in OnStart; the two derived pages supply only their rows and
 * link number.
 */
#include "devmgr/legacypages.h"

#include <QLabel>
#include <QPushButton>

#include "devmgr/boardpage.h"
#include "devmgr/productlink.h"
#include "framework/controls/hyperlink.h"
#include "framework/controls/listctrlex.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/settings.h"
#include "platform/userdialogs.h"

CLegacyDkPage::CLegacyDkPage(QWidget* parent, std::vector<Row> rows, int linkId)
    : QWidget(parent), m_rows(std::move(rows)), m_start(new QPushButton(QStringLiteral("Start"), this)),
      m_list(new CListCtrlEx(this)), m_link(vnt::devmgr::CreateProductLink(this, linkId)),
      m_productInfo(new QLabel(QStringLiteral("Productinfo:"), this))
{
    m_list->InsertColumn(QStringLiteral("Device"), 200, 0);
    // Reads m_rows because rows has been moved from. The list keeps this order, as OnStart uses
    // the selected index directly on m_rows.
    for (const Row& row : m_rows)
        m_list->InsertItem(QString::fromLatin1(row.chip));
    connect(m_start, &QPushButton::clicked, this, &CLegacyDkPage::OnStart);
    connect(m_list, &CListCtrlEx::notification, this, [this](int code) {
        if (code == CListCtrlEx::kLeftDoubleClick)
            OnStart();
    });
}

void CLegacyDkPage::OnStart()
{
    const int sel = m_list->GetCurSel();
    if (sel < 0 || sel >= static_cast<int>(m_rows.size()))
        return;
    // Stored before the start, so the value is in place when the new process runs.
    vnt::settings::SetDword(QStringLiteral("DeviceDefault"), m_rows[static_cast<std::size_t>(sel)].deviceDefault);
    const QString folder = QString::fromStdString(vnt::paths::ProgramDir().string());
    const QString program = folder + QStringLiteral("/VNTS");
    if (!vnt::StartProcess(program, {}, folder))
        vnt::ui::MessageBox(this, QStringLiteral("Could not start %1.").arg(program), QStringLiteral("Vantrel Studio"));
}

QSize CLegacyDkPage::minimumSizeHint() const
{
    // The bottom strip's width from resizeEvent: the link ends at 168 + 160 = 328, then a gap of 8
    // and the 80 wide button make 416.
    return vnt::devmgr::MinimumPage(168 + 160 + 8 + 80, 30);
}

void CLegacyDkPage::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const int w = width();
    const int h = height();
    m_productInfo->setGeometry(0, h - 22, 160, 22);
    m_link->setGeometry(168, h - 22, 160, 22);
    m_start->setGeometry(w - 80, h - 22, 80, 22);
    m_list->setGeometry(0, 0, w, h - 30);
}

CLegacyDk01Page::CLegacyDk01Page(QWidget* parent) : CLegacyDkPage(parent, {{"QX847", 0}, {"QX691", 1}}, 1016) {}

// The number belongs to the chip, not to its position: the second row, QX9345, has index 1 but
// stores 4.
CLegacyDk02Page::CLegacyDk02Page(QWidget* parent)
    : CLegacyDkPage(parent, {{"QX9327", 2}, {"QX9345", 4}, {"QX9356", 5}, {"QX9372", 3}, {"QX9361", 6}, {"QX9383", 7}},
                    1018)
{
}
