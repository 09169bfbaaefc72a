#pragma once
// The transmitters' Normal View: the reference page over this family's description (three columns
// without the receiver's fields, the Simple TX and Packet TX tabs, the output power list of the
// band the calculation uses, the transmitters' check, texts and pictures), keeping its record as
// the 104 bytes of the configuration file.
#include <cstdint>

#include "plugins/subghz/ui/normalview/normalviewdescription.h"
#include "plugins/subghz/ui/normalview/normalviewpage.h"

class CPluginMainDlg;

namespace vnt::transmitter {

vnt::normalview::NormalViewDescription TransmitterNormalViewDescription(std::uint32_t chipId);

} // namespace vnt::transmitter

class CTxNormalViewPage : public CNormalViewPage {
    Q_OBJECT
public:
    static CTxNormalViewPage* Create(CPluginMainDlg* mainDlg, QWidget* parent);

    using CNormalViewPage::LoadSettings;
    using CNormalViewPage::SaveSettings;
    std::size_t SettingsSize() const override;
    vnt::io::Bytes SaveSettings() override;
    // A record of 104 bytes, with the load clamps; a shorter one is refused.
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;

private:
    CTxNormalViewPage(CPluginMainDlg* mainDlg, QWidget* parent, std::unique_ptr<INormalViewHost> host);
    std::unique_ptr<INormalViewHost> ownHost_;
};
