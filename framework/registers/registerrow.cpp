/*
 * Edits one register at a time in a bar with a register list, a hex value edit and one control for
 * each writable field, scrolled sideways when they don't fit. Create makes the fixed controls and
 * has to run before Init, which fills the list and selects a register; each selection rebuilds the
 * field controls. Controls report to OnChildCommand, which forms the new register value, keeps it
 * in current_ and in the caller's edited array, and updates the other controls. Edits also report
 * texts set by the program, so comparing with current_ is what ends the echo. OnWrite hands the
 * value to the signal and the hook.
 */
#include "framework/registers/registerrow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionComboBox>
#include <QValidator>
#include <algorithm>
#include <cctype>
#include <cstring>

#include "framework/controls/elidedcombo.h"
#include "framework/controls/tooltipctrlex.h"
#include "framework/controls/uiclock.h"
#include "platform/fileio.h"

namespace {

constexpr vnt::COLORREF kWhite = vnt::RGB(255, 255, 255);
constexpr vnt::COLORREF kBlack = vnt::RGB(0, 0, 0);
constexpr vnt::COLORREF kInvalid = vnt::RGB(160, 0, 0);
constexpr int kTipWidth = 400;

const char kWriteTip[] =
    "Hit [Enter] or push this button to write the register value to the chip. [Esc] will bring up the default value";
const char kListTip[] =
    "Select the register to display in this bar. You may scroll all bars simultaneously by using the right scroll bar";

// Upper-cases what the user types, as the edits of the bar do.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Accepts any text, so wrong characters can be typed; OnChildCommand then marks the edit by
    // colour instead of blocking the key.
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

// True means the key is used up, and the caller must not hand it to its base class, where Ctrl
// with an arrow could also move the text cursor.
bool CtrlArrow(CRegisterRow* owner, int id, QKeyEvent* e)
{
    if (!(e->modifiers() & Qt::ControlModifier))
        return false;
    if (e->key() == Qt::Key_Left) {
        owner->OnChildCommand(id, CRegisterRow::kCodeCtrlLeft);
    } else if (e->key() == Qt::Key_Right) {
        owner->OnChildCommand(id, CRegisterRow::kCodeCtrlRight);
    } else {
        return false;
    }
    e->accept();
    return true;
}

// Numbers past 32 bits read as the largest value, as the C library's conversions do.
std::uint64_t Saturate(std::uint64_t v)
{
    return std::min<std::uint64_t>(v, 0xFFFFFFFFull);
}

int HexDigits(std::uint32_t type)
{
    return type == REG_TYPE_32BIT ? 8 : type == REG_TYPE_16BIT ? 4 : 2;
}

} // namespace

// The bar's own controls pass a null field; only the controls of register fields have a row to
// describe them.
CRegisterRowCombo::CRegisterRowCombo(CRegisterRow* owner, const REG_DESC_ITEM* field, int id, QWidget* parent)
    : QComboBox(parent), owner_(owner), field_(field), id_(id)
{
    setProperty("elidesText", true);
    // Qt sends activated for a choice by the user and not for setCurrentIndex, so filling the
    // control from a register value causes no command.
    connect(this, &QComboBox::activated, this,
            [this](int) { owner_->OnChildCommand(id_, CRegisterRow::kCodeSelChange); });
}

void CRegisterRowCombo::paintEvent(QPaintEvent*)
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    vnt::ui::PaintElidedCombo(*this, option);
}

void CRegisterRowCombo::keyPressEvent(QKeyEvent* e)
{
    if (!CtrlArrow(owner_, id_, e))
        QComboBox::keyPressEvent(e);
}

CRegisterRowButton::CRegisterRowButton(CRegisterRow* owner, const REG_DESC_ITEM* field, int id, QWidget* parent)
    : QPushButton(parent), owner_(owner), field_(field), id_(id)
{
    // In a dialog an auto-default button with the focus is pressed by Enter. The bar handles Enter
    // itself in eventFilter.
    setAutoDefault(false);
    // Setting the check mark from the program sends no clicked, so ShowFieldValues does not come
    // back as a command.
    connect(this, &QPushButton::clicked, this, [this] { owner_->OnChildCommand(id_, CRegisterRow::kCodeClicked); });
}

void CRegisterRowButton::keyPressEvent(QKeyEvent* e)
{
    if (!CtrlArrow(owner_, id_, e))
        QPushButton::keyPressEvent(e);
}

