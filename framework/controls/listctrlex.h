#pragma once
// A self-drawn list: a header of column titles and rows of TAB-separated cells, where a cell
// "%<number>" is drawn as a bar filled to that percentage. Rows may carry their own colour and a
// 32-bit value. The parent learns of double clicks and selection changes through the registered
// message UWM_LSTCTRLEX_NOTIFICATION (wParam = code, lParam = the list) and the notification signal.
#include <QAbstractScrollArea>
#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/controls/colorref.h"

// The registered message id of "UWM_LSTCTRLEX_NOTIFICATION-{B591584D-6695-4b24-858C-64FFA4ECA4F5}".
extern const unsigned UWM_LSTCTRLEX_NOTIFICATION;

struct LISTCTRLEX_COLUMN {
    QString title;
    int width = 0;      // requested
    int pixelWidth = 0; // after layout
    QRect headerRect;
};

struct LISTCTRLEX_ROW {
    QString text; // cells separated by TAB
    std::uint32_t itemData = 0;
    bool hasColor = false;
    vnt::COLORREF color = 0;
};

class CListCtrlEx : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum NotifyCode : int { kLeftDoubleClick = 0, kRightDoubleClick = 1, kSelectionChanged = 2 };
    static constexpr int kHeaderHeight = 16;

    explicit CListCtrlEx(QWidget* parent = nullptr);
    ~CListCtrlEx() override;

    void InsertColumn(const QString& title, int width, int index);
    void DeleteColumn(int index);
    int GetColumnCount() const { return static_cast<int>(columns_.size()); }
    // A column's title and its head's rectangle in the row area's (viewport) coordinates.
    QString GetColumnTitle(int column) const;
    QRect HeaderRect(int column) const;

    // Appends when index is out of range; returns the row index used.
    int InsertItem(const QString& text, int index = -1, bool hasColor = false, vnt::COLORREF color = 0,
                   bool redraw = true);
    void DeleteItem(int row, bool redraw = true);
    bool MoveItemDown(int row, bool redraw = true);
    // Column < 0 replaces the whole row text; otherwise only that cell, and an unchanged cell
    // causes no repaint.
    void SetItemText(const QString& text, int row, int column, bool redraw = true);
    QString GetItemText(int row) const;
    void SetItemData(std::uint32_t value, int row);
    std::uint32_t GetItemData(int row) const;
    int GetItemCount() const { return static_cast<int>(rows_.size()); }

    void SetCurSel(int row);
    int GetCurSel() const { return selection_; }
    void ClearSelection();
    // The highest row that may be selected; -1 for none. Applies from the next SetCurSel.
    void SetSelectionLimit(int lastRow) { selectionLimit_ = lastRow; }

    // row < 0 applies to every row that has its own colour.
    void SetItemColor(int row, bool hasColor, vnt::COLORREF color);
    bool GetItemColor(int row, vnt::COLORREF* color) const;
    int GetNextColoredItem(int after) const;
    void RedrawItem(int row);

    int GetTopIndex() const { return topRow_; }
    int GetCountPerPage() const { return page_; }
    int GetRowHeight() const { return rowHeight_; }
    // A visible cell's rectangle in the row area's (viewport) coordinates.
    QRect CellRect(int row, int column) const;

    // A cell "%n" is a bar of n percent (0..100); false for a text cell.
    static bool ParseBar(const QString& cell, int* percent);
    // The bar's rectangle inside a cell: from the left over percent of the width, 1 pixel inset.
    static QRect BarRect(const QRect& cell, int percent);

Q_SIGNALS:
    void notification(int code);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void Notify(int code);
    void LayoutColumns();
    void UpdatePage();
    void UpdateScrollBar();
    void ClampTopRow();
    QRect RowRect(int row) const;
    bool InRowArea(int y) const;
    int RowAt(int y) const;

    std::vector<std::unique_ptr<LISTCTRLEX_COLUMN>> columns_;
    std::vector<std::unique_ptr<LISTCTRLEX_ROW>> rows_;
    int rowHeight_ = 13;
    int selection_ = -1;
    int selectionLimit_ = -1;
    int topRow_ = 0;
    int page_ = 42;
    bool capturing_ = false;
};
