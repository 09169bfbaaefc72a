#include "plugins/ieee802154-transceiver2/ui/pages/qx6592normalview.h"

namespace vnt::qx6592 {

CQx6592NormalView::CQx6592NormalView(CPluginMainDlg* window, QWidget* parent) : CKitNormalView(window, parent) {}

bool CQx6592NormalView::LoadSettings(const std::uint8_t* record, std::size_t size)
{
    if (size < kNormalViewRecordSize)
        return false;
    record_.assign(record, record + kNormalViewRecordSize);
    return true;
}

} // namespace vnt::qx6592
