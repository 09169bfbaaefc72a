/*
 * Draws a small schematic of the chip's surroundings and shows it, centred, on a button. The panel
 * makes one button per picture in the description, numbered from firstId_, but loads and shows
 * only the one whose id is buttonId_. LoadBitmaps renders that picture in three variants, and
 * paintEvent chooses among them by the button's state. Resizing the panel fits the buttons to the
 * new size and applies the same visibility rule again. The panel has no registers and reports an
 * empty list.
 */
#include "plugins/subghz/ui/normalview/componentspanel.h"

#include <QEvent>
#include <QPainter>

#include "framework/controls/tooltipctrlex.h"
#include "plugins/subghz/ui/normalview/normalviewhelp.h"

namespace {

constexpr int kWidth = 280;
constexpr int kHeight = 180;

// The reference design around the chip: crystal, decoupling, RF match towards the antenna.
QPixmap DrawComponents(const char* chipName, char suffix, int width = kWidth, int height = kHeight)
{
    // These hide the file constants of the same names. Only the pixmap size and the caption at the
    // bottom follow them; the other coordinates are fixed and laid out for 280 x 180.
    const int kWidth = width;
    const int kHeight = height;
    QPixmap pm(kWidth, kHeight);
    // 'X' draws in grey and 'D' on a grey background; any other suffix gives the normal look.
    const bool disabled = suffix == 'X';
    const QColor ink = disabled ? QColor(128, 128, 128) : QColor(0, 0, 0);
    pm.fill(suffix == 'D' ? QColor(224, 224, 224) : QColor(255, 255, 255));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 1));
    // The shift by one pixel makes the button look pushed in. It comes after the fill, so the
    // background still covers the whole pixmap.
    if (suffix == 'D')
        p.translate(1, 1);
    const QRect chip(105, 55, 70, 70);
    p.fillRect(chip, disabled ? QColor(200, 200, 200) : QColor(40, 40, 40));
    p.setPen(disabled ? QColor(240, 240, 240) : QColor(255, 255, 255));
    p.drawText(chip, Qt::AlignCenter, QString::fromLatin1(chipName));
    p.setPen(QPen(ink, 1));
    // Five pins on each side at y = 65, 77, 89, 101 and 113. QRect::right() is the last column
    // inside, 174 here, so the right pins start one further at 175.
    for (int i = 0; i < 5; ++i) {
        p.drawLine(chip.left() - 6, chip.top() + 10 + i * 12, chip.left(), chip.top() + 10 + i * 12);
        p.drawLine(chip.right() + 1, chip.top() + 10 + i * 12, chip.right() + 7, chip.top() + 10 + i * 12);
    }
    // Crystal with its load capacitors.
    const QRect xtal(30, 80, 22, 14);
    p.drawRect(xtal);
    p.drawLine(xtal.right(), xtal.center().y(), chip.left() - 6, xtal.center().y());
    p.drawText(QRect(10, 96, 70, 14), Qt::AlignCenter, QStringLiteral("X1 26 MHz"));
    // One capacitor on each side of the crystal: a lead from y = 70 to 78 and two plates 3 pixels
    // apart.
    for (int x : {22, 60}) {
        p.drawLine(x, 70, x, 78);
        p.drawLine(x - 5, 78, x + 5, 78);
        p.drawLine(x - 5, 81, x + 5, 81);
    }
    // RF match and antenna.
    const QRect match(200, 75, 40, 30);
    p.drawRect(match);
    p.drawText(match, Qt::AlignCenter, QStringLiteral("Balun"));
    p.drawLine(chip.right() + 7, 90, match.left(), 90);
    p.drawLine(match.right(), 90, 260, 90);
    p.drawLine(260, 90, 260, 60);
    p.drawLine(252, 60, 268, 60);
    p.drawLine(255, 54, 265, 54);
    // Decoupling.
    p.drawText(QRect(105, 20, 70, 14), Qt::AlignCenter, QStringLiteral("VDD"));
    p.drawLine(140, 34, 140, 55);
    p.drawLine(150, 40, 165, 40);
    p.drawLine(150, 44, 165, 44);
    p.drawText(QRect(0, kHeight - 22, kWidth, 16), Qt::AlignCenter, QStringLiteral("Reference components"));
    return pm;
}

} // namespace

