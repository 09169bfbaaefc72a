#pragma once
// A chip family as the plug-in shell sees it. The shell (main window, status panel, view tabs,
// Notes page, menus, host messages, board adapters) is the same for every family; a family brings
// its register table, its Normal View page (with its test and side panels), its Register View
// command panel and the data of its defaults. A plug-in module hands its family to the shell's
// start functions (pluginentry.h).
#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "framework/controls/dialogs.h"
#include "framework/regdesc/regdesc.h"
#include "platform/fileio.h"
#include "plugins/reference/core/settings/normalviewsettings.h"

class CPluginMainDlg;
class CNormalViewBase;
class CRegisterViewCommandPanel;

class CPluginFamily {
public:
    virtual ~CPluginFamily() = default;

    // The module's base name ("VNTS7302"), shown in the revision history.
    virtual QString ModuleName() const = 0;
    // The register description table (the window patches its own copy for its chip).
    virtual const REG_DESC_ITEM* RegisterTable() const = 0;
    // The chip's register range that "read all" and "write all" cover.
    virtual std::uint32_t FirstRegister() const { return 0x00; }
    virtual std::uint32_t LastRegister() const { return 0x3B; }

    // The family's pages, made when the window builds its view tabs. The Normal View must not be
    // null; a null command panel leaves the Register View's bottom empty.
    virtual CNormalViewBase* CreateNormalView(CPluginMainDlg* mainDlg, QWidget* parent) const = 0;
    virtual CRegisterViewCommandPanel* CreateCommandPanel(CPluginMainDlg* mainDlg, QWidget* parent) const;

    // The Normal View record "Reset configuration" loads for the chip, with the given revision,
    // and the output-power band whose default entry it selects (and whose PATABLE bytes, with
    // ramping, the Register View's command panel starts with).
    virtual CNormalViewSettings DefaultNormalViewSettings(std::uint32_t chipId, int revision) const = 0;
    virtual void DefaultPaTable(std::uint32_t chipId, std::uint8_t table[8]) const = 0;
    // The record "Reset configuration" loads into the test panel of a test tab (TEST_TAB_*).
    virtual vnt::io::Bytes DefaultTestPanelRecord(int testTab) const = 0;
    // The chip revision shown in the Normal View: from the VERSION register value (and, for chips
    // that take it from the hardware version, from that: null when it could not be read), or,
    // with no chip to ask (versionRegister < 0), the family's default for the chip.
    virtual int RevisionFromChip(std::uint32_t chipId, int versionRegister, const std::uint8_t* hwVersion) const = 0;
    // Whether the chip's revision comes from the hardware version (a part behind the probe).
    virtual bool RevisionFromHwVersion(std::uint32_t chipId) const = 0;

    // File menu commands other than Reset configuration and Close: open and save configuration,
    // load and save state, export and import registers, export code (ID_FILE_*).
    virtual void OnFileCommand(CPluginMainDlg& mainDlg, int commandId) const;

    // Help > "Revision History".
    virtual QString RevisionChips() const = 0;
    virtual std::vector<RevisionBlock> RevisionHistory() const = 0;
};
