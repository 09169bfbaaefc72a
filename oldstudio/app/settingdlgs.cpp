/*
 * Two settings choices that work on the document's selection and fall back to a stored default
 * when it has none. The device choice opens no window and passes its index straight to
 * CVantrelApp::SelectDevice, while the port choice runs a real dialog and writes the chosen list
 * index to the document.
 */
#include "oldstudio/app/settingdlgs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "oldstudio/app/vantrelapp.h"
#include "oldstudio/app/vantreldoc.h"
#include "oldstudio/views/vantrelview.h"
#include "platform/settings.h"
#include "platform/userdialogs.h"

namespace vnt::old {

namespace {
// The order must match the texts put into the list by the CPortSettingDlg constructor, as only the
// index links them.
constexpr std::uint16_t kPorts[] = {0x278, 0x378, 0x3CB};
}

int CDeviceSettingDlg::ReadDeviceDefault()
{
    // The value is unsigned, so a stored 0xFFFFFFFF fails the range test below instead of becoming
    // index -1.
    const std::uint32_t v = vnt::settings::GetDword(QStringLiteral("DeviceDefault"), 1);
    // A value outside the list is taken as missing: the QX691, written back by the selection.
    return v < kDeviceCount ? static_cast<int>(v) : 1;
}

int CDeviceSettingDlg::DoModal()
{
    if (doc_->m_nDevice < 0 || doc_->m_nDevice >= static_cast<int>(kDeviceCount))
        doc_->m_nDevice = ReadDeviceDefault();
    CVantrelApp::Instance()->SelectDevice(doc_->m_nDevice);
    return vnt::ui::IDOK;
}

CPortSettingDlg::CPortSettingDlg(CVantrelDoc* doc, QWidget* parent) : QDialog(parent), doc_(doc)
{
    setWindowTitle(QStringLiteral("Port Setting"));
    list_ = new QComboBox(this);
    list_->setObjectName(QStringLiteral("1091"));
    for (const char* text : {"0x278", "0x378", "0x3cb"})
        list_->addItem(QString::fromLatin1(text));
    auto* setDefault = new QPushButton(QStringLiteral("Set as default"), this);
    setDefault->setObjectName(QStringLiteral("1109"));
    // Keeps the Enter key for OK, which an auto-default button could take over.
    setDefault->setAutoDefault(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Parallel port address:"), this));
    row->addWidget(list_);
    row->addWidget(setDefault);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    connect(setDefault, &QPushButton::clicked, this, [this] { OnSetAsDefault(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

std::uint16_t CPortSettingDlg::AddressOfIndex(int index)
{
    return index >= 0 && index < 3 ? kPorts[index] : 0;
}

void CPortSettingDlg::OnSetAsDefault()
{
    // Without a selection there is nothing to store.
    const std::uint16_t address = AddressOfIndex(list_->currentIndex());
    if (address != 0)
        vnt::settings::SetDword(QStringLiteral("Port address"), address);
}

int CPortSettingDlg::DoModal()
{
    // -1 means no port has been chosen yet. A stored 0x378 gives index 1; an address outside
    // kPorts leaves -1, and the list then opens with nothing selected.
    if (doc_->m_nPort == -1) {
        const std::uint32_t v = vnt::settings::GetDword(QStringLiteral("Port address"), 0x378);
        for (int i = 0; i < 3; ++i)
            if (v == kPorts[i])
                doc_->m_nPort = i;
    }
    list_->setCurrentIndex(doc_->m_nPort);
    if (exec() != QDialog::Accepted)
        return vnt::ui::IDCANCEL;
    // Only the index is kept here; the stored default changes through OnSetAsDefault alone.
    doc_->m_nPort = list_->currentIndex();
    return vnt::ui::IDOK;
}

} // namespace vnt::old
