// A chip family that exists only for the kit's tests and uses what no reference window does:
// a table at 0xDF00 with 16-bit addresses (one register 16 bits wide) whose registers the window
// reads from 0xDF02 on, a second range at 0xDF30, a fourth view tab, no
// board object (an EZ-USB board reached by the record's board number, its registers in the board's
// memory map), record sizes and an apply order of its own, a state file of 2-byte words and
// register text lines with 16-bit addresses. Built as a plug-in module the device manager's
// EZ-USB page loads from a test folder; it is never shipped.
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <array>
#include <cstring>
#include <string>

#include "devmgr/devicerecord.h"
#include "framework/registers/regviewsettings.h"
#include "plugins/kit/shell/chipstatuspanel.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/kitnormalview.h"
#include "plugins/kit/shell/pluginentry.h"
#include "plugins/kit/shell/pluginfamily.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "standin/qxezusb/qxezusb.h"

namespace {

// Describes one chip family to the kit and gives it small pages to work with. CTestFamily is the
// entry: its declaration fixes the address ranges and record sizes, and its factory methods build
// the chip and board access, the Normal View, the readouts and the extra tab. The access objects
// keep a pointer to the device record, which has to outlive them. LEVEL takes up two addresses, so
// the table and the register access treat kWide and the address after it apart.
constexpr std::uint32_t kBase = 0xDF00;
constexpr std::uint32_t kFirst = 0xDF02;
constexpr std::uint32_t kLast = 0xDF1F;
constexpr std::uint32_t kFirstExtra = 0xDF30;
constexpr std::uint32_t kLastExtra = 0xDF33;
constexpr std::uint32_t kWide = 0xDF10; // LEVEL: 16 bits, low byte first in the memory map

// The table: REG0..REG1F and REG48..REG51, LEVEL in place of REG16 and REG17.
const REG_DESC_ITEM* Table()
{
    // Keeps the name strings alive as long as the rows, since Header() is given bare c_str()
    // pointers. The array has a slot for each offset from 0 to 0x33 and does not move its strings
    // while the loop fills it.
    static std::array<std::string, 0x34> names;
    static std::vector<REG_DESC_ITEM> rows = [] {
        std::vector<REG_DESC_ITEM> t;
        for (std::uint32_t a = kBase; a <= kLastExtra; ++a) {
            // 0xDF11 is the high byte of LEVEL and gets no row of its own; 0xDF20 to 0xDF2F lie
            // between the two ranges.
            if (a == kWide + 1 || (a > kLast && a < kFirstExtra))
                continue;
            // The number is the decimal offset from kBase: 0xDF0A is REG10, 0xDF30 is REG48.
            names[a - kBase] = a == kWide ? "LEVEL" : "REG" + std::to_string(a - kBase);
            if (a == kWide) {
                t.push_back(
                    vnt::regdesc::Header(names[a - kBase].c_str(), a, 0x8000, "A 16-bit level.", 0, REG_TYPE_16BIT));
                t.push_back(vnt::regdesc::Field("LEVEL[15:0]", 15, 0, FIELD_HEX, 0, "The level."));
            } else {
                t.push_back(vnt::regdesc::Header(names[a - kBase].c_str(), a, a & 0xFF, "A byte."));
                t.push_back(vnt::regdesc::Field("VALUE[7:0]", 7, 0, FIELD_HEX, 0, "The byte."));
            }
            t.push_back(vnt::regdesc::EndRegister());
        }
        t.push_back(vnt::regdesc::EndTable());
        return t;
    }();
    return rows.data();
}

int Board(const vnt_dlg_data_t* record)
{
    return static_cast<int>(record->deviceNumber);
}

// The chip's registers in the board's memory map, by the record's board number at every call.
class CTestChipAccess final : public CChipAccess {
public:
    explicit CTestChipAccess(vnt_dlg_data_t* record) : record_(record) {}

