#pragma once
// A main dialog and test panels standing in for the Normal View's neighbours: they record what the
// page asks of them and give the register lists a test chooses. The page beside them, and typing
// into its edits.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTest>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "plugins/reference/core/regtable/regtable.h"
#include "plugins/subghz/ui/normalview/normalviewpage.h"

namespace vnt::test {

class FakeTestPanel : public CPluginPanel {
public:
    FakeTestPanel(int tab, QWidget* parent) : CPluginPanel(nullptr, parent), tab(tab)
    {
        setObjectName(QStringLiteral("testPanel%1").arg(tab));
        fecBox = new QCheckBox(QStringLiteral("FEC"), this);
        preambleList = new QComboBox(this);
        for (const char* entry : {"  2 bytes", "  3 bytes", "  4 bytes", "  6 bytes", "  8 bytes"})
            preambleList->addItem(QString::fromLatin1(entry));
    }
    bool PrepareRegisters() override
    {
        ++prepares;
        registerList = valid ? bytes.data() : nullptr;
        registerListSize = valid ? bytes.size() : 0;
        return valid;
    }
    void ShowRegisterPreview() override { ++previews; }
    void EnableControls(int state) override { lastState = state; }

    int tab;
    std::array<std::uint8_t, 8> bytes{};
    bool valid = true;
    bool unmodulated = false;
    QCheckBox* fecBox;
    QComboBox* preambleList;
    int prepares = 0;
    int previews = 0;
    int lastState = -1;
};

class FakeNormalViewHost : public INormalViewHost {
public:
    explicit FakeNormalViewHost(std::uint32_t chip) : chip(chip) {}

    std::uint32_t GetChipId() const override { return chip; }
    QString GetChipName() const override
    {
        return chip == 0x8209 ? QStringLiteral("QX8203E") : QStringLiteral("QX%1").arg(chip, 4, 16);
    }
    const REG_DESC_ITEM* GetRegisterTable() const override { return vnt::reference::kRegisterTable; }
    std::uint32_t* GetEditedValues() override { return edited.data(); }
    void SaveRegisterViewSettings(CRegisterViewSettings& record) override { record = registerView; }
    void LoadRegisterViewSettings(const CRegisterViewSettings& record) override { registerView = record; }
    void RefreshRegisterView() override { ++registerViewRefreshes; }
    // The steps as they would reach the chip, at once.
    bool ResetAndWrite(NormalViewChipWrites writes, std::function<void()> shown) override
    {
        chipLog.emplace_back(-1, 0);
        for (const auto& [address, value] : writes.block)
            chipLog.emplace_back(static_cast<int>(address), value);
        writtenPa.assign(writes.paTable.begin(), writes.paTable.end());
        chipLog.emplace_back(-2, 0);
        for (const auto& [address, value] : writes.test)
            chipLog.emplace_back(static_cast<int>(address), value);
        refreshes += writes.readBack ? 1 : 0;
        if (shown)
            shown();
        return true;
    }
    bool WriteRegister(std::uint32_t address, std::uint32_t value) override
    {
        chipLog.emplace_back(static_cast<int>(address), value);
        return true;
    }
    bool ReadRegister(std::uint32_t, std::uint32_t& value) override
    {
        value = 0;
        return false;
    }
    void Strobe(std::uint8_t) override {}
    bool HasBoardAccess() const override { return boardAccess; }
    void SetBoardMode(int mode) override { boardModes.push_back(mode); }
    void EnablePacketTxSpeedMenu(bool enable) override { packetTxSpeedMenu = enable; }
    CPluginPanel* CreateTestPanel(int tab, QWidget* page) override
    {
        panels[static_cast<std::size_t>(tab)] = new FakeTestPanel(tab, page);
        return panels[static_cast<std::size_t>(tab)];
    }
    bool IsUnmodulated(CPluginPanel* panel) const override { return static_cast<FakeTestPanel*>(panel)->unmodulated; }
    QCheckBox* FecCheck(CPluginPanel* panel) const override
    {
        auto* p = static_cast<FakeTestPanel*>(panel);
        return p != nullptr && (p->tab == 2 || p->tab == 3) ? p->fecBox : nullptr;
    }
    QComboBox* PreambleCountList(CPluginPanel* panel) const override
    {
        auto* p = static_cast<FakeTestPanel*>(panel);
        return p != nullptr && p->tab == 3 ? p->preambleList : nullptr;
    }

    std::uint32_t chip;
    std::array<std::uint32_t, 256> edited{};
    CRegisterViewSettings registerView;
    int registerViewRefreshes = 0;
    std::vector<std::pair<int, std::uint32_t>> chipLog; // address, value; -1 reset, -2 PATABLE
    std::vector<std::uint8_t> writtenPa;
    int refreshes = 0;
    bool boardAccess = false;
    std::vector<int> boardModes;
    bool packetTxSpeedMenu = false;
    std::array<FakeTestPanel*, 5> panels{};
};

// The page on its own beside the stand-in main dialog, holding the chip's defaults as the main
// dialog gives them when its window opens.
struct NormalViewWindow {
    explicit NormalViewWindow(std::uint32_t chip) : host(chip), page(std::make_unique<CNormalViewPage>(nullptr, &host))
    {
        page->resize(900, 600);
        const CNormalViewSettings defaults =
            vnt::rf::DefaultNormalViewSettings(page->Profile(), page->Profile().revisionWithoutDevice);
        page->LoadSettings(defaults);
    }
    // Loads a record as a configuration file would, so that the page's checks run on it.
    void Load(void (*change)(CNormalViewSettings&))
    {
        CNormalViewSettings s;
        page->SaveSettings(s, false);
        change(s);
        page->LoadSettings(s);
    }
    FakeNormalViewHost host;
    std::unique_ptr<CNormalViewPage> page;
};

// Types `text` over what the edit holds: only the typing reaches the page as an edit.
inline void Retype(QLineEdit* edit, const QString& text)
{
    {
        const QSignalBlocker block(edit);
        edit->clear();
    }
    QTest::keyClicks(edit, text);
}

} // namespace vnt::test
