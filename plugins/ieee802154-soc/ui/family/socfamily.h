#pragma once
// What the 802.15.4 SoC families share on the plug-in kit: the declaration their radio's data
// fills (16-bit addresses from the radio's register base, a value for every offset in the 1,296-byte
// Register View record, the packet RX/TX speed, SPI speed and Select EM menus, the seven
// configuration records, 64 four-byte state words, ":%04X:%02X" register lines, the clock start-up
// before "write all"), the attach rule (board mode 0, the debug reset) and the Register View
// record. Each family adds its table, its pages and its commands.
#include "plugins/ieee802154-soc/core/calc/socradio.h"
#include "plugins/ieee802154-soc/core/packet/packetrecords.h"
#include "plugins/kit/shell/pluginfamily.h"

namespace vnt::ieee802154soc {

inline constexpr std::size_t kMainRecordSize = 8;
inline constexpr std::size_t kTxTestModeRecordSize = 8;
inline constexpr std::size_t kNotesRecordSize = 32768;

class CSocFamily : public CPluginFamily {
public:
    const FamilyDeclaration& Declaration() const override { return declaration_; }
    // Board mode 0, the debug interface at its slow speed, the debug reset with its trace file, the
    // board's display text.
    void AttachDevice(CPluginMainDlg& window, vnt_dlg_data_t& record, std::unique_ptr<CChipAccess>& chip,
                      std::unique_ptr<CBoardAccess>& board) const override;
    vnt::io::Bytes SaveFamilyRecord(CPluginMainDlg& window, int index) const override;
    void LoadFamilyRecord(CPluginMainDlg& window, int index, const vnt::io::Bytes& record) const override;

protected:
    // normalViewRecordSize: the Normal View's record in the configuration file.
    CSocFamily(const SocRadio& radio, std::size_t normalViewRecordSize);

    FamilyDeclaration declaration_;
};

} // namespace vnt::ieee802154soc
