#pragma once
// One register bar of the Register View: picks a writable register of the window's register table,
// edits its value as a whole hex number and field by field, shows the value last read, and asks
// its parent to write. It never talks to the chip: edits go into the main dialog's edited values.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>
#include <array>
#include <cstdint>

#include "framework/controls/coloredit.h"
#include "framework/regdesc/regdesc.h"

class CToolTipCtrlEx;
class CRegisterRow;

// Entries of the value arrays the bars index by address minus base.
inline constexpr std::uint32_t kRegisterValueCount = 256;

class CRegisterRowCombo : public QComboBox {
    Q_OBJECT
public:
    CRegisterRowCombo(CRegisterRow* owner, const REG_DESC_ITEM* field, int id, QWidget* parent);
    const REG_DESC_ITEM* Field() const { return field_; }
    int Id() const { return id_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // A field's column is narrower than many option texts: they show cut, whole in the tip.
    void paintEvent(QPaintEvent* e) override;
    // The wheel scrolls the bars; it never picks another option behind the user's back.
    void wheelEvent(QWheelEvent* e) override { e->ignore(); }

private:
    CRegisterRow* owner_;
    const REG_DESC_ITEM* field_;
    int id_;
};

class CRegisterRowButton : public QPushButton {
    Q_OBJECT
public:
    CRegisterRowButton(CRegisterRow* owner, const REG_DESC_ITEM* field, int id, QWidget* parent);
    const REG_DESC_ITEM* Field() const { return field_; }
    int Id() const { return id_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    CRegisterRow* owner_;
    const REG_DESC_ITEM* field_;
    int id_;
};

class CRegisterRowEdit : public CColorEdit {
    Q_OBJECT
public:
    CRegisterRowEdit(CRegisterRow* owner, const REG_DESC_ITEM* field, int id, QWidget* parent);
    const REG_DESC_ITEM* Field() const { return field_; }
    int Id() const { return id_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    CRegisterRow* owner_;
    const REG_DESC_ITEM* field_;
    int id_;
};

class CRegisterRow : public QWidget {
    Q_OBJECT
public:
    // Called after each write request; the hook argument is kept beside it and never passed.
    using WriteHook = void (*)(std::uint32_t address, std::uint32_t value);

    enum : int {
        kIdWrite = -2,
        kIdHexLabel = -3,
        kIdValue = -4,
        kIdRegisterList = -5,
        kIdReadValue = -6,
        kIdFieldScroll = -7,
        kIdFieldButton = -39,
        kIdFieldEdit = -71,
        kIdFieldOptions = -103,
        kIdFieldLabel = -135,
        kIdFieldHexLabel = -167,
    };
    enum : int { kCodeClicked = 0, kCodeSelChange = 1, kCodeChange = 0x300, kCodeCtrlLeft = 37, kCodeCtrlRight = 39 };
    static constexpr int kMaxFields = 32;
    static constexpr int kFieldPitch = 186;
    static constexpr int kFieldWidth = 180;

    // The bar works on `table`, the window's own copy, which must outlive it.
    explicit CRegisterRow(const REG_DESC_ITEM* table);
    ~CRegisterRow() override;

    bool Create(const QString& text, const QRect& rect, QWidget* parent, int id);
    void Init(std::uint32_t address, int barNumber, WriteHook hook, void* hookArg, std::uint32_t* edited,
              const std::uint32_t* read, std::uint32_t base);
    static int GetHeight() { return 68; }
    int GetRegisterCount() const;
    void SelectRegister(int index);
    int GetSelectedRegister() const;
    QString GetRegisterText() const;
    void Refresh(bool active);
    void SetOnline(bool online);
    void ShowValue(std::uint32_t value);
    void ShowFieldValues(std::uint32_t value);
    bool ParseValue(std::uint32_t& value) const;
    bool ParseFieldValue(std::uint32_t& regValue, const CRegisterRowEdit* edit) const;
    void OnChildCommand(int id, int code);

    // Seen by tests and the page.
    const REG_DESC_ITEM* GetSelectedHeader() const { return selected_; }
    std::uint32_t GetCurrentValue() const { return current_; }
    int GetFieldCount() const { return fieldCount_; }
    int GetFirstVisibleField() const { return firstVisible_; }
    bool IsOnline() const { return online_; }
    QPushButton* WriteButton() const { return write_; }
    CRegisterRowEdit* ValueEdit() const { return value_; }
    CRegisterRowCombo* RegisterList() const { return list_; }
    QLabel* ReadValueText() const { return readValue_; }
    QScrollBar* FieldScrollBar() const { return scroll_; }
    CRegisterRowButton* FieldButton(int i) const { return InRange(i) ? buttons_[i] : nullptr; }
    CRegisterRowEdit* FieldEdit(int i) const { return InRange(i) ? edits_[i] : nullptr; }
    CRegisterRowCombo* FieldOptions(int i) const { return InRange(i) ? combos_[i] : nullptr; }
    QLabel* FieldLabel(int i) const { return InRange(i) ? labels_[i] : nullptr; }
    CToolTipCtrlEx* ToolTip() const { return tip_; }

Q_SIGNALS:
    // Write this value into this register (the bar's Write button or Enter).
    void WriteRequest(std::uint32_t address, std::uint32_t value);
    // The edited value of the bar's register changed.
    void EditedValueChanged(CRegisterRow* bar);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    static bool InRange(int i) { return i >= 0 && i < kMaxFields; }
    void Watch(QWidget* w);
    void BuildHeaderControls();
    void DestroyFields();
    void BuildFields();
    void Layout(bool fieldsOnly);
    void OnRegisterSelected();
    void OnWrite();
    void OnEscape();
    void StoreEdited(std::uint32_t value);
    std::uint32_t EditedValue() const;
    std::uint32_t ReadValue() const;
    bool IndexOf(std::uint32_t& index) const;
    void ScrollFields(int to);
    int FieldIndexOf(int id) const;
    QWidget* FieldControl(int i) const;
    QWidget* ControlAt(QPoint global) const;
    QString TipFor(QWidget* control) const;
    void OnMouseMove(QPoint global);
    void Dismiss();
    static void Colour(CRegisterRowEdit* edit, bool valid);

    const REG_DESC_ITEM* table_;
    WriteHook hook_ = nullptr;
    void* hookArg_ = nullptr;
    CToolTipCtrlEx* tip_ = nullptr;
    const REG_DESC_ITEM* selected_ = nullptr;
    int fieldCount_ = 0;
    int firstVisible_ = 0;
    bool online_ = false;
    std::uint32_t base_ = 0;
    CRegisterRowCombo* list_ = nullptr;
    CRegisterRowButton* write_ = nullptr;
    CRegisterRowEdit* value_ = nullptr;
    QLabel* hexLabel_ = nullptr;
    QLabel* readValue_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    std::array<CRegisterRowButton*, kMaxFields> buttons_{};
    std::array<CRegisterRowCombo*, kMaxFields> combos_{};
    std::array<CRegisterRowEdit*, kMaxFields> edits_{};
    std::array<QLabel*, kMaxFields> labels_{};
    std::array<QLabel*, kMaxFields> hexLabels_{};
    std::uint32_t current_ = 0;
    int barNumber_ = 0;
    std::uint32_t* edited_ = nullptr;
    const std::uint32_t* read_ = nullptr;
    bool created_ = false;
};
