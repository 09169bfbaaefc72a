#pragma once
// The window's left pane: every register and bit field of the chip in a tree with the values last
// read, a help box for the selected item, and between them the family's live readouts, polled from
// the chip on a timer while the window is idle or runs a simple test.
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

class CPluginMainDlg;
class IPluginWindow;
class CRegisterTree;
class CColorMultiLineEdit;
class QFrame;
class QLabel;
namespace vnt::ui {
class Timer;
}

// A family's readouts (frequency offset, RSSI, radio state, lock and the like): a band of the
// status panel above the help box. Read runs on every poll, on the window's thread.
class CStatusReadouts : public QWidget {
    Q_OBJECT
public:
    CStatusReadouts(IPluginWindow* window, QWidget* parent);

    // The band's height in pixels.
    virtual int AreaHeight() const = 0;
    // Reads the chip's status registers and shows them.
    virtual void Read() = 0;
    // Enables the readouts for a UI state.
    virtual void EnableControls(int uiState) = 0;
    // 1 simple RX running, 2 simple TX running, 0 otherwise.
    virtual void SetTestMode(int mode) { (void)mode; }
    // Whether a new polling interval starts the timer now (the readouts are live).
    virtual bool PollingAllowed() const = 0;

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
    // once too.
    void UpdateFromShadow(const std::uint32_t* values);
    void SetPollInterval(std::uint32_t ms);
    void SetPollTimer(std::uint32_t ms);
    void EnableControls(int uiState);
    // 1 simple RX running, 2 simple TX running, 0 otherwise.
    void SetTestMode(int mode);
    void ReadStatusValues();
    // A board that does not answer: polling stops, the user is told to restart the board, and the
    // window closes.
    void ReportBoardNotAnswering();

    std::uint32_t GetPollInterval() const { return pollInterval; }
    vnt::ui::Timer* PollTimer() const { return pollTimer_.get(); }
    int GetTestMode() const { return testMode; }
    CRegisterTree* Tree() const { return tree_; }
    CColorMultiLineEdit* HelpBox() const { return help_; }
    CStatusReadouts* Readouts() const { return readouts_; }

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
};
