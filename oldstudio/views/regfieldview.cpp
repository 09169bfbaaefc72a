/*
 * Turns a chip's class table into a form of hex edits, field controls and board buttons, and moves
 * values between form, slots and chip. registerValues is the shared state: OnToggle and
 * OnFieldChanged change a slot, and ShowRegisters and UpdateBitControls paint the slots back onto
 * the form. Typed hex enters the slots through ReadEdits, so an action that needs it has to run
 * ApplyEdits first. Bus work is handed to RunPortJob with its values copied out beforehand, and
 * Read ends in a listing, leaving the slots alone.
 */
#include "oldstudio/views/regfieldview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "oldstudio/app/vantrelapp.h"
#include "oldstudio/app/vantreldoc.h"
#include "oldstudio/bus/portjob.h"
#include "oldstudio/core/regedit.h"
#include "oldstudio/core/registerimage.h"
#include "oldstudio/views/formparts.h"
#include "oldstudio/views/regeditform.h"
#include "platform/userdialogs.h"

namespace vnt::old {

namespace {

// The field's bits in register position: width 4 at shift 3 gives 0x0F << 3 = 0x78. The width must
// stay below 32 for the shift to be defined.
std::uint32_t Mask(const RegFieldCtl& f)
{
    return ((1u << f.width) - 1u) << f.shift;
}

// Gives maximum + 1 items whose index equals the number shown, which lets ExchangeFields take
// currentIndex as the field value.
QStringList Items(int maximum)
{
    QStringList items;
    for (int i = 0; i <= maximum; ++i)
        items << QString::number(i);
    return items;
}

constexpr int kControlsPerLine = 6;

} // namespace

// Pairs values with c.reads by index and stops at the shorter of the two. A value 0x53 for CURRENT
// at 0x09 in a three-wire class becomes "09h:", tab, "53", tab, "CURRENT".
std::string RegFieldListing(const RegFieldViewClass& c, std::span<const std::uint8_t> values)
{
    std::string out = c.listingHeader;
    char buf[64];
    for (std::size_t i = 0; i < c.reads.size() && i < values.size(); ++i) {
        const RegListed& r = c.reads[i];
        if (!r.name)
            continue;
        if (r.showAddress) {
            std::snprintf(buf, sizeof buf, "%02X%s", r.address, c.addressSuffix);
            out += buf;
        }
        std::snprintf(buf, sizeof buf, "\t%02X\t%s\n", values[i], r.name);
        out += buf;
    }
    return out;
}

// A rebuilding field ignores reg and joins all flagged fields of its slot, so fieldValues must be
// current for its neighbours too. Any other field replaces just its own bits: with 0x5E in
// CURRENT, VCO 9 gives (0x5E & ~0xF0) | 0x90 = 0x9E. The final mask cuts off a value too wide for
// its field.
std::uint32_t SetField(const RegFieldViewClass& c, std::span<const int> fieldValues, std::size_t field,
                       std::uint32_t reg)
{
    const RegFieldCtl& f = c.fields[field];
    if (f.rebuilds) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < c.fields.size(); ++i)
            if (c.fields[i].slot == f.slot && c.fields[i].rebuilds)
                v |= (static_cast<std::uint32_t>(fieldValues[i]) << c.fields[i].shift) & Mask(c.fields[i]);
        return v;
    }
    return (reg & ~Mask(f)) | ((static_cast<std::uint32_t>(fieldValues[field]) << f.shift) & Mask(f));
}

