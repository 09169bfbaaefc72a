#pragma once
// A chip family as the plug-in kit sees it. The kit (main window, status panel, view tabs, Notes
// page, menus, toolbar, host messages, board and chip access, Register View wiring, file commands,
// code-export feed, test jobs) is the same for every family and never asks which family it runs:
// a family declares what differs, as data where it can (FamilyDeclaration) and through the few
// virtual functions of CPluginFamily where it must be code, and brings its register table, its
// Normal View page (with its test and side panels), its status readouts and its Register View
// command panel. A plug-in module hands its family to the kit's start functions (pluginentry.h).
#include <QString>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/controls/dialogs.h"
#include "framework/regdesc/regdesc.h"
#include "platform/fileio.h"
#include "plugins/kit/sequence/chipsequence.h"
#include "plugins/kit/shell/hostaccess.h"

struct vnt_dlg_data_t;
struct CRegisterViewSettings;
class CPluginMainDlg;
class CPluginPanel;
class CKitNormalView;
class CRegisterViewCommandPanel;
class CStatusReadouts;
class CChipAccess;
class CBoardAccess;

// How a register line of the register text file shows its address and value.
enum class RegisterTextForm {
    Addr8Value8,  // ":%02X:%02X"
    Addr16Value8, // ":%04X:%02X"
    Addr8Value16, // ":%02X:%04X"
};

// The parts of a window whose records the configuration file holds.
enum class ConfigPart {
    Main,         // the window's own record (packet speed, polling interval)
    NormalView,   // the Normal View page
    TestPanel,    // the test panel of test tab `index`
    RegisterView, // the Register View page with its command panel's part
    Notes,        // the Notes page
    ViewTab,      // the page of extra view tab `index` (a Memory View)
    Family,       // a record only the family knows (CPluginFamily::SaveFamilyRecord)
};

struct ConfigRecord {
    ConfigPart part;
    int index = 0;
    std::size_t size = 0;
};

// One item of a Settings submenu: its caption and the value it selects.
struct MenuChoice {
    std::uint32_t value;
    QString text;
};

// An extra page of the view tabs, after "Register View" and before "Notes".
struct ViewTabDecl {
    QString title;
    QString tip; // help tip over its tab, CR LF line ends allowed
};

struct FamilyDeclaration {
    // --- chip ---
    // The family's one chip, for families whose device records do not name it (the EZ-USB board
    // page's records carry the plug-in's kind, 0, as their chip id); 0: the record names the chip.
    std::uint32_t chipId = 0;

    // --- registers ---
    // Value index i of the window's register values (read, edited, Register View, tree, state
    // file) is the register at address registerBase + i.
    std::uint32_t registerBase = 0x00;
    // The register range "read all", "write all" and the state file cover, as addresses.
    std::uint32_t firstRegister = 0x00;
    std::uint32_t lastRegister = 0x3B;
    // Writes "write all registers" makes first (a clock set-up, with its pauses); none by default.
    std::vector<ChipStep> writeAllPrologue;
    // A second range read and written with the first (none when lastExtra < firstExtra).
    std::uint32_t firstExtra = 1;
    std::uint32_t lastExtra = 0;
    // Register addresses take 16 bits (lookups, last-command text, register text).
    bool wideAddresses = false;
    // Values the window keeps (read and edited), by value index.
    std::size_t valueCount = 256;
    // The Register View record: values it keeps (at most 256) and its size in the file.
    std::size_t registerViewValues = 64;
    std::size_t registerViewRecordSize = 1388;
    // The VERSION register's address; negative: the family has none (the revision comes from the
    // family's default rule).
    std::int64_t versionRegister = -1;

    // --- window ---
    int splitterStart = 250;
    // The Register View's command area along its bottom, in pixels.
    int commandAreaHeight = 180;
    std::vector<ViewTabDecl> extraViewTabs;

    // --- Settings menu ---
    QString packetSpeedTitle = QStringLiteral("Packet TX speed");
    std::vector<MenuChoice> packetSpeeds;
    // The packet speed the window starts with, before any record is loaded, and the item ticked
    // then (negative: the item of that speed).
    std::uint32_t startPacketSpeed = 100;
    int packetSpeedTickedAtStart = -1;
    // Whether the packet speed submenu is usable from the start (else a page enables it).
    bool packetSpeedMenuEnabled = true;
    // The SPI submenu: its title and its (at most two) items, the first ticked at start; the
    // family's ApplySpiChoice acts on a choice. The kit's items set the board's SPI speed.
    bool spiSpeedMenu = true;
    QString spiMenuTitle = QStringLiteral("SPI speed");
    std::vector<MenuChoice> spiChoices = {{0, QStringLiteral("Fast speed")}, {0x100, QStringLiteral("Slow speed")}};
    // Whether opening the window applies the first SPI item to the board (else it only ticks it).
    bool applySpiAtStart = false;
    // Every full register read first applies the second SPI item (a slow speed the whole read
    // is safe at) and ticks it; a faster choice lasts until the next full read.
    bool fullReadUsesSecondSpiChoice = false;
    bool selectEmMenu = true;
    // Whether "Select EM" is usable from the start.
    bool selectEmEnabled = true;

    // --- board and window rules ---
    // The board is reached by the record's board number, without a board object: the access
    // objects hold nothing the host may free, so a loss keeps them, and the host sends no
    // re-attach.
    bool boardByNumber = false;
    // Closing is refused (a beep) while a test runs; otherwise the tests are stopped and joined.
    bool closeWaitsForTests = true;