CRegisterRowEdit::CRegisterRowEdit(CRegisterRow* owner, const REG_DESC_ITEM* field, int id, QWidget* parent)
    : CColorEdit(parent), owner_(owner), field_(field), id_(id)
{
    // Unlike textEdited, textChanged is also sent for setText. ShowValue and ShowFieldValues
    // therefore run into OnChildCommand, and OnEscape relies on that.
    connect(this, &QLineEdit::textChanged, this, [this] { owner_->OnChildCommand(id_, CRegisterRow::kCodeChange); });
}

void CRegisterRowEdit::keyPressEvent(QKeyEvent* e)
{
    if (!CtrlArrow(owner_, id_, e))
        CColorEdit::keyPressEvent(e);
}

CRegisterRow::CRegisterRow(const REG_DESC_ITEM* table) : table_(table) {}

// The fixed controls are not deleted here: they are children of the bar, and Qt deletes them with
// it.
CRegisterRow::~CRegisterRow()
{
    DestroyFields();
    delete tip_;
}

// The bar shows no text of its own; the text argument is kept for the creation call's shape.
bool CRegisterRow::Create(const QString& /*text*/, const QRect& rect, QWidget* parent, int id)
{
    setParent(parent);
    setObjectName(QStringLiteral("bar%1").arg(id));
    setGeometry(rect);
    setMouseTracking(true);
    BuildHeaderControls();
    tip_ = new CToolTipCtrlEx();
    tip_->Create(this);
    // resizeEvent and Layout do nothing until this is set, so neither touches a control that isn't
    // made yet. It has to come before the call of Layout below.
    created_ = true;
    Layout(false);
    show();
    return true;
}

// Without mouse tracking a widget gets move events only while a button is held, and the tips would
// not appear on hovering. The filter brings the control's mouse and key events to the bar.
void CRegisterRow::Watch(QWidget* w)
{
    w->setMouseTracking(true);
    w->installEventFilter(this);
}

void CRegisterRow::BuildHeaderControls()
{
    write_ = new CRegisterRowButton(this, nullptr, kIdWrite, this);
    hexLabel_ = new QLabel(QStringLiteral("0x"), this);
    value_ = new CRegisterRowEdit(this, nullptr, kIdValue, this);
    value_->setValidator(new UpperCaseValidator(value_));
    list_ = new CRegisterRowCombo(this, nullptr, kIdRegisterList, this);
    list_->setMaxVisibleItems(12);
    readValue_ = new QLabel(QStringLiteral("Read value: 0x - - - -"), this);
    scroll_ = new QScrollBar(Qt::Horizontal, this);
    scroll_->setRange(0, 0);
    scroll_->setPageStep(1);
    // Qt sends this after it has moved the slider position but before the value follows, so the
    // position set here replaces the normal page step. The maximum is never above the field count,
    // so a page goes right to the first or last position.
    connect(scroll_, &QScrollBar::actionTriggered, this, [this](int action) {
        // A page moves by the whole field count; the bar clamps it.
        if (action == QAbstractSlider::SliderPageStepAdd)
            scroll_->setSliderPosition(std::min(firstVisible_ + fieldCount_, scroll_->maximum()));
        else if (action == QAbstractSlider::SliderPageStepSub)
            scroll_->setSliderPosition(std::max(firstVisible_ - fieldCount_, 0));
    });
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int v) {
        if (v != firstVisible_) {
            firstVisible_ = v;
            Layout(true);
        }
    });
    for (QWidget* w : std::initializer_list<QWidget*>{write_, hexLabel_, value_, list_, readValue_, scroll_})
        Watch(w);
}

