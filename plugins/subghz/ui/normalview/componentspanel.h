#pragma once
// The Normal View's "Components" side panel: a picture of the chip's reference components on a
// bitmap button. No inputs, no registers.
#include <QAbstractButton>
#include <QPixmap>
#include <cstdint>
#include <span>
#include <vector>

#include "plugins/kit/shell/panelprotocol.h"
#include "plugins/subghz/ui/normalview/normalviewdescription.h"

class CToolTipCtrlEx;

// A button drawn from three images: U normal, D pressed, X disabled.
class CBitmapButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CBitmapButton(QWidget* parent = nullptr);
    // Loads the three images of the base name (the button's caption) from the pictures; false
    // when none has that caption.
    bool LoadBitmaps(const QString& baseName, std::span<const vnt::normalview::ComponentPicture> pictures);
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

    // The picture of the description's chip among the description's pictures.
    CComponentsPanel(IPluginWindow* window, const vnt::normalview::NormalViewDescription& description, QWidget* parent);
    ~CComponentsPanel() override;

    bool PrepareRegisters() override;

    // The button of a picture id (the family's first picture id and up).
    CBitmapButton* Button(int id) const;
    CBitmapButton* ChipButton() const { return Button(buttonId_); }

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    std::vector<CBitmapButton*> buttons_;
    int firstId_;
    CToolTipCtrlEx* tip_ = nullptr;
    int buttonId_;
    std::uint8_t empty_[1] = {};
};
