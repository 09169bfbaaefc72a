#pragma once
// The plug-in window, the same for every chip family: one per started device. It holds the device
// record it was started with, its family (pluginfamily.h), the two host-access objects through
// which every chip and board operation goes, the register values last read from the chip and those
// edited in the Register View, by value index (address - the family's register base). It answers
// the host's messages, keeps the whole window in one UI state (panelprotocol.h), loads the default
// configuration and decides when the window may close. Left the status panel, right the view tabs,
// between them a splitter; toolbar on top, status bar at the bottom.
#include <QDialog>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/regdesc/regdesc.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/panelprotocol.h"
#include "plugins/kit/shell/pluginwindow.h"

struct vnt_dlg_data_t;
class CPluginFamily;
class CChipStatusPanel;
class CViewTabDlg;
class CWindowJob;
class CKitNormalView;
class CToolBarCtrlEx;
class CToolTipCtrlEx;
class CSplitterBar;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
namespace vnt::ui {
class Timer;
}

// Menu and toolbar command ids.
enum : int {
    ID_FILE_RESET_CONFIG = 32770,
    ID_FILE_OPEN_CONFIG = 32771,
    ID_FILE_SAVE_CONFIG = 32772,
    ID_HELP_ABOUT = 32773,
    ID_READ_REGISTERS = 32774,
    ID_POLL_NEVER = 32775,
    ID_POLL_100MS = 32776,
    ID_POLL_500MS = 32777,
    ID_POLL_1S = 32778,
    ID_POLL_5S = 32779,
    ID_POLL_10S = 32780,
    ID_HELP_CONTACT = 32781,
    ID_PACKET_SPEED_0 = 32782, // .. the family's packet speed items (at most 4)
    ID_TXSPEED_NORMAL = ID_PACKET_SPEED_0,
    ID_TXSPEED_RECEIVER = ID_PACKET_SPEED_0 + 1,
    ID_FILE_SAVE_STATE = 32786,
    ID_FILE_LOAD_STATE = 32787,
    ID_EM_0 = 32788, // .. ID_EM_0 + 7
    ID_SPI_FAST = 32797,
    ID_SPI_SLOW = 32799,
    ID_HELP_REVISIONS = 32800,
    ID_FILE_EXPORT_REGISTERS = 32801,
    ID_FILE_IMPORT_REGISTERS = 32802,
    ID_ACCEL_F3 = 32803,
    ID_ACCEL_F4 = 32804,
    ID_ACCEL_F2 = 32805,
    ID_FILE_EXPORT_CODE = 32806,
    ID_WRITE_ALL_REGISTERS = 32807,
    ID_FILE_CLOSE = 57602,
};

// Positions in the Settings menu of a family that has every submenu.
enum : int {
    SETTINGS_POS_POLLING = 0,
    SETTINGS_POS_PACKET_TX_SPEED = 1,
    SETTINGS_POS_SPI_SPEED = 2,
    SETTINGS_POS_SELECT_EM = 3,
};

class CPluginMainDlg : public QDialog, public IPluginWindow {
    Q_OBJECT
public:
    static constexpr int kRegisterValueCount = 256;
    static constexpr int kStatusTimerMs = 100;

    // Attaches the record's board; the window is built and the host told it has opened. The
    // window deletes itself when it has closed.
    CPluginMainDlg(vnt_dlg_data_t* record, const CPluginFamily& family, QWidget* parent = nullptr);
    ~CPluginMainDlg() override;

    // --- register access for the panels; every call goes through chipAccess ---
    void ResetChip() override;
    // TRUE in every case; nothing is written without a chip.
    bool WriteRegister(std::uint32_t address, std::uint32_t value) override;
    bool ReadRegister(std::uint32_t address, std::uint32_t* value) override;
    bool ReadAllRegisters() override;
    bool RefreshRegisters() override;
    bool WriteRegisterAndRefresh(std::uint32_t address, std::uint32_t value) override;
    bool WriteAllRegisters() override;
    // A user's command on the chip: `exchange` (may be empty) and then, when `readBack`, a read of
    // every register run on the window job, off the GUI thread, so a board that does not answer
    // holds no other window; the values are shown, then `shown` runs, when the job is back. False
    // (a beep) when nothing was started: no chip, or a job still runs.
    bool RunRegisterCommand(std::function<void(CChipAccess&)> exchange, std::function<void()> shown = {},
                            bool readBack = true) override;
    // A full read on a test's worker (the stop steps of a run): the family's registers into
    // `values` by value index, touching no widget; false when it has none. ShowRegistersRead then
    // takes them over on the window's thread and shows them, as a refresh does.
    bool ReadRegistersOn(CChipAccess& chip, std::array<std::uint32_t, kRegisterValueCount>& values) const;
    void ShowRegistersRead(const std::array<std::uint32_t, kRegisterValueCount>& values);
    // "Write all registers" without its question: the family's prologue, then the write of the
    // Register View's values and their read-back, each on the window job; shown runs once the
    // values are shown. False when nothing was started.
    bool StartWriteAll(std::function<void()> shown = {}) override;
    void AfterJob(QObject* context, std::function<void()> then) override;
    void RunTestStop(std::function<void(CChipAccess&)> exchange, std::function<void(bool sent)> ended) override;
    // A menu's board exchange (a family's BoardExchange) on the window job; nothing without a board.
    bool RunBoardExchange(BoardExchange exchange);