    // --- files ---
    // The configuration file's records in file order, and the order they are applied in on
    // opening (indexes into configRecords; empty: file order).
    std::vector<ConfigRecord> configRecords;
    std::vector<int> configApplyOrder;
    // The state file: wordCount words of wordBytes bytes each (2 or 4), little-endian.
    std::size_t stateWords = 64;
    int stateWordBytes = 4;
    // A state file shorter than its layout is refused (the read-access text, nothing written);
    // otherwise the words it lacks read as zero.
    bool stateFileWhole = false;
    RegisterTextForm registerText = RegisterTextForm::Addr8Value8;
    // Tabs between a register text line's value and its name; 0: the form's own (one before a
    // 16-bit value, else two).
    int registerTextTabs = 0;
    // The extensions of configuration and state files in the file dialogs: "%x" stands for the
    // window's chip id in lower-case hex ("vnts6583"), "%s" for its chip name ("vntsQX7302").
    QString configSuffix = QStringLiteral("vnts%x");
    QString stateSuffix = QStringLiteral("stat%x");
    // What the save dialog's state filter calls the files ("Vantrel® Studio <kind> for ..."); the
    // load dialog's says "setup files".
    QString stateSaveFilterKind = QStringLiteral("setup files");
};

class CPluginFamily {
public:
    virtual ~CPluginFamily() = default;

    virtual const FamilyDeclaration& Declaration() const = 0;

    // The module's base name ("VNTS7302"), shown in the revision history.
    virtual QString ModuleName() const = 0;
    // The register description table; the window keeps its own copy and patches that for its
    // chip variant.
    virtual const REG_DESC_ITEM* RegisterTable() const = 0;
    virtual void PatchRegisterTable(REG_DESC_ITEM* table, std::uint32_t chipId) const;
    // The chip a window shows (its title, menus, file dialogs and About): the declaration's chip
    // when it has one, else the record's chip id.
    std::uint32_t ChipId(const vnt_dlg_data_t& record) const;
    // The chip's name in titles, menus and file dialogs: "QX%04X" of ChipId unless the family
    // names its chips otherwise.
    virtual std::string ChipName(const vnt_dlg_data_t& record) const;

    // --- board ---
    // The access objects for the record's board; both null in a calculation window. The kit's
    // rule takes a USB board (board mode 1, the display text) or a part behind the debug probe.
    // A question or message on the way belongs to `window` (it blocks that window only).
    virtual void AttachDevice(CPluginMainDlg& window, vnt_dlg_data_t& record, std::unique_ptr<CChipAccess>& chip,
                              std::unique_ptr<CBoardAccess>& board) const;
    // Whether the window's board is usable (the UI-state rule forces state 0 when it is not): the
    // kit's rule asks the board access for a nonzero board type.
    virtual bool DeviceUsable(const CPluginMainDlg& window) const;

    // --- pages ---
    // Made when the window builds its view tabs. The Normal View must not be null; a null
    // command panel leaves the Register View's bottom empty; null readouts leave the status
    // panel with its tree and help box only.
    virtual CKitNormalView* CreateNormalView(CPluginMainDlg* window, QWidget* parent) const = 0;
    virtual CRegisterViewCommandPanel* CreateCommandPanel(CPluginMainDlg* window, QWidget* parent) const;
    virtual CStatusReadouts* CreateStatusReadouts(CPluginMainDlg* window, QWidget* parent) const;
    // The page of extra view tab `index` (FamilyDeclaration::extraViewTabs).
    virtual CPluginPanel* CreateViewTab(int index, CPluginMainDlg* window, QWidget* parent) const;

    // --- defaults and revision ---
    // "Reset configuration": the Normal View and test panel records for the chip, and the family's
    // part of the Register View record (whose edited values already hold the reset values).
    virtual void LoadDefaults(CPluginMainDlg& window, CRegisterViewSettings& registerView) const = 0;
    // The board part of the title ("0x%04X" of the record's device number) and the status bar's
    // device text ("Device ID: 0x%04X" of a USB board's id, "COM Port: ..." behind the probe).
    virtual QString DeviceTitle(const vnt_dlg_data_t& record) const;
    virtual QString DeviceIdText(const vnt_dlg_data_t& record) const;
    // Settings > SPI: a choice's value (the kit's: the board's SPI speed); Settings > Select EM.
    // Each does its part on the window at once and returns its board exchange (empty: none), which
    // the window runs on its job: it must reach no widget.
    virtual BoardExchange ApplySpiChoice(CPluginMainDlg& window, std::uint32_t value) const;
    virtual BoardExchange ApplyEm(CPluginMainDlg& window, std::uint32_t em) const;

    // The chip revision the Normal View shows, from what was read from the chip (the VERSION
    // register's value and the hardware version of a part behind the probe, each negative when it
    // could not be read or the family has none).
    virtual int ChipRevision(CPluginMainDlg& window, const ChipVersion& read) const;
    // The revision after the board was lost; negative: the Normal View keeps its revision.
    virtual int LostRevision(std::uint32_t chipId) const;
    // Last step of opening the window (menus a chip lacks, a board kind's polling).
    virtual void OnWindowOpened(CPluginMainDlg& window) const;

    // --- records only the family knows (ConfigPart::Family) ---
    virtual vnt::io::Bytes SaveFamilyRecord(CPluginMainDlg& window, int index) const;
    virtual void LoadFamilyRecord(CPluginMainDlg& window, int index, const vnt::io::Bytes& record) const;

    // --- commands ---
    // File menu commands other than Reset configuration and Close (ID_FILE_*): the kit's file
    // commands unless the family changes them.
    virtual void OnFileCommand(CPluginMainDlg& window, int commandId) const;
    // "Export <chip> code...": the family gathers its registers and hands them to the kit's feed.
    virtual void ExportCode(CPluginMainDlg& window) const;

    // Help > "Revision History".
    virtual QString RevisionChips() const = 0;
    virtual std::vector<RevisionBlock> RevisionHistory() const = 0;
};
