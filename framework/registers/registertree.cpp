/*
 * Shows a register table as a two-level tree, registers with their bit fields beneath, and writes
 * help for the item under the mouse or the current item into another object. Fill builds the items
 * with all values at zero and stores in each one its row index in the table. UpdateValues and
 * ShowHelp go back through that index to the table row, so the table must stay alive and keep its
 * row order while the tree is in use. Until Fill has supplied a table, UpdateValues does nothing.
 */
#include "framework/registers/registertree.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

#include "framework/registers/registerrow.h"
#include "platform/fileio.h"

std::string RegisterItemText(const REG_DESC_ITEM& header, std::uint32_t value, int addressDigits)
{
    // The digit count is only a minimum width: an 8-bit register holding 0x5 shows 0x05, while a
    // value too large for its type is printed in full, not cut.
    const int valueDigits = header.type == REG_TYPE_32BIT ? 8 : header.type == REG_TYPE_16BIT ? 4 : 2;
    return vnt::io::CFormat("%s [0x%0*X]: 0x%0*X", header.name != nullptr ? header.name : "", addressDigits, header.hi,
                            valueDigits, value);
}

// Takes the value of the whole register and extracts the field's bits itself. An empty result
// means the field is hidden, and Fill then creates no item for it.
std::string FieldItemText(const REG_DESC_ITEM& field, std::uint32_t regValue)
{
    if (field.display == FIELD_HIDDEN)
        return {};
    std::string text =
        field.hi == field.lo ? vnt::io::CFormat("[%u] ", field.lo) : vnt::io::CFormat("[%u:%u] ", field.hi, field.lo);
    text += vnt::io::CFormat("%s: ", field.name != nullptr ? field.name : "");
    const std::uint32_t bits = GetFieldBits(regValue, field);
    switch (field.display) {
    case FIELD_BUTTON: text += vnt::io::CFormat("%d", static_cast<int>(bits)); break;
    // Rounds the field width up to whole hex digits: bits 9:4 are 6 wide, so (9 - 4 + 4) / 4 gives
    // 2 digits.
    case FIELD_HEX: text += vnt::io::CFormat("0x%0*X", static_cast<int>((field.hi - field.lo + 4) / 4), bits); break;
    case FIELD_SIGNED: text += vnt::io::CFormat("%d", GetFieldBitsSigned(regValue, field)); break;
    case FIELD_UNSIGNED: text += vnt::io::CFormat("%u", bits); break;
    case FIELD_CONVERTER:
        if (field.options.converter != nullptr) {
            char buf[REG_CONVERTER_TEXT_SIZE] = {};
            field.options.converter(static_cast<int>(bits), buf);
            // Ends the text even if the converter filled the whole buffer, so the append below
            // cannot run past it.
            buf[REG_CONVERTER_TEXT_SIZE - 1] = '\0';
            text += buf;
        }
        break;
    case FIELD_OPTIONS: text += GetOptionLine(field.options.text, bits); break;
    default: break;
    }
    return text;
}

CRegisterTree::CRegisterTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setMouseTracking(true);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { ShowHelp(item); });
}

CRegisterTree::~CRegisterTree() = default;

void CRegisterTree::Fill(const REG_DESC_ITEM* table, QObject* helpWindow, std::uint32_t base)
{
    table_ = table;
    help_ = helpWindow;
    base_ = base;
    setRootIsDecorated(true);
    if (table_ == nullptr)
        return;
    digits_ = GetRegisterAddressDigits(table_);
    QTreeWidgetItem* parent = nullptr;
    bool hidden = false;
    // The walk stops only at the end marker, so the table must have one. Fields belong to the last
    // header before them.
    for (const REG_DESC_ITEM* row = table_; row->type != REG_TYPE_END_TABLE; ++row) {
        const int index = static_cast<int>(row - table_);
        if (IsRegisterHeader(*row)) {
            hidden = row->display == FIELD_HIDDEN;
            // Clearing the parent makes the fields that follow a hidden register drop out with it.
            parent = nullptr;
            if (hidden)
                continue;
            parent = new QTreeWidgetItem(this, QStringList(QString::fromStdString(RegisterItemText(*row, 0, digits_))));
            parent->setData(0, Qt::UserRole, index);
        } else if (row->type == REG_TYPE_FIELD && parent != nullptr && !hidden) {
            const std::string text = FieldItemText(*row, 0);
            if (text.empty())
                continue;
            auto* child = new QTreeWidgetItem(parent, QStringList(QString::fromStdString(text)));
            child->setData(0, Qt::UserRole, index);
        }
    }
}

