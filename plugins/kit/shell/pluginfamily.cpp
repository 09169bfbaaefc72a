/*
 * Supplies the kit's default rules for a family that overrides nothing: optional pages are null,
 * and exchanges and family records are empty. The chip's name, the titles and the board access
 * come from the declaration and the device record. AttachDevice and DeviceIdText both test the
 * record's USB board before its probe board, so the status text names the board the access objects
 * work on; keep the two orders alike.
 */
#include "plugins/kit/shell/pluginfamily.h"

#include <cstdio>
#include <cstring>

#include "boards/koraleb.h"
#include "boards/probe/toraleb.h"
#include "devmgr/devicerecord.h"
#include "plugins/kit/shell/hostaccess.h"

void CPluginFamily::PatchRegisterTable(REG_DESC_ITEM*, std::uint32_t) const {}

std::uint32_t CPluginFamily::ChipId(const vnt_dlg_data_t& record) const
{
    const std::uint32_t declared = Declaration().chipId;
    return declared != 0 ? declared : record.chipId;
}

std::string CPluginFamily::ChipName(const vnt_dlg_data_t& record) const
{
    char text[16];
    // The mask keeps the name to four digits: an id of 0x17302 gives "QX7302".
    std::snprintf(text, sizeof text, "QX%04X", ChipId(record) & 0xFFFFu);
    return text;
}

void CPluginFamily::AttachDevice(CPluginMainDlg&, vnt_dlg_data_t& record, std::unique_ptr<CChipAccess>& chip,
                                 std::unique_ptr<CBoardAccess>& board) const
{
    // With neither board pointer set, both access pointers stay as the caller passed them. The
    // objects made here keep raw pointers and do not own the board, so they must not be used once
    // it is freed.
    if (record.pEb) {
        board = std::make_unique<CUsbBoardAccess>(record.pEb);
        chip = std::make_unique<CUsbChipAccess>(record.pEb->GetChip());
        board->SetBoardMode(1);
        char text[64];
        std::snprintf(text, sizeof text, "Vantrel Studio\n    DID %04X", record.ebInfo.deviceId);
        board->SetDisplayText(text);
    } else if (record.pProbeEb) {
        board = std::make_unique<CProbeBoardAccess>(record.pProbeEb);
        chip = std::make_unique<CProbeChipAccess>(record.pProbeEb);
    }
}

CRegisterViewCommandPanel* CPluginFamily::CreateCommandPanel(CPluginMainDlg*, QWidget*) const
{
    return nullptr;
}

CStatusReadouts* CPluginFamily::CreateStatusReadouts(CPluginMainDlg*, QWidget*) const
{
    return nullptr;
}

CPluginPanel* CPluginFamily::CreateViewTab(int, CPluginMainDlg*, QWidget*) const
{
    return nullptr;
}

int CPluginFamily::ChipRevision(CPluginMainDlg&, const ChipVersion& read) const
{
    // Unread is negative, so a VERSION value of 0 counts as read; both cases give revision 0. The
    // hardware version byte plays no part in this rule.
    return read.version >= 0 ? static_cast<int>(read.version) : 0;
}

int CPluginFamily::LostRevision(std::uint32_t) const
{
    return -1;
}

QString CPluginFamily::DeviceTitle(const vnt_dlg_data_t& record) const
{
    return QString::asprintf("0x%04X", record.deviceNumber);
}

QString CPluginFamily::DeviceIdText(const vnt_dlg_data_t& record) const
{
    if (record.pEb)
        return QString::asprintf("Device ID: 0x%04X", record.ebInfo.deviceId);
    if (record.pProbeEb) {
        // The length is bounded by the array, so a port name that fills it without a terminating
        // zero is not read past its end.
        const char* port = record.probeInfo.portName;
        return QStringLiteral("COM Port: ") +
               QString::fromLatin1(port, static_cast<qsizetype>(strnlen(port, sizeof record.probeInfo.portName)));
    }
    return QString();
}

BoardExchange CPluginFamily::ApplyEm(CPluginMainDlg&, std::uint32_t) const
{
    return {};
}

void CPluginFamily::OnWindowOpened(CPluginMainDlg&) const {}

vnt::io::Bytes CPluginFamily::SaveFamilyRecord(CPluginMainDlg&, int) const
{
    return {};
}

void CPluginFamily::LoadFamilyRecord(CPluginMainDlg&, int, const vnt::io::Bytes&) const {}

void CPluginFamily::ExportCode(CPluginMainDlg&) const {}