// Needs the controls that Create makes. The edited and read arrays are used in place, not copied:
// they must stay alive as long as the bar and hold kRegisterValueCount values, the first one for
// the address base.
void CRegisterRow::Init(std::uint32_t address, int barNumber, WriteHook hook, void* hookArg, std::uint32_t* edited,
                        const std::uint32_t* read, std::uint32_t base)
{
    edited_ = edited;
    read_ = read;
    base_ = base;
    list_->clear();
    int remembered = -1;
    const int digits = GetRegisterAddressDigits(table_);
    if (table_ != nullptr) {
        for (const REG_DESC_ITEM* row = table_; row->type != REG_TYPE_END_TABLE; ++row) {
            // Only headers that can be written and are shown enter the list, so list positions and
            // table rows differ; each entry carries its row index as item data.
            if (!IsRegisterHeader(*row) || row->readOnly != 0 || row->display == FIELD_HIDDEN)
                continue;
            // All addresses get the width of the largest: with 0x3E as the largest, address 2
            // shows as 0x02.
            const std::string entry = vnt::io::CFormat("%s (0x%0*X)", row->name, digits, row->hi);
            list_->addItem(QString::fromStdString(entry), static_cast<int>(row - table_));
            if (row->hi == address)
                remembered = list_->count() - 1;
            std::uint32_t index = 0;
            // Sets the edited value to the reset value, overwriting what the array held. With base
            // 0xDF00 the register 0xDF05 uses element 5; addresses outside the array are left out.
            // This must be done before a register is selected below, since that reads the array.
            if (edited_ != nullptr && row->hi >= base_ && (index = row->hi - base_) < kRegisterValueCount)
                edited_[index] = row->lo;
        }
    }
    write_->setText(QString::fromStdString(vnt::io::CFormat("Write &%d", barNumber)));
    barNumber_ = barNumber;
    // An address that isn't in the list falls back to the first entry; an empty list leaves
    // nothing selected.
    if (remembered < 0 && list_->count() > 0)
        remembered = 0;
    if (remembered >= 0) {
        list_->setCurrentIndex(remembered);
        OnRegisterSelected();
    }
    hook_ = hook;
    hookArg_ = hookArg;
    SetOnline(true);
}

int CRegisterRow::GetRegisterCount() const
{
    return list_ != nullptr ? list_->count() : 0;
}

void CRegisterRow::SelectRegister(int index)
{
    const int count = GetRegisterCount();
    if (count == 0)
        return;
    // An index out of range goes to the nearest end. Setting it sends no command, so the selection
    // has to be carried out by the call that follows.
    list_->setCurrentIndex(std::clamp(index, 0, count - 1));
    OnRegisterSelected();
}

// A position in the list, not a table row; -1 while nothing is selected or the list isn't made
// yet.
int CRegisterRow::GetSelectedRegister() const
{
    return list_ != nullptr ? list_->currentIndex() : -1;
}

QString CRegisterRow::GetRegisterText() const
{
    return list_ != nullptr ? list_->currentText() : QString();
}

bool CRegisterRow::IndexOf(std::uint32_t& index) const
{
    // The subtraction is unsigned: an address below base_ would wrap round to a huge index.
    if (selected_ == nullptr || selected_->hi < base_)
        return false;
    index = selected_->hi - base_;
    return index < kRegisterValueCount;
}

// Gives 0 when there is no array, no selected register or no element for its address.
std::uint32_t CRegisterRow::EditedValue() const
{
    std::uint32_t i = 0;
    return edited_ != nullptr && IndexOf(i) ? edited_[i] : 0;
}

std::uint32_t CRegisterRow::ReadValue() const
{
    std::uint32_t i = 0;
    return read_ != nullptr && IndexOf(i) ? read_[i] : 0;
}

void CRegisterRow::StoreEdited(std::uint32_t value)
{
    std::uint32_t i = 0;
    if (edited_ != nullptr && IndexOf(i))
        edited_[i] = value;
}

void CRegisterRow::Refresh(bool active)
{
    // Takes over a value that was changed in the array from elsewhere. With active set the edits
    // keep their text, and only the read value below is renewed.
    if (!active && selected_ != nullptr && current_ != EditedValue()) {
        const std::uint32_t v = EditedValue();
        ShowValue(v);
        ShowFieldValues(v);
    }
    if (selected_ == nullptr) {
        readValue_->setText(QString());
        return;
    }
    // Padded to the register's width: 0x8F in a 16-bit register shows as 0x008F.
    const std::string text = vnt::io::CFormat("Read value: 0x%0*X", HexDigits(selected_->type), ReadValue());
    readValue_->setText(QString::fromStdString(text));
}

void CRegisterRow::SetOnline(bool online)
{
    online_ = online;
    // May be called before Create; Layout sets the same state again from online_.
    if (write_ != nullptr)
        write_->setEnabled(online_);
    Layout(false);
}

void CRegisterRow::ShowValue(std::uint32_t value)
{
    const int digits = selected_ != nullptr ? HexDigits(selected_->type) : 2;
    // The edit's change notification runs inside setText, before the current value follows.
    value_->setText(QString::fromStdString(vnt::io::CFormat("%0*X", digits, value)));
    // Must stay behind setText. When the new value differs from current_, the nested command
    // stores it, updates the fields and sends EditedValueChanged. Callers that do this themselves
    // set current_ beforehand, and the nested command then finds nothing new.
    current_ = value;
}

