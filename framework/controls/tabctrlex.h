#pragma once
// A tab control and a toolbar that tell which tab or button lies under a screen point, so that their
// owners can show a tip per tab or button. The toolbar takes its normal, hot and disabled images
// from bitmaps cut into button-wide images.
#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <QTabWidget>
#include <QToolBar>
#include <vector>

class CTabCtrlEx : public QTabWidget {
    Q_OBJECT
public:
    explicit CTabCtrlEx(QWidget* parent = nullptr);
    // The tab whose rectangle strictly contains the point (its border excluded), or -1; the
    // rectangle last examined, in screen coordinates, goes to *rect.
    int HitTestScreen(QPoint screen, QRect* rect = nullptr);
    int GetLastHit() const { return lastHit_; }

private:
    int lastHit_ = -1;
};

class CToolBarCtrlEx : public QToolBar {
    Q_OBJECT
public:
    enum ImageList : int { kNormalImages = 0, kHotImages = 1, kDisabledImages = 2 };

    explicit CToolBarCtrlEx(QWidget* parent = nullptr);

    // Loads the normal and hot lists (both must load) and, when given, the disabled one.
    bool SetImageLists(int buttonWidth, const QString& normalBitmap, const QString& hotBitmap,
                       const QString& disabledBitmap = QString());
    // Cuts the bitmap into as many images of buttonWidth x its height as fit; the colour of its
    // lower-left pixel is transparent.
    bool LoadImageList(ImageList which, const QString& bitmap, int buttonWidth);
    int GetImageCount(ImageList which) const { return static_cast<int>(images_[which].size()); }
    QPixmap GetImage(ImageList which, int index) const;

    // A button showing image `image` that emits command(commandId) when pressed.
    QAction* AddButton(int image, int commandId);
    void AddSeparator();
    void SetButtonSize(QSize size);

    // The button (separators count) whose rectangle strictly contains the point, or -1.
    int HitTestScreen(QPoint screen, QRect* rect = nullptr);
    int GetLastHit() const { return lastHit_; }

Q_SIGNALS:
    void command(int commandId);

private:
    void UpdateIcons();
    QIcon IconFor(int image) const;

    std::vector<QPixmap> images_[3];
    QSize buttonSize_;
    int lastHit_ = -1;
};

// True when the point lies strictly inside r, off its border lines (r's right and bottom lines
// being one past its last pixel, as window rectangles have them).
bool StrictlyInside(const QRect& r, QPoint p);