    void Reset() override {}
    // Sends the low byte first and, for LEVEL, the high byte after it: 0x1234 becomes 0x34 at
    // 0xDF10 and 0x12 at 0xDF11. Other addresses send one byte, which drops the bits above 7.
    int WriteRegister(std::uint32_t address, std::uint32_t value) override
    {
        const auto hold = Hold();
        const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
        return QX6546WriteMemMap(bytes, static_cast<std::uint16_t>(address), address == kWide ? 2 : 1, Board(record_));
    }
    std::uint32_t ReadRegister(std::uint32_t address) override
    {
        const auto hold = Hold();
        std::uint8_t bytes[2] = {};
        QX6546ReadMemMap(bytes, static_cast<std::uint16_t>(address), address == kWide ? 2 : 1, Board(record_));
        return bytes[0] | (address == kWide ? bytes[1] << 8 : 0);
    }
    // values has one slot per address, counted from first. LEVEL's write sends both bytes, so
    // 0xDF11 is skipped; writing its slot would replace the high byte. WriteRegister takes the
    // hold again inside this one, so Hold() has to allow nesting.
    void WriteRegisterRange(std::uint32_t first, std::uint32_t last, const std::uint32_t* values) override
    {
        const auto hold = Hold();
        for (std::uint32_t a = first; a <= last; ++a)
            if (a != kWide + 1) // the high byte of LEVEL
                WriteRegister(a, values[a - first]);
    }
    // Fetches the range in one transfer. For 0xDF02 to 0xDF1F that is 30 bytes: slot 14 is LEVEL,
    // joined from bytes 14 and 15, while slot 15 still gets the bare high byte.
    void ReadRegisterRange(std::uint32_t first, std::uint32_t last, std::uint32_t* values) override
    {
        const auto hold = Hold();
        std::uint8_t bytes[64] = {};
        // Testing last < first before subtracting keeps the unsigned difference from wrapping. The
        // + 2 keeps the index of LEVEL's second byte inside the buffer, so at most 63 addresses
        // fit; a rejected range leaves values as they were.
        if (last < first || last - first + 2 > sizeof bytes)
            return;
        QX6546ReadMemMap(bytes, static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(last - first + 1),
                         Board(record_));
        for (std::uint32_t a = first; a <= last; ++a)
            values[a - first] = bytes[a - first] | (a == kWide ? bytes[a - first + 1] << 8 : 0);
    }
    // From here down the calls do no I/O, and apart from the FIFO lengths they leave their output
    // arguments as passed.
    void WritePaTable(const std::uint8_t*) override {}
    void ReadPaTable(std::uint8_t*) override {}
    void Strobe(std::uint32_t) override {}
    int ReceivePacketDirect(int, std::uint8_t*, int*, std::uint8_t*) override { return 0; }
    void StartPacketRx(int, std::uint16_t) override {}
    int ReceivePacket(std::uint8_t*, int*, std::uint32_t, std::uint8_t*) override { return 0; }
    void TransmitPacket(const std::uint8_t*, std::uint32_t*, int, std::uint16_t, std::uint16_t) override {}
    int StartPerTest(int, int, const std::uint8_t*) override { return 0; }
    int ConfigPerTest(int, int, int, std::uint8_t, std::uint8_t, std::uint8_t) override { return 0; }
    int GetPerTestStatus(PER_TEST_STATUS*) override { return 0; }
    void WriteTxFifo(const std::uint8_t*, std::uint32_t* length) override { *length = 0; }
    void ReadRxFifo(std::uint8_t*, std::uint32_t* length) override { *length = 0; }
    int GetCpuState() override { return -1; }
    int SetUnbufferedTx(int) override { return 0; }
    int SetUnbufferedRx(int) override { return 0; }
    bool GetHwVersion(std::uint8_t*) override { return false; }

private:
    vnt_dlg_data_t* record_;
};

class CTestBoardAccess final : public CBoardAccess {
public:
    explicit CTestBoardAccess(vnt_dlg_data_t* record) : record_(record) {}
    void SetDisplayText(const char*) override {}
    void SetSpiSpeed(std::uint16_t) override {}
    std::uint16_t GetBoardType() override
    {
        const auto hold = Hold();
        return IsAlive(Board(record_)) != 0 ? 1 : 0;
    }
    void SetBoardMode(std::uint32_t) override {}
    int VendorRequest(std::uint8_t, std::uint16_t, std::uint16_t, std::uint32_t, const void*) override { return 0; }

private:
    vnt_dlg_data_t* record_;
};

// A page whose record is one text field, padded to its size.
class CTextPage : public CPluginPanel {
public:
    // size must be at least 1, since saving and loading both use size - 1. name is the label and
    // also the object name by which the edit field can be found.
    CTextPage(CPluginMainDlg* window, QWidget* parent, const QString& name, std::size_t size)
        : CPluginPanel(window, parent), size_(size)
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(name, this));
        edit_ = new QLineEdit(this);
        edit_->setObjectName(name);
        layout->addWidget(edit_);
        layout->addStretch();
    }
    std::size_t SettingsSize() const override { return size_; }
    // Copies at most size_ - 1 characters over zeroed bytes, so the record ends in a zero byte.
    // With a size of 24, a text of 30 characters is cut to 23, and "AB" gives two characters and
    // 22 zeros.
    vnt::io::Bytes SaveSettings() override
    {
        vnt::io::Bytes out(size_, 0);
        const QByteArray text = edit_->text().toLatin1().left(static_cast<qsizetype>(size_ - 1));
        std::memcpy(out.data(), text.constData(), static_cast<std::size_t>(text.size()));
        return out;
    }
    // Accepts a longer record and ignores the rest; a null or shorter one returns false and keeps
    // the present text. strnlen stops at size_ - 1, so a record without a zero byte is not read
    // past its end.
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override
    {
        if (!record || size < size_)
            return false;
        edit_->setText(QString::fromLatin1(reinterpret_cast<const char*>(record),
                                           strnlen(reinterpret_cast<const char*>(record), size_ - 1)));
        return true;
    }
    using CPluginPanel::LoadSettings;
    void EnableControls(int uiState) override { edit_->setEnabled(uiState != UI_STATE_NO_DEVICE); }