// Call it only when current_ already equals value. Each changed edit reports back and puts its
// field into current_; with an older current_ that would store a mix of both values. For the same
// reason a converter has to parse its own text back to the same field value, or merely showing a
// register would change it.
void CRegisterRow::ShowFieldValues(std::uint32_t value)
{
    for (int i = 0; i < fieldCount_; ++i) {
        if (CRegisterRowButton* b = buttons_[i]) {
            // A button shows the lowest bit of its field only.
            const bool on = GetFieldBits(value, *b->Field()) & 1u;
            b->setChecked(on);
            b->setText(on ? QStringLiteral("1") : QStringLiteral("0"));
        }
        if (CRegisterRowCombo* c = combos_[i])
            c->setCurrentIndex(static_cast<int>(GetFieldBits(value, *c->Field())));
        if (CRegisterRowEdit* e = edits_[i]) {
            const REG_DESC_ITEM& f = *e->Field();
            std::string text;
            switch (f.display) {
            case FIELD_HEX: text = vnt::io::CFormat("%X", GetFieldBits(value, f)); break;
            case FIELD_SIGNED: text = vnt::io::CFormat("%d", GetFieldBitsSigned(value, f)); break;
            case FIELD_UNSIGNED: text = vnt::io::CFormat("%u", GetFieldBits(value, f)); break;
            case FIELD_CONVERTER:
                if (f.options.converter != nullptr) {
                    char buf[REG_CONVERTER_TEXT_SIZE] = {};
                    f.options.converter(static_cast<int>(GetFieldBits(value, f)), buf);
                    // Ends the text even when the converter has filled the whole buffer.
                    buf[REG_CONVERTER_TEXT_SIZE - 1] = '\0';
                    text = buf;
                }
                break;
            default: break;
            }
            e->setText(QString::fromStdString(text));
        }
    }
}

// An empty edit reads as 0 and is valid. On a wrong character value is left untouched.
bool CRegisterRow::ParseValue(std::uint32_t& value) const
{
    const std::string text = value_->text().toStdString();
    std::uint64_t v = 0;
    for (char c : text) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            return false;
        // The cap after each digit keeps the next step well inside 64 bits, however long the text
        // is: 123456789 ends as 0xFFFFFFFF.
        v = Saturate(v * 16 + static_cast<std::uint64_t>(d));
    }
    value = static_cast<std::uint32_t>(v);
    return true;
}

// regValue goes in as the whole register and comes out with this one field replaced; on false it
// is unchanged. Empty hex, signed and unsigned texts count as 0.
bool CRegisterRow::ParseFieldValue(std::uint32_t& regValue, const CRegisterRowEdit* edit) const
{
    if (edit == nullptr || edit->Field() == nullptr)
        return false;
    const REG_DESC_ITEM& f = *edit->Field();
    const std::string text = edit->text().toStdString();
    std::uint32_t fieldValue = 0;
    switch (f.display) {
    case FIELD_HEX: {
        std::uint64_t v = 0;
        for (char c : text) {
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                return false;
            // The check above has passed only hex digits, so a character up to '9' is a decimal
            // digit and the rest are letters.
            const int d = (c <= '9') ? c - '0' : (std::toupper(static_cast<unsigned char>(c)) - 'A' + 10);
            v = Saturate(v * 16 + static_cast<std::uint64_t>(d));
        }
        fieldValue = static_cast<std::uint32_t>(v);
        break;
    }
    case FIELD_SIGNED: {
        // A leading minus counts only when a digit follows it.
        const bool negative = text.size() >= 2 && text[0] == '-';
        std::int64_t v = 0;
        // A lone minus is not skipped and fails the digit test, so it is shown as invalid until a
        // digit follows.
        for (std::size_t i = negative ? 1 : 0; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            // Capped at 2^31 so that -2147483648 can still be reached; without a minus the next
            // step lowers the cap to 2^31 - 1.
            v = std::min<std::int64_t>(v * 10 + (text[i] - '0'), std::int64_t{1} << 31);
        }
        v = negative ? -v : std::min<std::int64_t>(v, 0x7FFFFFFF);
        // Two's complement over the field width: SetFieldBits keeps the low bits.
        fieldValue = static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
        break;
    }
    case FIELD_UNSIGNED: {
        std::uint64_t v = 0;
        for (char c : text) {
            if (c < '0' || c > '9')
                return false;
            v = Saturate(v * 10 + static_cast<std::uint64_t>(c - '0'));
        }
        fieldValue = static_cast<std::uint32_t>(v);
        break;
    }
    case FIELD_CONVERTER: {
        if (f.options.converter == nullptr)
            return false;
        char buf[REG_CONVERTER_TEXT_SIZE] = {};
        // Copies one character less than the zeroed buffer holds, so the text always ends in a
        // zero; longer input is cut.
        std::strncpy(buf, text.c_str(), REG_CONVERTER_TEXT_SIZE - 1);
        fieldValue = static_cast<std::uint32_t>(f.options.converter(-1, buf));
        break;
    }
    default: return false;
    }
    // Cuts the number to the field's width: -2 typed for bits 7..4 of 0x03 gives 0xE3.
    regValue = SetFieldBits(regValue, fieldValue, f);
    return true;
}

