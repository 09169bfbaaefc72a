#pragma once
// The QX6592's Normal View page as the window holds it: the frequency, power and test tabs come
// with the page's own Part; until then the page keeps its 24-byte record and has no test panels.
#include <QLabel>

#include "plugins/kit/shell/kitnormalview.h"

namespace vnt::qx6592 {

inline constexpr std::size_t kNormalViewRecordSize = 24;

class CQx6592NormalView final : public CKitNormalView {
    Q_OBJECT
public:
    CQx6592NormalView(CPluginMainDlg* window, QWidget* parent);

    std::size_t SettingsSize() const override { return kNormalViewRecordSize; }
    vnt::io::Bytes SaveSettings() override { return record_; }
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
    void SetUIState(int state) override { (void)state; }
    int TestPanelCount() const override { return 0; }
    CPluginPanel* GetTestPanel(int) const override { return nullptr; }
    int GetTestTab() const override { return -1; }
    bool IsOutsideRegisterBlock(std::uint32_t) const override { return true; }
    void CopyToRegisterView() override {}

private:
    vnt::io::Bytes record_ = vnt::io::Bytes(kNormalViewRecordSize, 0);
};

} // namespace vnt::qx6592
