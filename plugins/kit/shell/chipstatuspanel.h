#pragma once
// The window's left pane: every register and bit field of the chip in a tree with the values last
// read, a help box for the selected item, and between them the family's live readouts, polled from
// the chip on a timer while the window is idle or runs a simple test.
//
// A poll reads the chip on the window's poll worker (one thread for the window's life), never on the window's thread
// (which every window shares): the readouts gather what the reads depend on from their widgets, the worker reads
// through the window's access objects (which take turns with the other workers on the board's lock), and what it read
// is shown on the window's thread. One poll at a time: a tick while a poll runs is skipped. A paused poll (the window
// job, a packet test, a board that must no longer be used, the close) reads nothing more and shows nothing; the window
// lets go of its board only once it has ended.
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "plugins/kit/jobs/pollworker.h"

class CChipAccess;
class CPluginMainDlg;
class IPluginWindow;
class CRegisterTree;
class CColorMultiLineEdit;
class QFrame;
class QLabel;
namespace vnt::ui {
class Timer;
}

// What one status poll's reads have on the poll worker: the window's chip access as it was when
// the poll started, and whether the poll has been called off.
class StatusPollReader {
public:
    StatusPollReader(CChipAccess* chip, const vnt::kit::PollWorker::Context& context) : chip_(chip), context_(context)
    {
    }

    // The register's value; false (value left as it is) without a chip or once the poll is called
    // off. Each read holds the board's lock.
    bool ReadRegister(std::uint32_t address, std::uint32_t* value) const;
    // A family's own board calls for the poll, run with the board's lock held so that they never
    // come between the steps of another exchange; false (nothing run) without a chip or once the
    // poll is called off, else what `exchange` returns.
    bool Exchange(const std::function<bool()>& exchange) const;
    // The poll has been called off: it reads no more, and what it read is not shown.
    bool Stopping() const { return context_.Stopping(); }

private:
    CChipAccess* chip_;
    const vnt::kit::PollWorker::Context& context_;
};

// A family's readouts (frequency offset, RSSI, radio state, lock and the like): a band of the
// status panel above the help box, filled by every poll.
class CStatusReadouts : public QWidget {
    Q_OBJECT
public:
    // Shows what a poll read; runs on the window's thread.
    using Show = std::function<void()>;
    // A poll's board side; runs on the poll worker and touches no widget.
    using ChipRead = std::function<Show(const StatusPollReader& chip)>;

    CStatusReadouts(IPluginWindow* window, QWidget* parent);

    // The band's height in pixels.
    virtual int AreaHeight() const = 0;
    // On the window's thread, when a poll starts: takes from the widgets and the window what the
    // reads and texts depend on, and returns the reads.
    virtual ChipRead StartPoll() = 0;
    // Enables the readouts for a UI state.
    virtual void EnableControls(int uiState) = 0;
    // 1 simple RX running, 2 simple TX running, 0 otherwise.
    virtual void SetTestMode(int mode) { (void)mode; }
    // Whether a new polling interval starts the timer now (the readouts are live).
    virtual bool PollingAllowed() const = 0;
    // With polling "Never": whether every register refresh reads the readouts (else they keep
    // their last values).
    virtual bool FollowRefreshesWhenNotPolling() const { return true; }

    IPluginWindow* PluginWindow() const { return pluginWindow_; }
    // The whole window, for a family's readouts that work on more than IPluginWindow gives.
    CPluginMainDlg* Window() const { return window_; }

private:
    IPluginWindow* pluginWindow_;
    CPluginMainDlg* window_;
};

class CChipStatusPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPollTimerId = 6001;
    static constexpr int kHelpHeight = 100;

    // makeReadouts: the family's readouts band, made with the panel as parent (null: none).
    CChipStatusPanel(IPluginWindow* window, QWidget* parent,
                     const std::function<CStatusReadouts*(QWidget* parent)>& makeReadouts);
    ~CChipStatusPanel() override;

    // Fills the tree and reads all registers once; polling stays off until EnableControls.
    void OnInitDialog();
    // values: the window's read values, by value index. With polling off the readouts are read at
    // once too, unless they keep their last values then.
    void UpdateFromShadow(const std::uint32_t* values);
    void SetPollInterval(std::uint32_t ms);
    void SetPollTimer(std::uint32_t ms);
    void EnableControls(int uiState);
    // 1 simple RX running, 2 simple TX running, 0 otherwise.
    void SetTestMode(int mode);
    // Starts a poll unless one is running.
    void ReadStatusValues();
    // A poll's worker has not ended yet.
    bool PollRunning() const { return poll_.IsRunning(); }
    // Calls the running poll off: it reads no more and shows nothing. Returns at once.
    void StopPoll() { poll_.RequestStop(); }
    // Calls the running poll off and waits for its worker (at most the read under way).
    void StopAndJoinPoll() { poll_.StopAndJoin(); }
    // A board that does not answer: polling stops, the user is told to restart the board, and the
    // window closes. The board is named by its kind unless the caller names it.
    void ReportBoardNotAnswering(const char* board = nullptr);
    // The board was found not answering: the close asks nothing more of it.
    bool BoardNotAnswering() const { return boardNotAnswering_; }

    std::uint32_t GetPollInterval() const { return pollInterval; }
    vnt::ui::Timer* PollTimer() const { return pollTimer_.get(); }
    int GetTestMode() const { return testMode; }
    CRegisterTree* Tree() const { return tree_; }
    CColorMultiLineEdit* HelpBox() const { return help_; }
    CStatusReadouts* Readouts() const { return readouts_; }

Q_SIGNALS:
    // A poll's worker has ended (not sent for a poll that was joined).
    void PollEnded();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void LayoutPanel();

    IPluginWindow* window_;
    QLabel* title_ = nullptr;
    QFrame* separator_ = nullptr;
    CColorMultiLineEdit* help_ = nullptr;
    CRegisterTree* tree_ = nullptr;
    CStatusReadouts* readouts_ = nullptr;
    std::unique_ptr<vnt::ui::Timer> pollTimer_;
    std::uint32_t pollInterval = 100;
    bool pollActive_ = false;
    int testMode = 0;
    bool boardNotAnswering_ = false;
    // Last member: its worker is joined before the rest of the panel goes.
    vnt::kit::PollWorker poll_{this};
};