void CRegisterRow::Colour(CRegisterRowEdit* edit, bool valid)
{
    if (valid)
        edit->SetColors(kWhite, kBlack);
    else
        edit->SetColors(kInvalid, kWhite);
}

// Sends what the value edit holds at this moment, and nothing while that text is invalid. It
// doesn't look at online_: the disabled button and the test in eventFilter keep it from being
// called offline.
void CRegisterRow::OnWrite()
{
    std::uint32_t value = 0;
    if (selected_ == nullptr || !ParseValue(value))
        return;
    Q_EMIT WriteRequest(selected_->hi, value);
    if (hook_ != nullptr)
        hook_(selected_->hi, value);
}

void CRegisterRow::OnEscape()
{
    if (selected_ == nullptr)
        return;
    // Changing the text also stores the default in the edited array and sends EditedValueChanged,
    // through the edit's own command, when it differs from current_. The chip is not written.
    ShowValue(selected_->lo);
    ShowFieldValues(selected_->lo);
}

// A field's control has the id of its kind's base plus the field's index, and that index is the
// same in all control arrays. The bar's own controls give -1.
int CRegisterRow::FieldIndexOf(int id) const
{
    for (int base : {kIdFieldButton, kIdFieldEdit, kIdFieldOptions}) {
        if (id >= base && id < base + kMaxFields)
            return id - base;
    }
    return -1;
}

// Null for an index out of range and for a field that has only a label.
QWidget* CRegisterRow::FieldControl(int i) const
{
    if (!InRange(i))
        return nullptr;
    if (buttons_[i] != nullptr)
        return buttons_[i];
    if (combos_[i] != nullptr)
        return combos_[i];
    return edits_[i];
}

// The one place where user input becomes a register value. It is re-entered: setting a text in
// here sends kCodeChange for that edit before the outer call goes on, so current_ must be up to
// date before other controls are changed.
void CRegisterRow::OnChildCommand(int id, int code)
{
    if (code == kCodeCtrlLeft || code == kCodeCtrlRight) {
        const int step = code == kCodeCtrlRight ? 1 : -1;
        // Scroll first: Layout hides and disables the fields out of view, and such a control can't
        // take the focus.
        ScrollFields(firstVisible_ + step);
        const int field = FieldIndexOf(id);
        // From a control that belongs to no field, such as the register list, the keys only
        // scroll.
        if (field >= 0) {
            QWidget* next = FieldControl(field + step);
            if (next != nullptr)
                next->setFocus();
        }
        return;
    }
    if (id == kIdWrite && code == kCodeClicked) {
        OnWrite();
        return;
    }
    if (id == kIdRegisterList && code == kCodeSelChange) {
        OnRegisterSelected();
        return;
    }
    if (id == kIdValue && code == kCodeChange) {
        std::uint32_t v = 0;
        if (ParseValue(v)) {
            // Equal when the text was set by a field's command, or when only its form changed, as
            // from A to 0A. Then only the colour needs renewing.
            if (v != current_) {
                current_ = v;
                ShowFieldValues(v);
                StoreEdited(v);
                Q_EMIT EditedValueChanged(this);
            }
            Colour(value_, true);
        } else {
            // The register keeps its last valid value while the text is wrong.
            Colour(value_, false);
        }
        return;
    }
    if (selected_ == nullptr)
        return;
    if (id >= kIdFieldEdit && id < kIdFieldEdit + kMaxFields && code == kCodeChange) {
        CRegisterRowEdit* edit = edits_[id - kIdFieldEdit];
        if (edit == nullptr)
            return;
        // Starts from the whole register so that the bits outside this field survive.
        std::uint32_t v = current_;
        if (ParseFieldValue(v, edit)) {
            if (v != current_) {
                current_ = v;
                // Only the value edit is rewritten. The field edits are left alone, so the text
                // being typed isn't reformatted under the cursor.
                ShowValue(v);
                StoreEdited(v);
                Q_EMIT EditedValueChanged(this);
            }
            Colour(edit, true);
        } else {
            Colour(edit, false);
        }
        return;
    }
    if (id >= kIdFieldButton && id < kIdFieldButton + kMaxFields && code == kCodeClicked) {
        CRegisterRowButton* b = buttons_[id - kIdFieldButton];
        if (b == nullptr)
            return;
        const bool on = b->isChecked();
        // Updated before ShowValue, whose nested command then sees no difference, so
        // EditedValueChanged is sent once and not twice.
        current_ = SetFieldBits(current_, on ? 1u : 0u, *b->Field());
        b->setText(on ? QStringLiteral("1") : QStringLiteral("0"));
        ShowValue(current_);
        StoreEdited(current_);
        Q_EMIT EditedValueChanged(this);
        return;
    }
    if (id >= kIdFieldOptions && id < kIdFieldOptions + kMaxFields && code == kCodeSelChange) {
        CRegisterRowCombo* c = combos_[id - kIdFieldOptions];
        if (c == nullptr || c->currentIndex() < 0)
            return;
        // The position in the list is the field value: the third entry for bits 5..4 turns 0x07
        // into 0x27.
        current_ = SetFieldBits(current_, static_cast<std::uint32_t>(c->currentIndex()), *c->Field());
        ShowValue(current_);
        StoreEdited(current_);
        Q_EMIT EditedValueChanged(this);
    }
}

