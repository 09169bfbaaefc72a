#pragma once
// Edits with their own background and text colours, used to flag invalid entries: white on dark
// red while invalid, black on white when valid. CColorEdit is the one-line edit; the read-only
// multi-line text boxes of the panels use CColorMultiLineEdit.
#include <QLineEdit>
#include <QPlainTextEdit>

#include "framework/controls/colorref.h"

class CColorEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CColorEdit(QWidget* parent = nullptr);
    void SetColors(vnt::COLORREF background, vnt::COLORREF text);
    vnt::COLORREF GetBkColor() const { return background_; }
    vnt::COLORREF GetTextColor() const { return text_; }

private:
    vnt::COLORREF background_ = vnt::RGB(255, 255, 255);
    vnt::COLORREF text_ = vnt::RGB(0, 0, 0);
};

class CColorMultiLineEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CColorMultiLineEdit(QWidget* parent = nullptr);
    void SetColors(vnt::COLORREF background, vnt::COLORREF text);
    vnt::COLORREF GetBkColor() const { return background_; }
    vnt::COLORREF GetTextColor() const { return text_; }

private:
    vnt::COLORREF background_ = vnt::RGB(255, 255, 255);
    vnt::COLORREF text_ = vnt::RGB(0, 0, 0);
};
