#pragma once
// The Normal View's "Components" side panel: a picture of the chip's reference components on a
// bitmap button. No inputs, no registers.
#include <QAbstractButton>
#include <QPixmap>
#include <array>
#include <cstdint>

#include "plugins/reference/ui/normalview/normalviewhost.h"

class CNormalViewPage;
class CToolTipCtrlEx;

// A button drawn from three images: U normal, D pressed, X disabled.
class CBitmapButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CBitmapButton(QWidget* parent = nullptr);
    // Loads the three images of the base name (the button's caption); false when none is known.
    bool LoadBitmaps(const QString& baseName);
    bool HasBitmaps() const { return !normal_.isNull(); }
    QSize sizeHint() const override;
    QPixmap Image(char suffix) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap normal_;
    QPixmap pressed_;
    QPixmap disabled_;
};

class CComponentsPanel : public CPluginPanel {
    Q_OBJECT
public:
    static constexpr int kFirstButtonId = 6281;
    static constexpr int kButtons = 4;

    CComponentsPanel(CNormalViewPage* page, QWidget* parent);
    ~CComponentsPanel() override;

    bool PrepareRegisters() override;

    // The button of a chip id: 6281 QX7302, 6282 QX8203, 6283 QX8214 and the QX583 parts,
    // 6284 QX8203E.
    static int ButtonIdFor(std::uint32_t chipId);
    CBitmapButton* Button(int id) const;
    CBitmapButton* ChipButton() const { return Button(buttonId_); }

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    std::array<CBitmapButton*, kButtons> buttons_{};
    CNormalViewPage* page_;
    CToolTipCtrlEx* tip_ = nullptr;
    int buttonId_;
    std::uint8_t empty_[1] = {};
};