// Values are indexed by address minus base. A null array or an address outside the window reads as
// 0: with base 0x100, 0x1FF is entry 255, but 0x200 gives 0.
std::uint32_t CRegisterTree::ValueOf(const REG_DESC_ITEM& header, const std::uint32_t* values) const
{
    // The test against the base comes first because the unsigned subtraction would wrap for a
    // lower address.
    if (values == nullptr || header.hi < base_ || header.hi - base_ >= kRegisterValueCount)
        return 0;
    return values[header.hi - base_];
}

void CRegisterTree::UpdateValues(const std::uint32_t* values)
{
    if (table_ == nullptr)
        return;
    for (int r = 0; r < topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = topLevelItem(r);
        const REG_DESC_ITEM& header = table_[item->data(0, Qt::UserRole).toInt()];
        const std::uint32_t value = ValueOf(header, values);
        const QString text = QString::fromStdString(RegisterItemText(header, value, digits_));
        if (item->text(0) != text)
            item->setText(0, text);
        for (int c = 0; c < item->childCount(); ++c) {
            QTreeWidgetItem* child = item->child(c);
            // Fields get the register's full value, so parent and children always show the same
            // reading.
            const QString fieldText =
                QString::fromStdString(FieldItemText(table_[child->data(0, Qt::UserRole).toInt()], value));
            if (child->text(0) != fieldText)
                child->setText(0, fieldText);
        }
    }
}

// A null item, or a row without help, clears the help text.
void CRegisterTree::ShowHelp(QTreeWidgetItem* item)
{
    if (help_ == nullptr)
        return;
    QString text;
    if (item != nullptr && table_ != nullptr) {
        const char* help = table_[item->data(0, Qt::UserRole).toInt()].help;
        if (help != nullptr)
            text = QString::fromLatin1(help);
    }
    // Text edit widgets expose their content as "plainText", labels as "text"; probing the
    // property serves both without knowing the widget's class.
    const char* property = help_->property("plainText").isValid() ? "plainText" : "text";
    help_->setProperty(property, text);
}

QTreeWidgetItem* CRegisterTree::ItemOnLabel(QPoint pos) const
{
    // Only the label counts: the branch area and the blank rest of the row belong to no item.
    QTreeWidgetItem* item = itemAt(pos);
    if (item == nullptr)
        return nullptr;
    const QRect rect = visualItemRect(item);
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // The margin counts on both sides of the text: with left edge 20, text width 100 and margin 3,
    // x = 125 still hits and 126 misses.
    const int labelRight = rect.left() + fontMetrics().horizontalAdvance(item->text(0)) + 2 * margin;
    return pos.x() >= rect.left() && pos.x() < labelRight ? item : nullptr;
}

void CRegisterTree::mouseMoveEvent(QMouseEvent* e)
{
    // Moving off a label clears the help, even while an item is still current.
    ShowHelp(ItemOnLabel(e->position().toPoint()));
    QTreeWidget::mouseMoveEvent(e);
}

void CRegisterTree::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // Accepting Escape keeps it from reaching the parent, where a dialog would close on it.
        e->accept();
        return;
    }
    QTreeWidget::keyPressEvent(e);
}