void CRegisterRow::OnRegisterSelected()
{
    const int entry = list_->currentIndex();
    if (entry < 0 || table_ == nullptr)
        return;
    // Has to come before the new value is shown. With a field count of 0 the nested command can't
    // fill controls that still describe the previous register.
    DestroyFields();
    selected_ = &table_[list_->itemData(entry).toInt()];
    const std::uint32_t v = EditedValue();
    ShowValue(v);
    // The new field edits start empty, so they are filled only after this, when current_ already
    // holds the value. Layout comes last, because Qt keeps children added to a visible widget
    // hidden until they are shown.
    BuildFields();
    ShowFieldValues(v);
    Layout(true);
}

void CRegisterRow::DestroyFields()
{
    for (int i = 0; i < kMaxFields; ++i) {
        delete buttons_[i];
        delete combos_[i];
        delete edits_[i];
        delete labels_[i];
        delete hexLabels_[i];
        // The pointers must be null afterwards: BuildFields sets only those a field needs, and
        // elsewhere a null tells which kind of control the field has.
        buttons_[i] = nullptr;
        combos_[i] = nullptr;
        edits_[i] = nullptr;
        labels_[i] = nullptr;
        hexLabels_[i] = nullptr;
    }
    fieldCount_ = 0;
}

// Expects the arrays to be empty, as DestroyFields leaves them, or the old controls would be lost
// from them.
void CRegisterRow::BuildFields()
{
    if (selected_ == nullptr)
        return;
    int k = 0;
    // The limit counts rows, the read-only ones included, while k counts only the fields that get
    // a column, so skipped rows leave no gap.
    for (const REG_DESC_ITEM* f = selected_ + 1; f->type == REG_TYPE_FIELD && f - selected_ <= kMaxFields; ++f) {
        if (f->readOnly != 0)
            continue;
        const std::string label = f->hi == f->lo ? vnt::io::CFormat("[%u] %s", f->lo, f->name)
                                                 : vnt::io::CFormat("[%u:%u] %s", f->hi, f->lo, f->name);
        // A name longer than the field's column shows cut, whole in the label's tip.
        const QString whole = QString::fromStdString(label);
        const QString shown = fontMetrics().elidedText(whole, Qt::ElideRight, kFieldWidth);
        labels_[k] = new QLabel(shown, this);
        labels_[k]->setAlignment(Qt::AlignCenter);
        // TipFor reads this property; a label shown in full has none and so no tip.
        if (shown != whole)
            labels_[k]->setProperty("wholeText", whole);
        Watch(labels_[k]);
        switch (f->display) {
        case FIELD_BUTTON:
            buttons_[k] = new CRegisterRowButton(this, f, kIdFieldButton + k, this);
            buttons_[k]->setCheckable(true);
            Watch(buttons_[k]);
            break;
        case FIELD_HEX:
            hexLabels_[k] = new QLabel(QStringLiteral("0x"), this);
            Watch(hexLabels_[k]);
            // A hex field gets the same edit as the number kinds, in addition to its 0x label.
            [[fallthrough]];
        case FIELD_SIGNED:
        case FIELD_UNSIGNED:
        case FIELD_CONVERTER:
            edits_[k] = new CRegisterRowEdit(this, f, kIdFieldEdit + k, this);
            edits_[k]->setAlignment(Qt::AlignCenter);
            edits_[k]->setValidator(new UpperCaseValidator(edits_[k]));
            Watch(edits_[k]);
            break;
        case FIELD_OPTIONS: {
            combos_[k] = new CRegisterRowCombo(this, f, kIdFieldOptions + k, this);
            // A dropped field list is about 320 pixels high, half again the register list.
            combos_[k]->setMaxVisibleItems(18);
            // 2^width lines; a malformed wide field lists what its text holds.
            const std::uint32_t width = FieldWidth(*f);
            // A 2-bit field always gets 4 entries, blank ones where the text has too few lines, so
            // that an entry's position stays equal to the field value.
            const std::uint32_t lines =
                width < 16 ? 1u << width : static_cast<std::uint32_t>(CountOptionLines(f->options.text));
            for (std::uint32_t n = 0; n < lines; ++n)
                combos_[k]->addItem(QString::fromStdString(GetOptionLine(f->options.text, n)));
            Watch(combos_[k]);
            break;
        }
        // Other display kinds keep their column with the label alone.
        default: break;
        }
        ++k;
        if (k == kMaxFields)
            break;
    }
    fieldCount_ = k;
    firstVisible_ = 0;
    // Shrinking the range can move the slider and would start a layout in the middle of the
    // rebuild.
    const QSignalBlocker block(scroll_);
    // A provisional range; Layout works it out again from the real width of the bar.
    scroll_->setRange(0, std::max(k - 4, 0));
    scroll_->setPageStep(1);
    scroll_->setValue(0);
    scroll_->setEnabled(true);
}

