#pragma once
// Combo boxes painted in chosen colours. CHoverColors holds a normal and a hover pair of text and
// background colours; a box starts hovering, so the hover pair is the one shown and callers give
// equal pairs. A text wider than the closed box shows cut, whole in the tip (elidedcombo.h).
// CAutoWidthComboBox widens its drop-down list to its widest entry.
#include <QComboBox>
#include <memory>

#include "framework/controls/colorref.h"
#include "framework/controls/uiclock.h"

class CHoverColors {
public:
    static constexpr int kHoverTimerId = 1;
    static constexpr int kHoverIntervalMs = 10;

    virtual ~CHoverColors() = default;
    void SetColors(vnt::COLORREF text, vnt::COLORREF background, vnt::COLORREF hoverText,
                   vnt::COLORREF hoverBackground);
    bool IsHovering() const { return hover_; }

protected:
    virtual void ColorsChanged() {}

    vnt::COLORREF text_ = vnt::RGB(0, 0, 0);
    vnt::COLORREF background_ = vnt::RGB(255, 255, 255);
    vnt::COLORREF hoverText_ = vnt::RGB(0, 0, 0);
    vnt::COLORREF hoverBackground_ = vnt::RGB(255, 255, 255);
    bool hover_ = false;
};

class CColorComboBox : public QComboBox, public CHoverColors {
    Q_OBJECT
public:
    explicit CColorComboBox(QWidget* parent = nullptr);
    ~CColorComboBox() override;

    // The pair in use now: text, background.
    vnt::COLORREF GetShownTextColor() const { return hover_ ? hoverText_ : text_; }
    vnt::COLORREF GetShownBkColor() const { return hover_ ? hoverBackground_ : background_; }

protected:
    void ColorsChanged() override { ApplyColors(); }
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void ApplyColors();
    void OnHoverTimer();

    std::unique_ptr<vnt::ui::Timer> hoverTimer_;
    vnt::ui::Clock& clock_;
};

class CAutoWidthComboBox : public CColorComboBox {
    Q_OBJECT
public:
    explicit CAutoWidthComboBox(QWidget* parent = nullptr);
    // The widest entry plus a scroll bar, plus the width of "0".
    int ComputeDroppedWidth() const;
    void showPopup() override;
};
