/*
 * Keeps what a register page exchanges with its host in plain public members, so a test can set
 * inputs, drive the page and read back what arrived. The page works on `edited` in place through
 * the pointer it is given, while `read` changes through a recorded write or by the test itself.
 * The host has to outlive the page, because it hands out pointers into its own members.
 */
#pragma once
// A main dialog stand-in for the register views: the reference table patched for one chip, the two
// value arrays, and a record of what the page asked for.
#include <QLineEdit>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "framework/registers/registerviewpage.h"
#include "plugins/reference/core/regtable/regtable.h"

namespace vnt::test {

// Plain members take the place of controls: saving copies them into the record and loading copies
// them back.
class FakeCommandPanel : public CRegisterViewCommandPanel {
public:
    using CRegisterViewCommandPanel::CRegisterViewCommandPanel;
    void SaveSettings(CRegisterViewSettings& record) override
    {
        record.txFifoText = tx;
        record.lengthText = length;
        record.paTable = pa;
        record.insertLength = insert;
    }
    void LoadSettings(const CRegisterViewSettings& record) override
    {
        tx = record.txFifoText;
        length = record.lengthText;
        pa = record.paTable;
        insert = record.insertLength;
        ++loads;
    }
    void EnableControls(int uiState) override { lastState = uiState; }

    std::string tx;
    std::string length;
    std::array<std::uint8_t, 8> pa{};
    std::uint32_t insert = 0;
    int loads = 0;
    // -1 means that no state has arrived yet; the tests send states from 0 up.
    int lastState = -1;
};

class FakeHost : public IRegisterViewHost {
public:
    explicit FakeHost(std::uint32_t chip = 0x7302) : table(vnt::reference::kRegisterTable)
    {
        PatchRegisterTableForChip(table.data(), chip);
    }
    const REG_DESC_ITEM* GetRegisterTable() const override { return table.data(); }
    std::uint32_t* GetEditedValues() override { return edited.data(); }
    const std::uint32_t* GetReadValues() const override { return read.data(); }
    // The written value becomes the read value at once. The mask keeps the index inside the 256
    // entries, so 0x102 would land in entry 0x02, while `writes` keeps the full address.
    bool WriteRegisterAndRefresh(std::uint32_t address, std::uint32_t value) override
    {
        writes.emplace_back(address, value);
        read[address & 0xFF] = value;
        return true;
    }
    bool RefreshRegisters() override
    {
        ++refreshes;
        return true;
    }
    void SetLastCommand(const std::string& text) override { lastCommand = text; }
    bool HasBoardAccess() const override { return boardAccess; }
    void SetBoardMode(int mode) override { boardModes.push_back(mode); }
    // `panel` is null until the page asks for it. The line edit belongs to the panel through its
    // Qt parent.
    CRegisterViewCommandPanel* CreateCommandPanel(QWidget* page) override
    {
        panel = new FakeCommandPanel(page);
        new QLineEdit(QStringLiteral("command panel"), panel);
        return panel;
    }

    vnt::RegisterTable table;
    std::array<std::uint32_t, 256> edited{};
    std::array<std::uint32_t, 256> read{};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> writes;
    int refreshes = 0;
    std::string lastCommand;
    bool boardAccess = true;
    std::vector<int> boardModes;
    FakeCommandPanel* panel = nullptr;
};

} // namespace vnt::test
