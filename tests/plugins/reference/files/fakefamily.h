/*
 * Lets a test watch and steer the traffic between a plug-in window and its Normal View. FakeFamily
 * makes the window create a FakeNormalView, which builds one FakePanel per test tab; the window
 * reaches both through their base classes, while tests use FakeView and the public members. Loads,
 * calculations and register writes from view and panels go into one shared CallLog, so their order
 * can be compared across objects. Entry i of the view's register block belongs to address i of the
 * chip profile, and the copy, write and address checks all rest on that pairing.
 */
#pragma once
// A reference-family window whose Normal View and test panels are stand-ins: each keeps the record
// it is given, hands out a register list the test sets, and logs what the window asks of it. The
// file commands and the code export are driven through them.
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "devmgr/devicerecord.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/reference/ui/shell/referencefamily.h"
#include "plugins/subghz/core/profile/rfprofile.h"
#include "plugins/subghz/ui/normalview/normalviewbase.h"

namespace vnt::test {

// What the stand-ins were asked, in order.
inline std::vector<std::string>& CallLog()
{
    // One log for the whole test program. It keeps its entries from test to test until someone
    // clears it.
    static std::vector<std::string> log;
    return log;
}

class FakePanel : public CPluginPanel {
public:
    // `size` fixes the record's length for the panel's life; it starts as zeros.
    FakePanel(CPluginMainDlg* dlg, QWidget* parent, std::string name, std::size_t size)
        : CPluginPanel(dlg, parent), name_(std::move(name)), record(size, 0)
    {
    }

    std::size_t SettingsSize() const override { return record.size(); }
    vnt::io::Bytes SaveSettings() override { return record; }
    bool LoadSettings(const std::uint8_t* data, std::size_t size) override
    {
        // Null or too little data is refused, leaving the record and the log untouched. Longer
        // data is accepted but cut: a 44-byte panel given 50 bytes keeps the first 44.
        if (data == nullptr || size < record.size())
            return false;
        record.assign(data, data + record.size());
        CallLog().push_back(name_ + " load");
        return true;
    }
    bool PrepareRegisters() override
    {
        CallLog().push_back(name_ + " prepare");
        // The window gets a pointer into `list`, not a copy, so a test that resizes the list has
        // to have this called again. With `valid` false the pointer is null and the size 0, as for
        // settings that give no registers.
        registerList = valid ? list.data() : nullptr;
        registerListSize = valid ? list.size() : 0;
        return valid;
    }
    // With `addresses` left empty, every address counts as outside.
    bool IsOutsideRegisterList(std::uint32_t a) const override { return addresses.count(a) == 0; }

    std::string name_;
    vnt::io::Bytes record;
    std::vector<std::uint8_t> list;
    std::set<std::uint32_t> addresses;
    bool valid = true;
};

class FakeNormalView : public CNormalViewBase {
public:
    FakeNormalView(CPluginMainDlg* dlg, QWidget* parent) : CNormalViewBase(dlg, parent)
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Normal View"), this));
        const char* names[] = {"simple RX", "simple TX", "packet RX", "packet TX", "PER test"};
        // Record sizes by tab, in the same order as the names above.
        const std::size_t sizes[] = {12, 12, 44, 344, 36};
        // The view is each panel's parent and deletes it; the array only refers to them.
        for (int i = 0; i < TEST_TAB_COUNT; ++i)
            panels[static_cast<std::size_t>(i)] = new FakePanel(dlg, this, names[i], sizes[i]);
        // The 29 entries become 0x80 to 0x9C, all different, so each can be told apart in an
        // export.
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<std::uint8_t>(0x80 + i);
        // Fixed here from the record's chip id; the address check, the copy and the write all use
        // it without a null check.
        profile = vnt::rf::GetReferenceProfile(dlg->Record()->chipId);
    }

    using CNormalViewBase::LoadSettings;
    using CNormalViewBase::SaveSettings;
    // Tests can fill `entered` and `actual` differently to see which one was asked for.
    void SaveSettings(CNormalViewSettings& out, bool useActual) override { out = useActual ? actual : entered; }
    void LoadSettings(const CNormalViewSettings& in) override
    {
        entered = in;
        CallLog().push_back("normal view load");
    }
    bool CalculateRegisters(bool optimize) override
    {
        // `optimize` changes only the log entry; the registers handed out are the same.
        CallLog().push_back(optimize ? "calculate optimised" : "calculate");
        registerList = block.data();
        registerListSize = block.size();
        return true;
    }
    void SetUIState(int) override {}
    int GetRssiOffset() override { return 0; }
    bool IsOutsideRegisterBlock(std::uint32_t a) const override
    {
        return std::find(profile->blockAddress.begin(), profile->blockAddress.end(), a) == profile->blockAddress.end();
    }
    // Both buttons hand on the block as it stands.
    void CopyToRegisterView() override
    {
        CallLog().push_back("copy to register view");
        for (std::size_t i = 0; i < block.size(); ++i)
            MainDlg()->editedValues[profile->blockAddress[i]] = block[i];
    }
    void ResetAndWrite() override
    {
        CallLog().push_back("reset and write");
        // The reset comes first, as it would undo values written before it; the refresh comes last
        // so that the window shows what was written.
        MainDlg()->ResetChip();
        for (std::size_t i = 0; i < block.size(); ++i)
            MainDlg()->WriteRegister(profile->blockAddress[i], block[i]);
        MainDlg()->RefreshRegisters();
    }
    CPluginPanel* GetTestPanel(int tab) const override
    {
        // A tab out of range gives null here, while Panel below expects a valid one.
        return tab >= 0 && tab < TEST_TAB_COUNT ? panels[static_cast<std::size_t>(tab)] : nullptr;
    }
    int GetTestTab() const override { return entered.testTab; }

    FakePanel* Panel(int tab) const { return panels[static_cast<std::size_t>(tab)]; }

    CNormalViewSettings entered;
    CNormalViewSettings actual;
    std::array<std::uint8_t, 29> block{};
    std::array<FakePanel*, TEST_TAB_COUNT> panels{};
    const vnt::rf::RfChipProfile* profile = nullptr;
};

// The reference family with the stand-in Normal View.
class FakeFamily : public CReferenceFamily {
public:
    CNormalViewBase* CreateNormalView(CPluginMainDlg* dlg, QWidget* parent) const override
    {
        return new FakeNormalView(dlg, parent);
    }
};

inline FakeNormalView* FakeView(CPluginMainDlg* dlg)
{
    // An unchecked cast: valid only for a window created with FakeFamily.
    return static_cast<FakeNormalView*>(dlg->NormalView());
}

} // namespace vnt::test