private:
    std::size_t size_;
    QLineEdit* edit_;
};

class CTestNormalView : public CKitNormalView {
public:
    // The two pages have separate records: the 24 bytes of settings are the view's own, and the 20
    // bytes of test are reached through GetTestPanel(0).
    CTestNormalView(CPluginMainDlg* window, QWidget* parent) : CKitNormalView(window, parent)
    {
        auto* layout = new QVBoxLayout(this);
        settings_ = new CTextPage(window, this, QStringLiteral("settings"), 24);
        test_ = new CTextPage(window, this, QStringLiteral("test"), 20);
        layout->addWidget(settings_);
        layout->addWidget(test_);
    }
    std::size_t SettingsSize() const override { return settings_->SettingsSize(); }
    vnt::io::Bytes SaveSettings() override { return settings_->SaveSettings(); }
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override
    {
        return settings_->LoadSettings(record, size);
    }
    using CPluginPanel::LoadSettings;
    void SetUIState(int state) override
    {
        settings_->EnableControls(state);
        test_->EnableControls(state);
    }
    int TestPanelCount() const override { return 1; }
    CPluginPanel* GetTestPanel(int tab) const override { return tab == 0 ? test_ : nullptr; }
    int GetTestTab() const override { return 0; }
    // Reports 0xDF05 alone as inside the block, though the declared range is much wider.
    bool IsOutsideRegisterBlock(std::uint32_t address) const override { return address != kBase + 5; }
    void CopyToRegisterView() override {}

private:
    CTextPage* settings_;
    CTextPage* test_;
};

// LEVEL, polled.
class CTestReadouts : public CStatusReadouts {
public:
    CTestReadouts(CPluginMainDlg* window, QWidget* parent) : CStatusReadouts(window, parent)
    {
        level_ = new QLabel(QStringLiteral("LEVEL: -"), this);
        level_->setObjectName(QStringLiteral("level"));
        level_->setGeometry(2, 4, 200, 16);
    }
    int AreaHeight() const override { return 24; }
    // Splits a poll in two: the returned function reads the chip without touching a widget, and
    // the Show it returns sets the label. A failed read gives an empty Show, so the last text
    // stays. Both capture this and must not run after its destruction.
    ChipRead StartPoll() override
    {
        return [this](const StatusPollReader& chip) -> Show {
            std::uint32_t v = 0;
            if (!chip.ReadRegister(kWide, &v))
                return {};
            return [this, v] { level_->setText(QString::asprintf("LEVEL: 0x%04X", v)); };
        };
    }
    // Polling is allowed in the idle state alone, and not before the first call that reports it.
    void EnableControls(int uiState) override { active_ = uiState == UI_STATE_IDLE; }
    bool PollingAllowed() const override { return active_; }

private:
    QLabel* level_;
    bool active_ = false;
};