// edits_ runs parallel to class_.edits and fieldControls_ to class_.fields; the other methods rely
// on these shared indices. The form is only built here, and its values arrive with
// OnInitialUpdate.
CRegisterFieldView::CRegisterFieldView(CVantrelDoc* doc, const RegFieldViewClass& c, QWidget* parent)
    : CRegisterEditView(doc, c.device, static_cast<std::size_t>(c.slots), parent), class_(c),
      fieldValues(c.fields.size(), 0), fieldControls_(c.fields.size(), nullptr)
{
    QVBoxLayout* form = FormLayout(this);
    std::vector<QGridLayout*> grids;
    std::vector<int> rows(c.groups.size(), 0);
    for (const char* title : c.groups) {
        auto* box = new QGroupBox(QString::fromLatin1(title), this);
        grids.push_back(new QGridLayout(box));
        grids.back()->setColumnStretch(2, 1);
    }
    // The group of the first edit comes first (the QX9327's MAIN has a group of its own on top).
    std::vector<int> order;
    // Collects each group once, in the order in which the edits first name it.
    for (const RegEditRow& e : c.edits)
        if (std::find(order.begin(), order.end(), e.group) == order.end())
            order.push_back(e.group);
    for (int g : order)
        form->addWidget(grids[static_cast<std::size_t>(g)]->parentWidget());

    for (const RegEditRow& e : c.edits) {
        QGridLayout* grid = grids[static_cast<std::size_t>(e.group)];
        QWidget* box = grid->parentWidget();
        const int row = rows[static_cast<std::size_t>(e.group)]++;
        grid->addWidget(new QLabel(QString::fromLatin1(e.label), box), row, 0);
        QLineEdit* edit = MakeRegisterEdit(box, e.edit);
        if (c.applyOnLeave)
            connect(edit, &QLineEdit::editingFinished, this, [this] { ApplyEdits(); });
        edits_.push_back(edit);
        grid->addWidget(edit, row, 1);
        // A register's controls share a line up to six; more are split into equal lines (the eight
        // bits of a whole register as two nibbles), so that no row is wider than the main window.
        const auto count = static_cast<int>(
            std::count_if(c.fields.begin(), c.fields.end(), [&e](const RegFieldCtl& f) { return f.slot == e.slot; }));
        // Rounds up both ways: eight controls need (8 + 5) / 6 = 2 lines of (8 + 1) / 2 = 4, and
        // seven give a line of four and one of three. A register without controls has 0 lines, and
        // the fallback to 1 avoids dividing by zero.
        const int lines = (count + kControlsPerLine - 1) / kControlsPerLine;
        const int perLine = lines > 0 ? (count + lines - 1) / lines : 1;
        auto* controls = new QGridLayout;
        grid->addLayout(controls, row, 2);
        int placed = 0;
        for (std::size_t i = 0; i < c.fields.size(); ++i) {
            const RegFieldCtl& f = c.fields[i];
            if (f.slot != e.slot)
                continue;
            const QString label = QString::fromLatin1(f.label);
            auto* item = new QHBoxLayout;
            controls->addLayout(item, placed / perLine, placed % perLine);
            ++placed;
            QWidget* w = nullptr;
            switch (f.kind) {
            case FieldKind::Check: {
                auto* check = new QCheckBox(label, box);
                connect(check, &QCheckBox::clicked, this, [this, i] { OnToggle(i); });
                w = check;
                break;
            }
            case FieldKind::Combo:
            case FieldKind::List: {
                item->addWidget(new QLabel(label, box));
                auto* combo = new QComboBox(box);
                combo->setEditable(f.kind == FieldKind::Combo);
                combo->addItems(Items(f.maximum));
                // Filling an empty combo box selects its first item; -1 clears that, so 0 does not
                // look chosen before a register has been shown.
                combo->setCurrentIndex(-1);
                connect(combo, &QComboBox::activated, this, [this, i] { OnFieldChanged(i); });
                w = combo;
                break;
            }
            case FieldKind::Number: {
                item->addWidget(new QLabel(label, box));
                auto* number = new QLineEdit(QStringLiteral("0"), box);
                number->setFixedWidth(number->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 8);
                // Typing changes the register at once; a refresh from the registers does not.
                connect(number, &QLineEdit::textEdited, this, [this, i] { OnFieldChanged(i); });
                w = number;
                break;
            }
            }
            // The control's id from the table becomes its object name. Storing the widget at index
            // i is what lets FieldControl find it by field number.
            w->setObjectName(QString::number(f.id));
            fieldControls_[i] = w;
            item->addWidget(w);
        }
        // The empty column after the last control takes the spare width and keeps the controls
        // packed to the left.
        controls->setColumnStretch(perLine, 1);
    }

    auto* board = new QGroupBox(QStringLiteral("Board Control"), this);
    auto* buttons = new QHBoxLayout(board);
    auto button = [&](int id, const char* text, void (CRegisterFieldView::*handler)()) {
        QPushButton* b = AddButton(board, id, QString::fromLatin1(text));
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b);
    };
    if (c.reset == ResetKind::Adapter) {
        button(c.readId, c.readText, &CRegisterFieldView::OnRead);
        button(c.calibrateId, c.calibrateText, &CRegisterFieldView::OnCalibrate);
        button(c.resetId, c.resetText, &CRegisterFieldView::OnReset);
    } else {
        button(c.calibrateId, c.calibrateText, &CRegisterFieldView::OnCalibrate);
        button(c.resetId, c.resetText, &CRegisterFieldView::OnReset);
        button(c.readId, c.readText, &CRegisterFieldView::OnRead);
    }
    buttons->addStretch(1);
    form->addWidget(board);
    form->addStretch(1);
}

QWidget* CRegisterFieldView::FieldControl(std::size_t field) const
{
    return fieldControls_[field];
}