void CRegisterRow::resizeEvent(QResizeEvent*)
{
    if (created_)
        Layout(false);
}

// With fieldsOnly the fixed controls on the left stay where they are, which is enough after
// scrolling or choosing a register. Positions are in pixels from the bar's left edge.
void CRegisterRow::Layout(bool fieldsOnly)
{
    if (!created_)
        return;
    int x = 0;
    const int y = 0;
    if (!fieldsOnly) {
        write_->setGeometry(x, y, 62, 20);
        hexLabel_->setGeometry(x + 68, y + 2, 15, 20);
        value_->setGeometry(x + 83, y, 62, 20);
        list_->setGeometry(x, y + 26, 145, 20);
        readValue_->setGeometry(x, y + 53, 145, 15);
    }
    x += 151;
    const int rest = std::max(width() - x, 0);
    scroll_->setGeometry(x + 6, y + 52, std::max(rest - 6, 0), 16);
    {
        // Without the blocker a changed scroll value would call Layout again from inside itself.
        const QSignalBlocker block(scroll_);
        scroll_->setRange(0, std::max(fieldCount_ - std::max(rest - 6, 0) / kFieldPitch, 0));
        // When the bar grows, fewer scroll positions remain, and the view moves back so that the
        // space gained shows fields.
        firstVisible_ = std::clamp(firstVisible_, 0, scroll_->maximum());
        scroll_->setValue(firstVisible_);
    }
    write_->setEnabled(online_);
    const int perView = rest / kFieldPitch;
    for (int i = 0; i < fieldCount_; ++i) {
        const bool visible = i >= firstVisible_ && i < firstVisible_ + perView;
        // Counted from the first visible field: with firstVisible_ 2, field 2 stands in the first
        // column and field 3 one pitch further right. Fields scrolled out get places outside the
        // view and are hidden below.
        const int cx = x + (i - firstVisible_) * kFieldPitch + 6;
        QWidget* controls[] = {labels_[i], buttons_[i], combos_[i], edits_[i], hexLabels_[i]};
        if (labels_[i] != nullptr)
            labels_[i]->setGeometry(cx, y + 2, kFieldWidth, 20);
        if (buttons_[i] != nullptr)
            buttons_[i]->setGeometry(cx, y + 26, kFieldWidth, 20);
        if (combos_[i] != nullptr)
            combos_[i]->setGeometry(cx, y + 26, kFieldWidth, 20);
        if (hexLabels_[i] != nullptr) {
            // The 0x label takes the first 21 pixels of the column, and the edit is narrowed to
            // match.
            hexLabels_[i]->setGeometry(cx, y + 28, 15, 20);
            if (edits_[i] != nullptr)
                edits_[i]->setGeometry(cx + 21, y + 26, 159, 20);
        } else if (edits_[i] != nullptr) {
            edits_[i]->setGeometry(cx, y + 26, kFieldWidth, 20);
        }
        for (QWidget* w : controls) {
            if (w == nullptr)
                continue;
            w->setVisible(visible);
            w->setEnabled(visible);
        }
    }
}

