/*
 * Takes a packet test from the panel's settings to a running board and holds the small widget
 * helpers its panels share. NormalViewForStart prepares the registers and TakeDevice fills the
 * job's device pointers and sets the window's state, both through the window.
 * PacketJob::StartOnBoard then drives the board from those copied pointers without touching a
 * widget. LeaveIdle takes board and chip back to idle, and the wait functions run on the
 * simulator's clock, one of them ending early on a stop.
 */
#include "plugins/subghz/ui/packettests/testpanelcommon.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "devmgr/devicerecord.h"
#include "framework/controls/colorcombobox.h"
#include "framework/controls/coloredit.h"
#include "platform/clock.h"
#include "platform/userdialogs.h"
#include "plugins/kit/shell/panelprotocol.h"
#include "plugins/kit/shell/pluginwindow.h"
#include "plugins/subghz/core/calc/vcocalibration.h"
#include "plugins/subghz/ui/normalview/normalviewbase.h"
#include "plugins/subghz/ui/simpletests/panelhelptips.h"

namespace vnt::pkt {

const char* const kManualInitHelp =
    "This option allows manual control of the register settings\r\napplied in the test, via Register View.\r\n\r\n"
    "Unchecked:\r\n1. Push the start button below to begin the test.\r\n\r\nChecked:\r\n1. Write the settings to the "
    "chip and copy to Register View\r\n    using the two buttons above.\r\n2. Make the necessary/wanted changes in "
    "Register View\r\n    (remember to press the associated \"Write\" button for\r\n    each of the changed registers "
    "in Register View).\r\n3. Return to Normal View and push the start button.";

COLORREF ButtonFaceColor()
{
    // Read from the application palette at each call, so a palette change shows the next time a
    // look is applied.
    return ToColorRef(QApplication::palette().color(QPalette::Button));
}

void ApplyLook(CColorEdit* edit, FieldLook look)
{
    switch (look) {
    case FieldLook::Normal: edit->SetColors(kWhite, kBlack); break;
    case FieldLook::Flagged: edit->SetColors(kBadBackground, kWhite); break;
    case FieldLook::Inactive: edit->SetColors(ButtonFaceColor(), kWhite); break;
    case FieldLook::Unchanged: break;
    }
}

CAutoWidthComboBox* MakeList(QWidget* parent, std::initializer_list<const char*> entries)
{
    auto* box = new CAutoWidthComboBox(parent);
    for (const char* e : entries)
        box->addItem(QString::fromLatin1(e));
    box->SetColors(kBlack, kWhite, kBlack, kWhite);
    return box;
}

void SetPreviewText(CColorMultiLineEdit* box, const std::string& text)
{
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Taken before the text is replaced, because setPlainText resets the scroll position; a
    // shorter text clamps the restored value to its new range.
    const int position = box->verticalScrollBar()->value();
    box->setPlainText(QString::fromLatin1(text.c_str()));
    box->verticalScrollBar()->setValue(position);
}

int LayoutBottomRow(QWidget* panel, QPushButton* start, QPushButton* stop, QFrame* separator)
{
    const int w = panel->width();
    const int h = panel->height();
    // Start ends at x = w - 254, just where Stop begins. In a 400 x 300 panel Start covers x 4 to
    // 146, Stop 146 to 396, the line sits at y 270 and 266 is returned. Below a width of 258 Start
    // shrinks to zero instead of getting a negative width.
    start->setGeometry(4, h - 24, std::max(0, w - 258), 20);
    stop->setGeometry(w - 254, h - 24, 250, 20);
    separator->setGeometry(0, h - 30, w, 2);
    return h - 34;
}

void AddHelp(CPanelHelpTips* tips, QWidget* control, const char* text)
{
    const QString help = QString::fromUtf8(text);
    tips->Add(control, help);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control))
        tips->Add(area->viewport(), help);
}

namespace {

// Adapts the window's chip access to the interface rf::CalibrateVco works on. It borrows the
// pointer and lives on the stack for one calibration.
class ChipVcoAccess final : public rf::VcoChipAccess {
public:
    explicit ChipVcoAccess(CChipAccess* chip) : chip_(chip) {}
    bool ReadRegister(std::uint8_t address, std::uint8_t& value) override
    {
        value = static_cast<std::uint8_t>(chip_->ReadRegister(address));
        return true;
    }
    void WriteRegister(std::uint8_t address, std::uint8_t value) override { chip_->WriteRegister(address, value); }
    void Strobe(std::uint8_t command) override { chip_->Strobe(command); }

private:
    CChipAccess* chip_;
};

} // namespace

