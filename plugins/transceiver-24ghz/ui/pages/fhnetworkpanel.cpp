// FH Network: the own node, the destination folder for received files and the node list.
#include <QLabel>
#include <cstring>

#include "framework/controls/clamp.h"
#include "framework/controls/listctrlex.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/transceiver-24ghz/ui/pages/qx6546normalview.h"
#include "plugins/transceiver-24ghz/ui/pages/qx6546testpanels.h"

namespace vnt::qx6546 {

namespace {
constexpr int kNodes = 8;
} // namespace

CFhNetworkPanel::CFhNetworkPanel(CPluginMainDlg* window, CQx6546NormalView* normalView, QWidget* parent)
    : CQx6546TestPanel(window, normalView, parent), node_(new QComboBox(this)),
      chooseFolder_(new QPushButton(QStringLiteral("Set destination folder:"), this)), folder_(new CColorEdit(this)),
      enable_(new QCheckBox(QStringLiteral("Enable"), this)),
      label_(
          new QLabel(QStringLiteral("Register settings are hardcoded into the USB microcontroller firmware! "), this)),
      nodes_(new CListCtrlEx(this))
{
    preview_->hide();
    (new QLabel(QStringLiteral("Select node:"), this))->setGeometry(0, 4, 90, 22);
    for (int n = 0; n < kNodes; ++n)
        node_->addItem(QString::number(n));
    folder_->setObjectName(QStringLiteral("folder6114"));
    folder_->setReadOnly(true);
    const std::pair<const char*, int> columns[] = {
        {"ID", 24}, {"Status", 100}, {"Progress", 120}, {"Link quality", 120}, {"File Name", 180}};
    for (int c = 0; c < 5; ++c)
        nodes_->InsertColumn(QString::fromLatin1(columns[c].first), columns[c].second, c);
    for (int n = 0; n < kNodes; ++n)
        nodes_->InsertItem(QString::number(n) + QStringLiteral("\tOffline\t%0%\tIdle\t"));
    chooseFolder_->setToolTip(
        QStringLiteral("Click this button to set the folder in which received files should be "
                       "stored.\r\nPlease note that old files will be overwritten without notice!"));
    folder_->setToolTip(QStringLiteral("The currently selected destination folder"));
    // Going on line comes with the network's file transfer.
    enable_->setEnabled(false);
}

bool CFhNetworkPanel::PrepareRegisters()
{
    registerList = nullptr;
    registerListSize = 0;
    return true;
}

vnt::io::Bytes CFhNetworkPanel::DefaultRecord(int boardNumber)
{
    io::RecordWriter w;
    w.U32(static_cast<std::uint32_t>(boardNumber >= 0 ? boardNumber : 0));
    vnt::io::Bytes record = w.data();
    record.resize(kRecordSize, 0);
    return record;
}

vnt::io::Bytes CFhNetworkPanel::SaveSettings()
{
    io::RecordWriter w;
    w.U32(static_cast<std::uint32_t>(node_->currentIndex()));
    vnt::io::Bytes record = w.data();
    record.resize(kRecordSize, 0);
    std::memcpy(record.data() + 4, folderPath_.data(), std::min(folderPath_.size(), kFolderSize - 1));
    return record;
}

bool CFhNetworkPanel::LoadSettings(const std::uint8_t* record, std::size_t size)
{
    if (!record || size < kRecordSize)
        return false;
    io::RecordReader r(record, size);
    std::uint32_t node = 0;
    r.U32(node);
    // A board number beyond the nodes leaves no node selected.
    node_->setCurrentIndex(node < kNodes ? static_cast<int>(node) : -1);
    const auto* folder = reinterpret_cast<const char*>(record + 4);
    folderPath_.assign(folder, strnlen(folder, kFolderSize - 1));
    folder_->setText(QString::fromLocal8Bit(folderPath_.c_str()));
    return true;
}

void CFhNetworkPanel::EnableControls(int uiState)
{
    node_->setEnabled(uiState == UI_STATE_IDLE);
    chooseFolder_->setEnabled(uiState == UI_STATE_IDLE);
}

void CFhNetworkPanel::resizeEvent(QResizeEvent* e)
{
    CQx6546TestPanel::resizeEvent(e);
    const int w = width();
    const int h = height();
    node_->setGeometry(94, 4, 60, 22);
    enable_->setGeometry(170, 4, 80, 22);
    chooseFolder_->setGeometry(0, 30, 160, 22);
    folder_->setGeometry(164, 30, std::max(0, w - 164), 22);
    label_->setGeometry(0, 56, w, 20);
    nodes_->setGeometry(0, 80, w, std::max(0, h - 80));
}

} // namespace vnt::qx6546
