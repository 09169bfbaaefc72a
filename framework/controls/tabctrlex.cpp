/*
 * Finds the tab or toolbar button under a screen point, and builds the toolbar's icons from bitmap
 * strips. Both hit tests walk the items in index order, map each rectangle to screen coordinates
 * and stop at the first strict hit, which they also remember. Image lists and buttons may come in
 * either order, because a button keeps its image index as a property and each successful load
 * rebuilds the icons from it.
 */
#include "framework/controls/tabctrlex.h"

#include <QAction>
#include <QImage>
#include <QTabBar>
#include <QToolButton>

bool StrictlyInside(const QRect& r, QPoint p)
{
    // With left 10 and width 5, x from 11 to 14 counts as inside; 10 and 15 do not.
    return p.x() > r.left() && p.x() < r.left() + r.width() && p.y() > r.top() && p.y() < r.top() + r.height();
}

CTabCtrlEx::CTabCtrlEx(QWidget* parent) : QTabWidget(parent) {}

int CTabCtrlEx::HitTestScreen(QPoint screen, QRect* rect)
{
    lastHit_ = -1;
    QTabBar* bar = tabBar();
    for (int i = 0; i < count(); ++i) {
        const QRect local = bar->tabRect(i);
        const QRect r(bar->mapToGlobal(local.topLeft()), local.size());
        // Written before the test, so a miss leaves the last tab's rectangle here; with no tabs it
        // stays untouched.
        if (rect)
            *rect = r;
        if (StrictlyInside(r, screen)) {
            lastHit_ = i;
            break;
        }
    }
    return lastHit_;
}

CToolBarCtrlEx::CToolBarCtrlEx(QWidget* parent) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(16, 16));
}

bool CToolBarCtrlEx::SetImageLists(int buttonWidth, const QString& normalBitmap, const QString& hotBitmap,
                                   const QString& disabledBitmap)
{
    // Lists load one by one: when a later one fails, those already loaded stay in use.
    if (!LoadImageList(kNormalImages, normalBitmap, buttonWidth) || !LoadImageList(kHotImages, hotBitmap, buttonWidth))
        return false;
    if (!disabledBitmap.isEmpty())
        return LoadImageList(kDisabledImages, disabledBitmap, buttonWidth);
    return true;
}

bool CToolBarCtrlEx::LoadImageList(ImageList which, const QString& bitmap, int buttonWidth)
{
    QImage img(bitmap);
    // Rejected before any change, so a failed load keeps the old list; this also guards the
    // division by buttonWidth below.
    if (img.isNull() || buttonWidth <= 0)
        return false;
    img = img.convertToFormat(QImage::Format_ARGB32);
    // Read before the loop, which clears this very pixel too.
    const QRgb mask = img.pixel(0, img.height() - 1);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (line[x] == mask)
                line[x] = qRgba(0, 0, 0, 0);
    }
    std::vector<QPixmap> list;
    // Whole images only: a strip 100 wide with 16-pixel buttons gives 6, and the last 4 columns
    // are dropped.
    for (int i = 0; i < img.width() / buttonWidth; ++i)
        list.push_back(QPixmap::fromImage(img.copy(i * buttonWidth, 0, buttonWidth, img.height())));
    images_[which] = std::move(list);
    // The lists share one icon size, so the list loaded last decides it.
    setIconSize(QSize(buttonWidth, img.height()));
    UpdateIcons();
    return true;
}

QPixmap CToolBarCtrlEx::GetImage(ImageList which, int index) const
{
    const auto& list = images_[which];
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : QPixmap();
}

QIcon CToolBarCtrlEx::IconFor(int image) const
{
    QIcon icon;
    const QPixmap normal = GetImage(kNormalImages, image);
    if (!normal.isNull())
        icon.addPixmap(normal, QIcon::Normal);
    const QPixmap hot = GetImage(kHotImages, image);
    if (!hot.isNull())
        icon.addPixmap(hot, QIcon::Active);
    const QPixmap disabled = GetImage(kDisabledImages, image);
    if (!disabled.isNull())
        icon.addPixmap(disabled, QIcon::Disabled);
    return icon;
}

void CToolBarCtrlEx::UpdateIcons()
{
    for (QAction* a : actions()) {
        // Separators and actions not made by AddButton lack the property and keep their icon.
        const QVariant image = a->property("vntImage");
        if (image.isValid())
            a->setIcon(IconFor(image.toInt()));
    }
}

QAction* CToolBarCtrlEx::AddButton(int image, int commandId)
{
    QAction* a = addAction(IconFor(image), QString());
    a->setProperty("vntImage", image);
    connect(a, &QAction::triggered, this, [this, commandId] { Q_EMIT command(commandId); });
    // Invalid until SetButtonSize is called; until then the layout sizes the buttons.
    if (buttonSize_.isValid())
        if (auto* b = qobject_cast<QToolButton*>(widgetForAction(a)))
            b->setFixedSize(buttonSize_);
    return a;
}

void CToolBarCtrlEx::AddSeparator()
{
    addSeparator();
}

void CToolBarCtrlEx::SetButtonSize(QSize size)
{
    // Kept for buttons added later; the loop handles those already present.
    buttonSize_ = size;
    for (QAction* a : actions())
        if (auto* b = qobject_cast<QToolButton*>(widgetForAction(a)))
            b->setFixedSize(size);
}

int CToolBarCtrlEx::HitTestScreen(QPoint screen, QRect* rect)
{
    lastHit_ = -1;
    const QList<QAction*> list = actions();
    for (int i = 0; i < list.size(); ++i) {
        const QRect local = actionGeometry(list[i]);
        const QRect r(mapToGlobal(local.topLeft()), local.size());
        if (rect)
            *rect = r;
        if (StrictlyInside(r, screen)) {
            lastHit_ = i;
            break;
        }
    }
    return lastHit_;
}