    // New host-access objects for the record's board by the family's attach rule (none in a
    // calculation window).
    void AttachDevice(vnt_dlg_data_t* record);
    // The whole window's UI state (UI_STATE_*); a window without a usable board (the family's
    // rule) is put in 0.
    void SetUIState(int state) override;
    int GetUIState() const override { return uiState_; }
    // The family's name for the record's chip ("QX%04X" unless it names it otherwise).
    std::string GetChipName(std::uint32_t chipId) const override;
    // The default configuration; panelOnly applies only the command panel part of the Register
    // View record. The revision rule takes `read` when given, else reads the chip.
    void LoadDefaults(bool panelOnly, const ChipVersion* read = nullptr);
    // The window's own 8-byte configuration record: packet speed, polling interval.
    static constexpr std::size_t kSettingsSize = 8;
    vnt::io::Bytes SaveSettings() const;
    bool LoadSettings(const std::uint8_t* record, std::size_t size);

    // --- menu settings ---
    void SetPollingInterval(std::uint32_t ms) override;
    void SetPacketTxSpeed(std::uint32_t mode);
    std::uint32_t GetPacketTxSpeed() const override { return packetTxSpeed; }
    // Ticks module n and returns the family's exchange for it.
    BoardExchange SelectEm(std::uint32_t n);
    void EnablePacketTxSpeedMenu(bool enable) override;
    // Runs a menu, toolbar or accelerator command. The file commands (configuration, state,
    // register text, code export) go through the family (CPluginFamily::OnFileCommand).
    void OnCommand(int commandId);

    // --- the parts of the window ---
    QWidget* Widget() override { return this; }
    CPluginMainDlg* Dialog() override { return this; }
    vnt_dlg_data_t* Record() const override { return record; }
    const CPluginFamily& Family() const override { return family_; }
    CChipStatusPanel* StatusPanel() const override { return statusPanel; }
    CViewTabDlg* ViewTabs() const { return viewTabs; }
    int CurrentViewTab() const override;
    CKitNormalView* NormalView() const override;
    CRegisterViewPage* RegisterView() const override;
    CChipAccess* GetChipAccess() const override { return chipAccess.get(); }
    CBoardAccess* GetBoardAccess() const override { return boardAccess.get(); }
    // The window's chip sequence off the GUI thread (joined with the panels' workers).
    CWindowJob* Job() const override { return job_; }
    REG_DESC_ITEM* RegisterTableCopy() { return registerTable_.data(); }
    QAction* Action(int commandId) const;
    QMenu* SettingsMenu() const { return settingsMenu_; }
    QMenuBar* MenuBar() const { return menuBar_; }
    CToolBarCtrlEx* ToolBar() const { return toolbar; }
    QStatusBar* StatusBar() const { return statusBar; }
    QLabel* StatusPane(int pane) const;
    CSplitterBar* Splitter() const { return splitter; }
    CToolTipCtrlEx* ToolTip() const { return tooltip; }
    vnt::ui::Timer* StatusBarTimer() const { return statusTimer_.get(); }
    std::uint32_t GetPollingInterval() const { return pollingInterval; }
    std::uint32_t GetEmNumber() const { return emNumber; }
    // Value index of a register address, and the address of a value index.
    std::uint32_t RegisterBase() const override;
    // The chip revision by the family's rule from the VERSION register (while LoadDefaults runs with
    // what a job read, from that).
    int ReadChipRevision();
    // What the revision rule reads; touches no widget, so a window job's worker runs it.
    ChipVersion ReadChipVersion(CChipAccess& chip) const;
    // The Normal View shows the revision.
    void ApplyRevision(int revision);
    // Reads what the revision rule reads on the window job, then runs `then` with it on the window's
    // thread (at once with nothing read without a chip). Asked while a job runs, the read follows
    // that job.
    bool ReadVersionOnJob(std::function<void(const ChipVersion&)> then);

