#pragma once
// The register tree of the status panel: every register of the window's table with its value and,
// below it, its bit fields decoded by display kind. Hovering or selecting an item puts its help
// text into a help window the owner supplies.
#include <QPointer>
#include <QTreeWidget>
#include <cstdint>
#include <string>

#include "framework/regdesc/regdesc.h"

// Item texts; a field item text is empty for a hidden field.
std::string RegisterItemText(const REG_DESC_ITEM& header, std::uint32_t value, int addressDigits);
std::string FieldItemText(const REG_DESC_ITEM& field, std::uint32_t regValue);

class CRegisterTree : public QTreeWidget {
    Q_OBJECT
public:
    CRegisterTree(QWidget* parent = nullptr);
    ~CRegisterTree() override;

    // Adds the items, once. `table` is the window's own copy and must outlive the tree; the help
    // window takes texts through its "plainText" or "text" property.
    void Fill(const REG_DESC_ITEM* table, QObject* helpWindow, std::uint32_t base);
    // `values`: kRegisterValueCount entries indexed by address minus base.
    void UpdateValues(const std::uint32_t* values);

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void ShowHelp(QTreeWidgetItem* item);
    QTreeWidgetItem* ItemOnLabel(QPoint pos) const;
    std::uint32_t ValueOf(const REG_DESC_ITEM& header, const std::uint32_t* values) const;

    const REG_DESC_ITEM* table_ = nullptr;
    QPointer<QObject> help_;
    std::uint32_t base_ = 0;
    int digits_ = 2;
};