class CTestFamily final : public CPluginFamily {
public:
    CTestFamily()
    {
        FamilyDeclaration& d = declaration_;
        d.chipId = 0x7E51;
        d.registerBase = kBase;
        d.firstRegister = kFirst;
        d.lastRegister = kLast;
        d.firstExtra = kFirstExtra;
        d.lastExtra = kLastExtra;
        d.wideAddresses = true;
        d.registerViewValues = 256;
        d.registerViewRecordSize = 1100;
        d.splitterStart = 220;
        d.commandAreaHeight = 60;
        d.extraViewTabs = {{QStringLiteral("Memory View"), QStringLiteral("The test family's memory.")}};
        d.spiSpeedMenu = false;
        d.selectEmMenu = false;
        d.boardByNumber = true;
        d.closeWaitsForTests = false;
        // The sizes have to follow the pages: 24 and 20 from CTestNormalView, 40 from
        // CreateViewTab, 1100 from registerViewRecordSize. A CTextPage refuses a record shorter
        // than its own size.
        d.configRecords = {{ConfigPart::Main, 0, 8},       {ConfigPart::NormalView, 0, 24},
                           {ConfigPart::TestPanel, 0, 20}, {ConfigPart::RegisterView, 0, 1100},
                           {ConfigPart::ViewTab, 0, 40},   {ConfigPart::Notes, 0, 32768}};
        // Positions in configRecords: Notes, RegisterView, Main, NormalView, ViewTab, TestPanel.
        // Each of the six appears once, so a new record needs its position here too.
        d.configApplyOrder = {5, 3, 0, 1, 4, 2};
        d.stateWords = 64;
        d.stateWordBytes = 2;
        d.registerText = RegisterTextForm::Addr16Value8;
    }
    const FamilyDeclaration& Declaration() const override { return declaration_; }
    QString ModuleName() const override { return QStringLiteral("VNTS6546"); }
    const REG_DESC_ITEM* RegisterTable() const override { return Table(); }
    std::string ChipName(const vnt_dlg_data_t&) const override { return "QXT1"; }
    // A calcOnly record leaves chip and board as passed. Otherwise both objects keep the address
    // of record, not a copy, and so follow a later change of its board number.
    void AttachDevice(CPluginMainDlg&, vnt_dlg_data_t& record, std::unique_ptr<CChipAccess>& chip,
                      std::unique_ptr<CBoardAccess>& board) const override
    {
        if (record.calcOnly)
            return;
        chip = std::make_unique<CTestChipAccess>(&record);
        board = std::make_unique<CTestBoardAccess>(&record);
    }
    QString DeviceTitle(const vnt_dlg_data_t& record) const override { return QString::number(record.deviceNumber); }
    QString DeviceIdText(const vnt_dlg_data_t& record) const override
    {
        return QString::asprintf("Device ID: %04X", record.deviceNumber);
    }
    CKitNormalView* CreateNormalView(CPluginMainDlg* window, QWidget* parent) const override
    {
        return new CTestNormalView(window, parent);
    }
    CStatusReadouts* CreateStatusReadouts(CPluginMainDlg* window, QWidget* parent) const override
    {
        return new CTestReadouts(window, parent);
    }
    CPluginPanel* CreateViewTab(int index, CPluginMainDlg* window, QWidget* parent) const override
    {
        return index == 0 ? new CTextPage(window, parent, QStringLiteral("memory"), 40) : nullptr;
    }
    // All-zero records show as empty text. Their lengths must reach the pages' sizes, or
    // LoadSettings would refuse them and the old text would stay. CTestNormalView has a page for
    // tab 0, so that pointer is not tested.
    void LoadDefaults(CPluginMainDlg& window, CRegisterViewSettings&) const override
    {
        if (CKitNormalView* nv = window.NormalView()) {
            nv->LoadSettings(vnt::io::Bytes(24, 0));
            nv->GetTestPanel(0)->LoadSettings(vnt::io::Bytes(20, 0));
        }
    }
    QString RevisionChips() const override { return QStringLiteral("QXT1"); }
    std::vector<RevisionBlock> RevisionHistory() const override { return {}; }

    // Built at the first call and shared from then on; it is const and holds no state of a window.
    static const CTestFamily& Instance()
    {
        static const CTestFamily family;
        return family;
    }

private:
    FamilyDeclaration declaration_;
};

} // namespace

// Stands outside the unnamed namespace, which would give functions internal linkage. 6546 is also
// the number in ModuleName().
VNTS_PLUGIN_EXPORTS(6546, CTestFamily::Instance());
