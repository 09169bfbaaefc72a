#pragma once
// What the pages of a plug-in window (status panel, view tabs, Notes page, test and side panels,
// readouts, window jobs, chip sequences) may ask of the window: its record and family, its board
// and chip access, its register values and register access, its UI state and the parts the pages
// talk to. The window (CPluginMainDlg) implements it; pages hold this interface and include
// nothing of the window itself, so the window stands above its pages.
#include <cstdint>
#include <functional>
#include <string>

#include "framework/registers/registerviewpage.h"
#include "plugins/kit/shell/hostaccess.h"

struct vnt_dlg_data_t;
class CPluginFamily;
class CPluginMainDlg;
class CChipStatusPanel;
class CKitNormalView;
class CWindowJob;
class QObject;
class QWidget;

class IPluginWindow : public IRegisterViewHost {
public:
    // The window's widget: parent of the pages' dialogs, disabled while a job runs.
    virtual QWidget* Widget() = 0;
    virtual vnt_dlg_data_t* Record() const = 0;
    virtual const CPluginFamily& Family() const = 0;
    // Null in a calculation window.
    virtual CChipAccess* GetChipAccess() const = 0;
    virtual CBoardAccess* GetBoardAccess() const = 0;

    // --- registers, by address; value index = address - RegisterBase() ---
    virtual std::uint32_t RegisterBase() const = 0;
    virtual void ResetChip() = 0;
    virtual bool WriteRegister(std::uint32_t address, std::uint32_t value) = 0;
    virtual bool ReadRegister(std::uint32_t address, std::uint32_t* value) = 0;
    // Every register of the declared ranges, read into the read values or written from the
    // edited ones.
    virtual bool ReadAllRegisters() = 0;
    virtual bool WriteAllRegisters() = 0;
    // A user's command on the chip: the exchange and, when readBack, a read of every register, on
    // the window job; shown runs once the values are shown. False (a beep) when nothing started.
    virtual bool RunRegisterCommand(std::function<void(CChipAccess&)> exchange, std::function<void()> shown = {},
                                    bool readBack = true) = 0;
    // Runs `then` on the window's thread: at once when no job runs and the board may be used; else
    // queued, to run after the running job's end (its `done` first) or join, or, asked while the board
    // is not to be used, once the host says it may be used again. Queued ones run in the order asked,
    // those after one that started a job following that job. Dropped when `context` is gone or the
    // window has closed. A queued `then` may find the board still not to be used: it checks for
    // itself whether it can start what it waited for.
    virtual void AfterJob(QObject* context, std::function<void()> then) = 0;
    // A test's stop on the chip: `exchange` on the window job once any command that has it now has
    // ended, then `ended(true)`; `ended(false)` at once when it cannot start (no chip, the board not
    // to be used), so Stop always ends the test.
    virtual void RunTestStop(std::function<void(CChipAccess&)> exchange, std::function<void(bool sent)> ended) = 0;
    // "Write all registers" without its question (the family's prologue first), on the window job;
    // shown runs once what was read back is shown. False when nothing started.
    virtual bool StartWriteAll(std::function<void()> shown = {}) = 0;
    // The family's name for a chip id.
    virtual std::string GetChipName(std::uint32_t chipId) const = 0;

    // --- the whole window's state and settings ---
    virtual void SetUIState(int state) = 0;
    virtual int GetUIState() const = 0;
    virtual void SetPollingInterval(std::uint32_t ms) = 0;
    virtual std::uint32_t GetPacketTxSpeed() const = 0;
    virtual void EnablePacketTxSpeedMenu(bool enable) = 0;

    // --- the parts the pages talk to (null before they are made) ---
    virtual CChipStatusPanel* StatusPanel() const = 0;
    virtual CKitNormalView* NormalView() const = 0;
    virtual CRegisterViewPage* RegisterView() const = 0;
    // The view tab shown (VIEW_TAB_*), negative before the tabs are made.
    virtual int CurrentViewTab() const = 0;
    // The window's chip sequence off the GUI thread.
    virtual CWindowJob* Job() const = 0;

    // The whole window, for a family's own pages that work on more than the above.
    virtual CPluginMainDlg* Dialog() = 0;
};