void CRegisterRow::ScrollFields(int to)
{
    // Goes through the scroll bar, whose valueChanged handler sets firstVisible_ and lays out the
    // fields. At either end the value doesn't change, so nothing happens.
    scroll_->setValue(std::clamp(to, 0, scroll_->maximum()));
}

QWidget* CRegisterRow::ControlAt(QPoint global) const
{
    QWidget* w = childAt(mapFromGlobal(global));
    // childAt returns the innermost widget, which may be a part inside a control; climbing to the
    // bar's direct child gives the control that TipFor knows.
    while (w != nullptr && w->parentWidget() != this)
        w = w->parentWidget();
    return w != nullptr && w->isVisible() ? w : nullptr;
}

QString CRegisterRow::TipFor(QWidget* control) const
{
    // An unset property converts to an empty string, and OnMouseMove shows no tip for that.
    if (qobject_cast<QLabel*>(control) != nullptr)
        return control->property("wholeText").toString();
    if (control == write_)
        return QString::fromLatin1(kWriteTip);
    if (control == list_)
        return QString::fromLatin1(kListTip);
    // The value edit stands for the whole register and shows the header's help. Its field is null,
    // so the lookup below would find nothing.
    if (control == value_)
        return selected_ != nullptr && selected_->help != nullptr ? QString::fromLatin1(selected_->help) : QString();
    const REG_DESC_ITEM* field = nullptr;
    if (auto* b = qobject_cast<CRegisterRowButton*>(control))
        field = b->Field();
    else if (auto* c = qobject_cast<CRegisterRowCombo*>(control))
        field = c->Field();
    else if (auto* e = qobject_cast<CRegisterRowEdit*>(control))
        field = e->Field();
    return field != nullptr && field->help != nullptr ? QString::fromLatin1(field->help) : QString();
}

void CRegisterRow::OnMouseMove(QPoint global)
{
    QWidget* control = ControlAt(global);
    // After a press or a key the control stays the dismissed one, and moves over it must not bring
    // the tip back.
    if (control == nullptr || tip_ == nullptr || control == tip_->GetDismissedTool())
        return;
    // Lets a visible tip stand while the cursor moves inside its control; hiding it on each move
    // would make it flicker.
    if (tip_->isVisible() && tip_->GetCurrentTool() == control)
        return;
    tip_->Hide();
    const QString text = TipFor(control);
    if (!text.isEmpty())
        tip_->ShowDelayed(control, global.x(), global.y(), text, kTipWidth);
}

void CRegisterRow::Dismiss()
{
    if (tip_ == nullptr)
        return;
    tip_->Hide();
    // Goes by the cursor and not by the focus: typing in one control dismisses the tip of the
    // control the mouse rests on.
    tip_->SetDismissedTool(ControlAt(vnt::ui::Clock::Current().CursorPos()));
}

// Sees the events of the watched controls before they do and only adds to them: each event is
// passed on, so the controls still work as usual.
bool CRegisterRow::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        const auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton || m->button() == Qt::RightButton || m->button() == Qt::MiddleButton)
            Dismiss();
        break;
    }
    case QEvent::KeyPress: Dismiss(); break;
    case QEvent::KeyRelease: {
        Dismiss();
        const auto* k = static_cast<QKeyEvent*>(e);
        // A held key sends repeated releases, and each of them would write to the chip again.
        if (k->isAutoRepeat())
            break;
        // The release reaches the control first; the bar's action follows it. Offline (another
        // job owns the chip) Enter writes nothing, as the disabled Write button does.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && online_)
            OnWrite();
        else if (k->key() == Qt::Key_Escape)
            OnEscape();
        break;
    }
    case QEvent::MouseMove: OnMouseMove(static_cast<QMouseEvent*>(e)->globalPosition().toPoint()); break;
    default: break;
    }
    return QWidget::eventFilter(watched, e);
}