CBitmapButton::CBitmapButton(QWidget* parent) : QAbstractButton(parent) {}

bool CBitmapButton::LoadBitmaps(const QString& baseName, std::span<const vnt::normalview::ComponentPicture> pictures)
{
    for (const vnt::normalview::ComponentPicture& picture : pictures) {
        // The caption is the key and the first match wins. Without a match the pixmaps stay as
        // they were and the size is unchanged.
        if (baseName == QLatin1String(picture.caption)) {
            normal_ = DrawComponents(picture.chipName, 'U', picture.width, picture.height);
            pressed_ = DrawComponents(picture.chipName, 'D', picture.width, picture.height);
            disabled_ = DrawComponents(picture.chipName, 'X', picture.width, picture.height);
            resize(normal_.size());
            return true;
        }
    }
    return false;
}

QSize CBitmapButton::sizeHint() const
{
    // A button that has loaded nothing still reports a usable size, which the panel's resizeEvent
    // scales from.
    return normal_.isNull() ? QSize(kWidth, kHeight) : normal_.size();
}

QPixmap CBitmapButton::Image(char suffix) const
{
    return suffix == 'D' ? pressed_ : suffix == 'X' ? disabled_ : normal_;
}

// Disabled is tested before pressed, so a disabled button never shows the pressed image.
void CBitmapButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Drawn to the button's size: a panel narrower than the picture shrinks it (see the panel's layout).
    p.drawPixmap(rect(), !isEnabled() ? disabled_ : isDown() ? pressed_ : normal_);
}

CComponentsPanel::CComponentsPanel(IPluginWindow* window, const vnt::normalview::NormalViewDescription& description,
                                   QWidget* parent)
    : CPluginPanel(window, parent), firstId_(description.firstPictureId),
      buttonId_(description.firstPictureId + description.picture)
{
    setObjectName(QStringLiteral("components"));
    // Created once for the panel and deleted in the destructor.
    tip_ = new CToolTipCtrlEx();
    tip_->Create(this);
    const auto pictures = description.pictures;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        auto* b = new CBitmapButton(this);
        b->setObjectName(QStringLiteral("button%1").arg(firstId_ + static_cast<int>(i)));
        b->setText(QString::fromLatin1(pictures[i].caption));
        // The panel watches its buttons as well as itself, so input on either reaches eventFilter
        // and can hide the tip.
        b->installEventFilter(this);
        buttons_.push_back(b);
    }
    // Only the chip's own picture is loaded and shown.
    if (CBitmapButton* own = ChipButton())
        own->LoadBitmaps(own->text(), pictures);
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setVisible(firstId_ + static_cast<int>(i) == buttonId_);
    installEventFilter(this);
}

CComponentsPanel::~CComponentsPanel()
{
    delete tip_;
}

CBitmapButton* CComponentsPanel::Button(int id) const
{
    // With a first id of 6281 and four pictures, 6283 gives index 2, while 6280 and 6285 give
    // null.
    const int i = id - firstId_;
    return i >= 0 && i < static_cast<int>(buttons_.size()) ? buttons_[static_cast<std::size_t>(i)] : nullptr;
}

bool CComponentsPanel::PrepareRegisters()
{
    // The list points at a member byte rather than null, and the size of 0 says that nothing is in
    // it.
    registerList = empty_;
    registerListSize = 0;
    return true;
}

void CComponentsPanel::resizeEvent(QResizeEvent*)
{
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        CBitmapButton* b = buttons_[i];
        // The whole picture in sight: smaller, in its proportions, where the panel is smaller.
        const QSize s = b->sizeHint().scaled(b->sizeHint().boundedTo(size()), Qt::KeepAspectRatio);
        // boundedTo keeps the picture from growing past its own size. A 280 x 180 picture in a 140
        // x 180 panel becomes 140 x 90 and is placed at (0, 45).
        b->resize(s);
        b->move((width() - s.width()) / 2, (height() - s.height()) / 2);
        b->setVisible(firstId_ + static_cast<int>(i) == buttonId_);
    }
}

bool CComponentsPanel::eventFilter(QObject* watched, QEvent* e)
{
    // Returning true consumes the event, so the watched widget does not receive it.
    if (vnt::normalview::HideTipOnInput(tip_, e))
        return true;
    return CPluginPanel::eventFilter(watched, e);
}
