#pragma once
// The Register View page: twelve register bars that scroll together through the writable registers,
// and the command panel along the bottom. Edits go into the main dialog's edited values (indexed by
// address - the host's register base, so 16-bit addresses such as 0xDF00 work); a bar's write asks
// the main dialog to write the register.
#include <QFrame>
#include <QScrollBar>
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

#include "framework/regdesc/regdesc.h"
#include "framework/registers/registerrow.h"
#include "framework/registers/regviewsettings.h"

// The command panel's side of the page: its part of the record and its enabling by UI state.
class CRegisterViewCommandPanel : public QWidget {
public:
    using QWidget::QWidget;
    virtual void SaveSettings(CRegisterViewSettings& record) = 0;
    virtual void LoadSettings(const CRegisterViewSettings& record) = 0;
    virtual void EnableControls(int uiState) = 0;
    // The panel holds the chip where it answers nothing (in reset, without its regulator): status
    // polling stays off meanwhile.
    virtual bool HoldsChip() const { return false; }
};

// What the page needs of the plug-in's main dialog, which owns the register values.
class IRegisterViewHost {
public:
    virtual ~IRegisterViewHost() = default;
    // The window's own copy of its register table.
    virtual const REG_DESC_ITEM* GetRegisterTable() const = 0;
    // Address of value index 0 (0xDF00 for a family whose registers start there).
    virtual std::uint32_t GetRegisterBase() const { return 0; }
    // The Register View record's form: values kept and size (CRegisterViewSettings::SetLayout).
    virtual void ShapeRecord(CRegisterViewSettings& record) const { (void)record; }
    // The command area's height along the page's bottom.
    virtual int GetCommandAreaHeight() const { return 180; }
    // kRegisterValueCount values each, indexed by register address - base.
    virtual std::uint32_t* GetEditedValues() = 0;
    virtual const std::uint32_t* GetReadValues() const = 0;
    virtual bool WriteRegisterAndRefresh(std::uint32_t address, std::uint32_t value) = 0;
    virtual bool RefreshRegisters() = 0;
    virtual void SetLastCommand(const std::string& text) = 0;
    // A field written in the view: the register written and re-read, the last command's text set,
    // every register refreshed. A host whose exchanges may take long runs them off the GUI thread.
    virtual void WriteFromView(std::uint32_t address, std::uint32_t value, const std::string& lastCommandText)
    {
        WriteRegisterAndRefresh(address, value);
        SetLastCommand(lastCommandText);
        RefreshRegisters();
    }
    virtual bool HasBoardAccess() const = 0;
    // The board's mode for the page shown (a host may set it off the GUI thread, later).
    virtual void SetBoardMode(int mode) = 0;
    // The page's command panel, made with the page as parent; none leaves the bottom empty.
    virtual CRegisterViewCommandPanel* CreateCommandPanel(QWidget* page) = 0;
};

class CRegisterViewPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBars = 12;
    static constexpr int kPanelHeight = 180; // the command area unless the host gives another
    static constexpr int kBarPitch = 80;
    static constexpr int kScrollWidth = 30;

    CRegisterViewPage(IRegisterViewHost* host, QWidget* parent = nullptr);
    ~CRegisterViewPage() override;

    void RefreshRows();
    void SaveSettings(CRegisterViewSettings& record);
    void LoadSettings(const CRegisterViewSettings& record, bool panelOnly);
    void SetUIState(int state);

    CRegisterRow* Bar(int i) const { return i >= 0 && i < kBars ? bars_[i] : nullptr; }
    QScrollBar* ScrollBar() const { return scroll_; }
    CRegisterViewCommandPanel* CommandPanel() const { return panel_; }
    int GetFirstShown() const { return firstShown_; }
    int GetVisibleBarCount() const { return visibleBars_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // The wheel anywhere over the bars scrolls them.
    void wheelEvent(QWheelEvent* e) override;

private:
    void OnWriteRequest(std::uint32_t address, std::uint32_t value);
    void OnEditedValueChanged(CRegisterRow* sender);
    void ScrollTo(int entry);
    void ApplyScroll();
    int RegisterCount() const;

    IRegisterViewHost* host_;
    QFrame* line_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    std::array<CRegisterRow*, kBars> bars_{};
    std::array<QFrame*, kBars> separators_{};
    CRegisterViewCommandPanel* panel_ = nullptr;
    int firstShown_ = -1;
    int visibleBars_ = 0;
    bool skipFirstShow_ = true;
};
