/*
 * Answers the Normal View's requests by passing them on to the plug-in window. Nothing is cached:
 * the device record, the Register View page and the chip access are fetched from the window at the
 * time of the call, so a change there is seen at once. Where one of these is missing, the call
 * does nothing or returns 0. Reset and write is packed into a job that the window runs, while the
 * panel queries at the end test the panel's real type first.
 */
#include "plugins/subghz/ui/normalview/normalviewhost.h"

#include <QCheckBox>

#include "devmgr/devicerecord.h"
#include "framework/controls/colorcombobox.h"
#include "framework/registers/registerviewpage.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/pluginwindow.h"
#include "plugins/subghz/ui/packettests/packetrxpanel.h"
#include "plugins/subghz/ui/packettests/packettxpanel.h"
#include "plugins/subghz/ui/packettests/pertestpanel.h"
#include "plugins/subghz/ui/simpletests/simpletestpanel.h"

// Both pointers are borrowed and not deleted here. A null window is accepted at this point, but
// the other methods that reach the window use it unchecked.
CMainDlgNormalViewHost::CMainDlgNormalViewHost(IPluginWindow* window)
    : window_(window), mainDlg_(window ? window->Dialog() : nullptr)
{
}

// 0 stands for "no device record", and GetChipName passes it on to the window in that case.
std::uint32_t CMainDlgNormalViewHost::GetChipId() const
{
    return window_->Record() != nullptr ? window_->Record()->chipId : 0;
}

QString CMainDlgNormalViewHost::GetChipName() const
{
    return QString::fromStdString(window_->GetChipName(GetChipId()));
}

const REG_DESC_ITEM* CMainDlgNormalViewHost::GetRegisterTable() const
{
    return window_->GetRegisterTable();
}

std::uint32_t* CMainDlgNormalViewHost::GetEditedValues()
{
    return window_->GetEditedValues();
}

// Without a Register View page the record stays as the caller made it.
void CMainDlgNormalViewHost::SaveRegisterViewSettings(CRegisterViewSettings& record)
{
    if (CRegisterViewPage* page = window_->RegisterView())
        page->SaveSettings(record);
}

void CMainDlgNormalViewHost::LoadRegisterViewSettings(const CRegisterViewSettings& record)
{
    if (CRegisterViewPage* page = window_->RegisterView())
        page->LoadSettings(record, false);
}

void CMainDlgNormalViewHost::RefreshRegisterView()
{
    if (CRegisterViewPage* page = window_->RegisterView())
        page->RefreshRows();
}

// The order of the writes matters. The reset comes first because it puts the registers back to
// their defaults and would undo earlier writes. The test's registers come last because they can
// share an address with the block, as the sync bits in MDMCFG2 do, and the later write has to win.
bool CMainDlgNormalViewHost::ResetAndWrite(NormalViewChipWrites writes, std::function<void()> shown)
{
    // The host lives as long as the window, which joins its job before it goes.
    const bool readBack = writes.readBack;
    // readBack is copied beforehand because writes is moved into the lambda within this argument
    // list, and the order in which arguments are evaluated is not fixed.
    return window_->RunRegisterCommand(
        [this, writes = std::move(writes)](CChipAccess& chip) {
            // This and the PATABLE write are virtual calls, so a family's host can replace either
            // step and keep the order.
            ResetOn(chip);
            for (const auto& [address, value] : writes.block)
                chip.WriteRegister(address, value);
            WritePaTableOn(chip, writes.paTable.data());
            for (const auto& [address, value] : writes.test)
                chip.WriteRegister(address, value);
        },
        std::move(shown), readBack);
}

void CMainDlgNormalViewHost::ResetOn(CChipAccess& chip)
{
    chip.Reset();
}

// The array parameter is really a pointer, so the 8 is not checked by the compiler: an override
// and its callers must keep to eight bytes.
void CMainDlgNormalViewHost::WritePaTableOn(CChipAccess& chip, const std::uint8_t paTable[8])
{
    chip.WritePaTable(paTable);
}

bool CMainDlgNormalViewHost::WriteRegister(std::uint32_t address, std::uint32_t value)
{
    return window_->WriteRegister(address, value);
}

bool CMainDlgNormalViewHost::ReadRegister(std::uint32_t address, std::uint32_t& value)
{
    return window_->ReadRegister(address, &value);
}

// Without chip access the strobe is dropped, and the caller gets no sign of it.
void CMainDlgNormalViewHost::Strobe(std::uint8_t command)
{
    if (CChipAccess* chip = window_->GetChipAccess())
        chip->Strobe(command);
}

bool CMainDlgNormalViewHost::HasBoardAccess() const
{
    return window_->GetBoardAccess() != nullptr;
}

void CMainDlgNormalViewHost::SetBoardMode(int mode)
{
    // On the window's job, after a command that has the board.
    window_->SetBoardMode(mode);
}

void CMainDlgNormalViewHost::EnablePacketTxSpeedMenu(bool enable)
{
    window_->EnablePacketTxSpeedMenu(enable);
}

// The page becomes the Qt parent of a panel made here and so deletes it. For another tab number
// the result is nullptr, and the page then puts an empty widget in the tab.
CPluginPanel* CMainDlgNormalViewHost::CreateTestPanel(int tab, QWidget* page)
{
    switch (tab) {
    case 0: return CreateSimpleRxPanel(window_, page);
    case 1: return CreateSimpleTxPanel(window_, page);
    case 2: return new CPacketRxPanel(window_, page);
    case 3: return new CPacketTxPanel(window_, page);
    case 4: return new CPerTestPanel(window_, page);
    default: return nullptr;
    }
}

// A dynamic_cast of nullptr gives nullptr, so the page may ask about whichever panel is active, or
// about none, and gets false for all but a Simple TX panel.
bool CMainDlgNormalViewHost::IsUnmodulated(CPluginPanel* simpleTx) const
{
    auto* tx = dynamic_cast<CSimpleTxPanel*>(simpleTx);
    return tx != nullptr && tx->IsUnmodulated();
}

// Tries the two packet panel types in turn, as both have an FEC box but are asked for it through
// their own class.
QCheckBox* CMainDlgNormalViewHost::FecCheck(CPluginPanel* packetPanel) const
{
    if (auto* rx = dynamic_cast<CPacketRxPanel*>(packetPanel))
        return rx->FecBox();
    if (auto* tx = dynamic_cast<CPacketTxPanel*>(packetPanel))
        return tx->FecBox();
    return nullptr;
}

QComboBox* CMainDlgNormalViewHost::PreambleCountList(CPluginPanel* packetTx) const
{
    auto* tx = dynamic_cast<CPacketTxPanel*>(packetTx);
    return tx != nullptr ? tx->PreambleList() : nullptr;
}
