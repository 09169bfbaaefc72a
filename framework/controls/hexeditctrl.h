#pragma once
// A byte buffer shown as lines of hex bytes, each with its address and a label, overwritten nibble
// by nibble from the keyboard. The memory views of the 802.15.4 plug-ins show chip RAM in it.
//
// Line text: "0x" + address (base + line * bytes per line, zero-padded hex) + two blanks, then
// "%02X " per byte, then a blank and the line's label. The caret is a nibble index into the data
// (two per byte, high nibble first); it never leaves the data, whatever the mouse or keys ask.
#include <QAbstractScrollArea>
#include <QString>
#include <cstdint>
#include <vector>

class CHexEditCtrl : public QAbstractScrollArea {
    Q_OBJECT
public:
    // A left-button press is told to the parent as the Win32 WM_COMMAND with this notification code
    // and control id in wParam (MAKEWPARAM(id, code)) and the control in lParam, and as clicked().
    static constexpr unsigned kWmCommand = 0x0111;
    static constexpr int kNotifyClicked = 0x401;
    static constexpr int kCtrlId = 101;

    explicit CHexEditCtrl(QWidget* parent = nullptr);
    ~CHexEditCtrl() override;

    // Drops the old data; size zeroed bytes, ceil(size / bytesPerLine) lines with empty labels.
    // A size below 1 or fewer than one byte per line leaves the control without data.
    void Setup(int size, int bytesPerLine, int labelWidth);
    // Copies count bytes from source into the data at offset (the part that lies inside the data)
    // and rebuilds the lines; repaints when count is at least 1.
    void SetBytes(const std::uint8_t* source, int offset, int count);
    // The same, the address column starting at base from this call on.
    void SetBytesWithBase(const std::uint8_t* source, int offset, int count, int base);
    // Copies the data from offset for count bytes into destination at the same offset; only the
    // part that lies inside the data, nothing when there is none.
    void GetBytes(std::uint8_t* destination, int offset, int count) const;
    // A negative line counts as line 0; a missing line or a text longer than the label width
    // changes nothing.
    void SetLineLabel(const QString& text, int line);

    int GetSize() const { return size_; }
    int GetLineCount() const { return lineCount_; }
    int GetAddressDigits() const { return shownDigits_; }
    QString GetLineText(int line) const;
    int GetCaret() const { return caret_; }
    int GetFirstVisibleLine() const { return firstLine_; }
    int GetVisibleLines() const { return visibleLines_; }
    int GetLineHeight() const { return lineHeight_; }
    int GetCharWidth() const { return charWidth_; }
    // The caret's character cell in viewport coordinates; empty while it is not placed or not shown.
    QRect CaretCellRect() const;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void UpdateMetrics();
    void UpdateScrollBar();
    void RebuildLines();
    int FirstHexColumn() const { return shownDigits_ + 4; }
    int LastHexColumn() const { return FirstHexColumn() + 3 * bytesPerLine_ - 2; }
    // Places the caret on the cell at (row relative to the first visible line, column), scrolling
    // a row outside the view into it.
    void PlaceCaret(int row, int column);
    void MoveCaretTo(int nibble);
    QRect LineRect(int line) const;

    std::vector<std::uint8_t> data_; // whole lines, the bytes past size_ stay zero
    std::vector<QString> lines_;
    std::vector<QString> labels_;
    int size_ = 0;
    int bytesPerLine_ = 0;
    int labelWidth_ = 0;
    int lineCount_ = 0;
    int addressDigits_ = 0; // from the size
    int shownDigits_ = 0;   // at least addressDigits_, wider when the base address needs it
    int baseAddress_ = 0;
    int caret_ = 0;
    bool caretPlaced_ = false;
    int firstLine_ = 0;
    int visibleLines_ = 1;
    int lineHeight_ = 1;
    int charWidth_ = 1;
    bool capturing_ = false;
};
