/*
 * Turns one radio's data into the declaration that the plug-in kit works from, so that a derived
 * family supplies only its radio and the size of its Normal View record. Address range and clock
 * start-up come from the radio, while menus, speeds and record sizes are fixed here. The device
 * and record overrides keep no state and pass straight on to the free functions of the attach and
 * Register View code.
 */
#include "plugins/ieee802154-soc/ui/family/socfamily.h"

#include "plugins/ieee802154-soc/ui/family/socaccess.h"
#include "plugins/ieee802154-soc/ui/family/socregisterview.h"

namespace vnt::ieee802154soc {

namespace {
// The test tabs' order: TX test modes, packet RX, packet TX.
enum : int { kTxTestTab = 0, kPacketRxTab = 1, kPacketTxTab = 2 };
} // namespace

CSocFamily::CSocFamily(const SocRadio& radio, std::size_t normalViewRecordSize)
{
    FamilyDeclaration& d = declaration_;
    d.registerBase = radio.registerBase;
    d.firstRegister = radio.registerBase;
    d.lastRegister = radio.lastRegister;
    d.wideAddresses = true;
    d.valueCount = 256;
    // The Register View keeps a value for every offset, in files and imports too.
    d.registerViewValues = 256;
    d.registerViewRecordSize = kRegisterViewRecordSize;
    d.splitterStart = 250;
    d.commandAreaHeight = 200;
    d.packetSpeedTitle = QStringLiteral("Packet RX/TX speed");
    // Each key is the time between packets in milliseconds: 1000 / 50 gives the 20 packets per
    // second of the first label.
    d.packetSpeeds = {{50, QStringLiteral("Max 20 packets / second")},
                      {100, QStringLiteral("Max 10 packets / second")},
                      {200, QStringLiteral("Max 5 packets / second")},
                      {500, QStringLiteral("Max 2 packets / second")}};
    // Has to be one of the keys above; 100 selects 10 packets per second.
    d.startPacketSpeed = 100;
    d.spiSpeedMenu = true;
    d.selectEmMenu = true;
    // Each entry is a part, an index and a size. The index tells the three test panels apart and
    // is 0 elsewhere, and a size must change together with the code that writes that record.
    d.configRecords = {{ConfigPart::Main, 0, kMainRecordSize},
                       {ConfigPart::NormalView, 0, normalViewRecordSize},
                       {ConfigPart::TestPanel, kTxTestTab, kTxTestModeRecordSize},
                       {ConfigPart::TestPanel, kPacketRxTab, kPacketRxRecordSize},
                       {ConfigPart::TestPanel, kPacketTxTab, kPacketTxRecordSize},
                       {ConfigPart::Family, 0, kRegisterViewRecordSize},
                       {ConfigPart::Notes, 0, kNotesRecordSize}};
    // "Write all registers" starts the radio's clock first.
    for (const ClockStep& s : radio.clockStartup)
        d.writeAllPrologue.push_back({s.address, s.value, static_cast<std::uint32_t>(s.pauseMs)});
    d.stateWords = 64;
    d.stateWordBytes = 4;
    d.registerText = RegisterTextForm::Addr16Value8;
    d.registerTextTabs = 1;
}

void CSocFamily::AttachDevice(CPluginMainDlg&, vnt_dlg_data_t& record, std::unique_ptr<CChipAccess>& chip,
                              std::unique_ptr<CBoardAccess>& board) const
{
    AttachSocBoard(record, chip, board);
}

// The index is ignored because the declaration lists a single Family record.
vnt::io::Bytes CSocFamily::SaveFamilyRecord(CPluginMainDlg& window, int) const
{
    return SaveRegisterViewRecord(window);
}

void CSocFamily::LoadFamilyRecord(CPluginMainDlg& window, int, const vnt::io::Bytes& record) const
{
    LoadRegisterViewRecord(window, record);
}

} // namespace vnt::ieee802154soc