// Slots beyond the end of the image array start at 0. The start values come after the copy because
// they replace what the image gave for those slots.
void CRegisterFieldView::OnInitialUpdate()
{
    const CRegister& image = *GetDocument()->m_pRegister;
    const std::size_t fromImage = class_.fromArrayB ? CRegister::kRegB : CRegister::kRegA;
    for (std::size_t i = 0; i < registerValues.size(); ++i) {
        const int index = static_cast<int>(i);
        registerValues[i] = i < fromImage ? (class_.fromArrayB ? image.GetRegB(index) : image.GetRegA(index)) : 0u;
    }
    for (const auto& [slot, value] : class_.startValues)
        registerValues[static_cast<std::size_t>(slot)] = value;
    ShowRegisters();
    UpdateBitControls();
}

void CRegisterFieldView::ReadEdits()
{
    for (std::size_t i = 0; i < class_.edits.size(); ++i) {
        std::uint32_t& slot = registerValues[static_cast<std::size_t>(class_.edits[i].slot)];
        slot = TakeHexEdit(edits_[i]->text().toStdString(), slot);
    }
}

void CRegisterFieldView::ShowRegisters()
{
    for (std::size_t i = 0; i < class_.edits.size(); ++i) {
        const std::uint32_t v = registerValues[static_cast<std::size_t>(class_.edits[i].slot)];
        const std::string text = HexByteText(v);
        // Only the letter case differs between the classes; the slot value is the same.
        edits_[i]->setText(class_.upperCase ? QString::fromStdString(text).toUpper() : QString::fromStdString(text));
    }
}

// Each field is masked out and shifted down: 0x2A in the QX9327's FRONT_END shows BUF set, LNA 1,
// IF_RSSI 1 and BYPASS clear.
void CRegisterFieldView::UpdateBitControls()
{
    // Setting the controls sends none of the signals their handlers listen to (clicked, activated,
    // textEdited), so no register is rebuilt from fields here.
    for (std::size_t i = 0; i < class_.fields.size(); ++i) {
        const RegFieldCtl& f = class_.fields[i];
        const int v = static_cast<int>((registerValues[static_cast<std::size_t>(f.slot)] & Mask(f)) >> f.shift);
        QWidget* w = FieldControl(i);
        switch (f.kind) {
        case FieldKind::Check: static_cast<QCheckBox*>(w)->setChecked(v != 0); break;
        // This changes the text of the combo box and not its current index, which stays at the
        // last pick. The rebuilding fields in the tables are number edits, whose text is always
        // read afresh; a rebuilding Combo would bring an old index into the register.
        case FieldKind::Combo: static_cast<QComboBox*>(w)->setEditText(QString::number(v)); break;
        case FieldKind::List: static_cast<QComboBox*>(w)->setCurrentIndex(v); break;
        case FieldKind::Number: static_cast<QLineEdit*>(w)->setText(QString::number(v)); break;
        }
    }
}

// The edits must be read first, since ShowRegisters overwrites their text. Showing them last puts
// the slot's value back into an edit whose text was not taken.
void CRegisterFieldView::ApplyEdits()
{
    ReadEdits();
    UpdateBitControls();
    ShowRegisters();
}

// Goes through all fields, not just the changed one, because a rebuilding register needs the
// numbers of its neighbours. Check boxes are passed over; OnToggle works on the register bit
// directly.
void CRegisterFieldView::ExchangeFields()
{
    bool refused = false;
    for (std::size_t i = 0; i < class_.fields.size(); ++i) {
        const RegFieldCtl& f = class_.fields[i];
        QWidget* w = FieldControl(i);
        if (f.kind == FieldKind::Combo || f.kind == FieldKind::List) {
            // No valid selection: the field stays 0.
            const int index = static_cast<QComboBox*>(w)->currentIndex();
            // Typed text confirmed in an editable combo box can be appended as a new item, with an
            // index above the maximum; that counts as 0 as well.
            fieldValues[i] = index >= 0 && index <= f.maximum ? index : 0;
            continue;
        }
        if (f.kind != FieldKind::Number)
            continue;
        auto* edit = static_cast<QLineEdit*>(w);
        const QString text = edit->text().trimmed();
        if (text.isEmpty())
            continue; // being typed: the field keeps its value
        bool ok = false;
        const int v = text.toInt(&ok);
        // With a maximum of 15, "16" and "-1" are refused, and so is text that is no integer.
        if (ok && v >= 0 && v <= f.maximum) {
            fieldValues[i] = v;
            continue;
        }
        // Refused: the field keeps its previous value, shown again.
        if (!refused)
            vnt::ui::MessageBox(this, QStringLiteral("Please enter an integer between 0 and %1.").arg(f.maximum),
                                CVantrelApp::Title(), vnt::ui::MB_OK | vnt::ui::MB_ICONWARNING);
        // Limits one pass to a single message, while every refused edit still gets its old number
        // back.
        refused = true;
        edit->setText(QString::number(fieldValues[i]));
    }
}