    // --- IRegisterViewHost ---
    const REG_DESC_ITEM* GetRegisterTable() const override { return registerTable_.data(); }
    std::uint32_t GetRegisterBase() const override { return RegisterBase(); }
    void ShapeRecord(CRegisterViewSettings& record) const override;
    int GetCommandAreaHeight() const override;
    std::uint32_t* GetEditedValues() override { return editedValues.data(); }
    const std::uint32_t* GetReadValues() const override { return readValues.data(); }
    void SetLastCommand(const std::string& text) override { lastCommand = text; }
    void WriteFromView(std::uint32_t address, std::uint32_t value, const std::string& lastCommandText) override;
    bool HasBoardAccess() const override { return boardAccess != nullptr; }
    void SetBoardMode(int mode) override;
    CRegisterViewCommandPanel* CreateCommandPanel(QWidget* page) override;

    // The values the panels read and write directly.
    std::array<std::uint32_t, kRegisterValueCount> readValues{};
    std::array<std::uint32_t, kRegisterValueCount> editedValues{};
    std::string lastCommand;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    // Esc and the dialog's own reject never close the window.
    void reject() override {}

private:
    void OnInitDialog();
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    void LayoutWindow();
    void LayoutStatusPanes();
    void OnStatusTimer();
    void OnSplitterMoved(int delta);
    void OnMouseMove(QPoint globalPos);
    void SetTitle(const QString& prefix);
    // Ticks SPI item `index` (0 or 1).
    void SetSpiSpeedMenu(int index);
    void ResetConfiguration();
    void WriteAllRegistersCommand();
    bool WriteAllAfterPrologue(std::function<void()> shown);
    // Runs what waited for the window job (AfterJob): at the job's end or after its join, and when
    // the host says the board may be used again.
    void RunAfterJob();
    // What "write all" writes: the Register View's edited values, by value index.
    std::array<std::uint32_t, kRegisterValueCount> RegisterViewValues();
    // Ticks the SPI speed a full read asks for (a family's rule) and returns its exchange.
    BoardExchange PrepareFullRead();
    // Shows readValues in the Register View and the status panel.
    void ShowReadValues();
    // The host's word whether the board may be used; while not, the window job starts nothing.
    void SetDeviceUsable(bool usable);
    // "Stop using the board now", returning at once: nothing new starts on the board, the window
    // job and the poll are told to stop, and the panels' workers are stopped once those have ended.
    void LetGoOfBoard();
    void FinishLettingGo();
    // Joins the window job and the poll and stops the panels' tests, waiting for their workers.
    void StopPanelWorkers();
    // Tears the window down unless a test runs (force: whatever runs); false when refused or put
    // off until workers have ended.
    bool CloseRule(bool force);
    // True when a test panel's worker or the window job has not ended yet: the close is then put
    // off, the window disabled, until each has signalled its end.
    bool PutOffCloseForWorkers();
    void RetryPutOffClose();

    vnt_dlg_data_t* record;
    const CPluginFamily& family_;
    vnt::RegisterTable registerTable_;
    CChipStatusPanel* statusPanel = nullptr;
    CViewTabDlg* viewTabs = nullptr;
    CWindowJob* job_ = nullptr;
    std::unique_ptr<CChipAccess> chipAccess;
    std::unique_ptr<CBoardAccess> boardAccess;
    std::uint32_t packetTxSpeed = 0;
    std::uint32_t pollingInterval = 0;
    std::uint32_t emNumber = 0;
    int uiState_ = UI_STATE_NO_DEVICE;
    const ChipVersion* versionRead_ = nullptr;
    // What waits for the window job's end or for the board (AfterJob), each dropped with its asker.
    struct AfterJobStep {
        QPointer<QObject> context;
        std::function<void()> then;
    };
    std::vector<AfterJobStep> afterJob_;
    // Told to stop using the board while the job or the poll had not ended yet.
    bool letGoPending_ = false;
    // Cleared while the host has said the board is gone or not to be used.
    bool deviceUsable_ = true;
    bool closed_ = false;
    // A close request waits for workers to end.
    bool closePending_ = false;

    QMenuBar* menuBar_ = nullptr;
    QMenu* settingsMenu_ = nullptr;
    std::map<int, QAction*> actions_;
    CToolBarCtrlEx* toolbar = nullptr;
    std::map<int, QAction*> toolbarButtons_;
    QStatusBar* statusBar = nullptr;
    std::array<QLabel*, 3> panes_{};
    CSplitterBar* splitter = nullptr;
    CToolTipCtrlEx* tooltip = nullptr;
    std::unique_ptr<vnt::ui::Timer> statusTimer_;
    QPointer<QWidget> lastUnderCursor_;
};
