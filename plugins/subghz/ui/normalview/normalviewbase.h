#pragma once
// What the reference family's windows need of its Normal View page beyond the kit's: the page
// holds the test panels (simple RX, simple TX, packet RX, packet TX, PER test) and the side panels,
// and computes the register block from the RF settings of its 120-byte record.
#include <cstdint>
#include <functional>

#include "platform/fileio.h"
#include "plugins/kit/shell/kitnormalview.h"
#include "plugins/subghz/core/settings/normalviewsettings.h"

// Test tabs of the Normal View.
enum : int {
    TEST_TAB_NONE = -1,
    TEST_TAB_SIMPLE_RX = 0,
    TEST_TAB_SIMPLE_TX = 1,
    TEST_TAB_PACKET_RX = 2,
    TEST_TAB_PACKET_TX = 3,
    TEST_TAB_PER = 4,
    TEST_TAB_COUNT = 5,
};

// The record "Reset configuration" loads into the test panel of a test tab (TEST_TAB_*); empty for
// any other tab.
vnt::io::Bytes DefaultTestPanelRecord(int testTab);

class IPluginWindow;

class CNormalViewBase : public CKitNormalView {
    Q_OBJECT
public:
    using CKitNormalView::CKitNormalView;
    using CPluginPanel::LoadSettings;

    // The settings record as entered; with actual the values the computed registers really give
    // (RF frequency, deviation, channel spacing, data rate, RX filter bandwidth, IF frequency,
    // MSK phase). The reserved words of out are left as they are.
    virtual void SaveSettings(CNormalViewSettings& out, bool actual) = 0;
    // Applies a record (clamped) and redisplays.
    virtual void LoadSettings(const CNormalViewSettings& in) = 0;
    // Recomputes the register block; it becomes the page's register list.
    virtual bool CalculateRegisters(bool optimize) = 0;
    // The 8 PATABLE bytes of the selected output power.
    virtual const std::uint8_t* GetPaTable() const
    {
        static const std::uint8_t none[8] = {};
        return none;
    }
    // dB subtracted from the chip's RSSI reading, for the current settings.
    virtual int GetRssiOffset() = 0;
    // The reset-and-write button.
    virtual void ResetAndWrite() = 0;
    // The same, then done on the window's thread once the writes have been made (they run on the
    // window job).
    virtual void ResetAndWriteThen(std::function<void()> done)
    {
        ResetAndWrite();
        if (done)
            done();
    }

    // The revision field of the record.
    void SetChipRevision(int revision) override;
    int TestPanelCount() const override { return TEST_TAB_COUNT; }

    // The panel protocol in byte form: the 120-byte Normal View block.
    std::size_t SettingsSize() const override { return CNormalViewSettings::kSize; }
    vnt::io::Bytes SaveSettings() override;
    bool LoadSettings(const std::uint8_t* record, std::size_t size) override;
};

// The Normal View of a reference-family window (the family makes every page a CNormalViewBase);
// null without a window or page.
CNormalViewBase* ReferenceNormalView(const IPluginWindow* window);