// Flips the bit instead of copying the box's state, so box and register must agree before the
// click; UpdateBitControls sees to that. With MAIN at 0x3B, a click on F_REG gives 0x7B and a
// second one 0x3B again.
void CRegisterFieldView::OnToggle(std::size_t field)
{
    const RegFieldCtl& f = class_.fields[field];
    registerValues[static_cast<std::size_t>(f.slot)] ^= Mask(f);
    ShowRegisters();
}

// ExchangeFields has to run before SetField, which works from fieldValues. The controls are not
// refreshed afterwards, so a number edit that was just emptied stays empty for the next digit.
void CRegisterFieldView::OnFieldChanged(std::size_t field)
{
    ExchangeFields();
    std::uint32_t& reg = registerValues[static_cast<std::size_t>(class_.fields[field].slot)];
    reg = SetField(class_, fieldValues, field, reg);
    ShowRegisters();
}

// Takes over typed text first, so the chip gets what the form shows. A step with a negative slot
// sends its constant; the others send the low byte of their slot.
void CRegisterFieldView::OnUpdateDevice()
{
    ApplyEdits();
    std::vector<std::pair<std::uint32_t, std::uint32_t>> writes;
    for (const RegStep& s : class_.writes)
        writes.emplace_back(s.address,
                            s.slot < 0 ? s.constant : registerValues[static_cast<std::size_t>(s.slot)] & 0xFFu);
    // The job captures copies of the pointer, port and list rather than the view, so later edits
    // do not change what is sent.
    CChipBus* bus = &chipBus;
    const RegisterPort port = class_.port;
    RunPortJob(window(), [bus, port, writes] {
        for (const auto& [address, value] : writes)
            bus->WriteRegister(port, address, value);
    });
}

void CRegisterFieldView::OnCalibrate()
{
    // The CAL slot as it stands: the edits are not taken over first.
    const std::uint32_t cal = registerValues[static_cast<std::size_t>(class_.calSlot)];
    CChipBus* bus = &chipBus;
    const RegisterPort port = class_.port;
    const std::uint32_t address = class_.calAddress;
    RunPortJob(window(), [bus, port, address, cal] { bus->CalibratePulse(port, address, cal); });
}

void CRegisterFieldView::OnReset()
{
    CChipBus* bus = &chipBus;
    if (class_.reset == ResetKind::Adapter) {
        RunPortJob(window(), [bus] { bus->ResetAdapterSpi(); });
        return;
    }
    // Register 0 is written with bit 0 clear and then set, its other bits as in the slot: 0x3B
    // goes out as 0x3A, then 0x3B. Bit 0 ends up set on the chip even if the slot has it clear,
    // and the slot itself is not changed.
    const std::uint32_t v = registerValues[0] & 0xFEu;
    RunPortJob(window(), [bus, v] {
        bus->WriteThreeWire(0x00, v);
        bus->WriteThreeWire(0x00, v | 0x01u);
    });
}

void CRegisterFieldView::OnRead()
{
    std::vector<std::uint8_t> addresses;
    for (const RegListed& r : class_.reads)
        addresses.push_back(r.address);
    // Both lambdas share this vector: the first fills it, the second turns it into text. It is
    // sized beforehand so that value i belongs to class_.reads[i], unnamed entries included.
    auto values = std::make_shared<std::vector<std::uint8_t>>(addresses.size());
    CChipBus* bus = &chipBus;
    const RegisterPort port = class_.port;
    RunPortJob(
        window(),
        [bus, port, addresses, values] {
            for (std::size_t i = 0; i < addresses.size(); ++i)
                (*values)[i] = bus->ReadRegister(port, addresses[i]);
        },
        [this, values] { ShowListing(this, RegFieldListing(class_, *values)); });
}

void CRegisterFieldView::OnPrintRegisters()
{
    // The slots are saved as they stand, in the class's file order; text still waiting in an edit
    // is not taken over.
    std::vector<EepRecord> records;
    for (const RegStep& s : class_.file)
        records.push_back({s.address, registerValues[static_cast<std::size_t>(s.slot)]});
    PrintEepFile(this, EepRecordsText(records));
}

void CRegisterFieldView::OnLoadRegisters()
{
    // Starts from the present slot values, one for each file step, so an entry the reader does not
    // set keeps its value.
    std::vector<std::uint32_t> records;
    for (const RegStep& s : class_.file)
        records.push_back(registerValues[static_cast<std::size_t>(s.slot)]);
    if (!LoadEepFile(this, [&records](std::span<const std::uint8_t> data) { return ReadEepRecords(data, records); }))
        return;
    // Reached only after a successful load, so a cancelled or refused file leaves the slots alone.
    // Slots outside the file table, such as the QX9327's slot 19, keep their values.
    for (std::size_t i = 0; i < records.size(); ++i)
        registerValues[static_cast<std::size_t>(class_.file[i].slot)] = records[i];
    ShowRegisters();
    UpdateBitControls();
}

} // namespace vnt::old