bool TestDevice::BoardLost() const
{
    // Without a record the board does not count as lost. The state is loaded atomically, so a
    // worker may ask while another thread changes it.
    return record && record->state.load() == VNT_STATE_LOST;
}

void TestDevice::WriteSetup(const RegisterWrites& writes, const std::uint8_t pa[8]) const
{
    // The reset has to come first: it puts the registers back to their defaults and would wipe
    // whatever was written before it.
    chip->Strobe(kStrobeSRES);
    WaitMs(100);
    for (const auto& [address, value] : writes)
        chip->WriteRegister(address, value);
    chip->WritePaTable(pa);
}

void TestDevice::CalibrateVco() const
{
    ChipVcoAccess access(chip);
    rf::CalibrateVco(access);
}

void TestDevice::LeaveIdle() const
{
    board->SetBoardMode(kBoardModeIdle);
    chip->Strobe(kStrobeSIDLE);
    board->SetBoardMode(kBoardModeIdle);
}

void PacketJob::StartOnBoard() const
{
    device.board->SetBoardMode(kBoardModePacket);
    // Manual init skips the whole of WriteSetup, its reset included, so the values the user wrote
    // through Register View survive. The calibration below does not depend on this choice.
    if (!manualInit)
        device.WriteSetup(writes, pa);
    if (calibrate)
        device.CalibrateVco();
    // Sent last, so the packet engine starts on a chip that is already set up and calibrated.
    device.board->VendorRequest(kRequestPacketTest, 0, 1, 0, nullptr);
}

bool TakeDevice(PacketJob& job, IPluginWindow* mainDlg)
{
    job.device = DeviceOf(mainDlg);
    mainDlg->SetUIState(UI_STATE_PACKET_TEST);
    if (!job.device.chip || !job.device.board) {
        mainDlg->SetUIState(UI_STATE_NO_DEVICE);
        return false;
    }
    return true;
}

CNormalViewBase* NormalViewForStart(CPluginPanel* panel, IPluginWindow* mainDlg, CNormalViewSettings& nv)
{
    CNormalViewBase* page = ReferenceNormalView(mainDlg);
    if (page)
        page->SaveSettings(nv, false);
    // PrepareRegisters runs even when there is no page, and registerList is looked at only after
    // it. `nv` may already be filled when null is returned.
    if (!panel->PrepareRegisters() || !page || !page->registerList) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return nullptr;
    }
    return page;
}

void RecalculateNormalView(IPluginWindow* mainDlg)
{
    if (CNormalViewBase* page = ReferenceNormalView(mainDlg)) {
        page->CalculateRegisters(true);
        page->UpdateDisplay();
    }
}

TestDevice DeviceOf(IPluginWindow* mainDlg)
{
    TestDevice d;
    if (!mainDlg)
        return d;
    d.chip = mainDlg->GetChipAccess();
    d.board = mainDlg->GetBoardAccess();
    d.record = mainDlg->Record();
    // Keeps the low 16 bits of the record's id; 0 stands for no record.
    d.chipId = d.record ? static_cast<std::uint16_t>(d.record->chipId) : 0;
    return d;
}

const std::uint8_t* BlockAddresses(std::uint32_t chipId)
{
    // Chips the family does not know are served as the QX8214, as everywhere in the plug-in.
    const rf::RfChipProfile* p = rf::GetReferenceProfile(chipId);
    // The addresses belong to the profile; the caller must not free them.
    return (p ? p : rf::GetReferenceProfile(0x8214))->blockAddress.data();
}

void WaitMs(std::uint32_t ms)
{
    clock::Sleep(ms);
}

void WaitMsUnless(std::uint32_t ms, const std::function<bool()>& stopping)
{
    // The wait is cut into slices so that a stop is noticed within about 5 ms: 12 ms become 5, 5
    // and 2, with `stopping` asked before each. A step is never larger than what is left, so the
    // unsigned `ms` cannot wrap below zero.
    constexpr std::uint32_t kSlice = 5;
    while (ms > 0 && !stopping()) {
        const std::uint32_t step = std::min(ms, kSlice);
        if (!clock::SleepUnlessStopped(step))
            return;
        ms -= step;
    }
}

} // namespace vnt::pkt
