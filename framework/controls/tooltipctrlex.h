#pragma once
// The framework's own tooltip popup: delayed help texts over a control and immediate information
// texts, word-wrapped to a maximum width. While shown it watches the application's input: moving
// off the tool hides it, and a click or a key hides it and still reaches the control it was meant for.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "framework/controls/uiclock.h"

class CToolTipCtrlEx : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTimerId = 130;
    static constexpr int kDelayMs = 750;
    static constexpr int kTextBufferSize = 8192; // bytes with the terminating NUL

    CToolTipCtrlEx();
    ~CToolTipCtrlEx() override;

    // Stores the owner, the window that takes movements and presses the tip passes on.
    bool Create(QWidget* owner);

    // Shows `text` near screen point (x, y) after the delay, when the cursor is still exactly
    // there; over a combo box that shows its text cut, its whole text comes first. The text is laid out again only when
    // the tool (or, in region mode, the region id) differs from the current one, or when nothing of
    // the tool's is laid out yet; every call restarts the delay. A tool (or region) whose tip a press
    // or a key hid gets none until the cursor has left it.
    void ShowDelayed(QWidget* tool, int x, int y, const QString& text, int maxWidth, bool regionMode = false,
                     int regionId = 0);
    // Shows the text at once (on the next timer turn). With keep, mouse movement leaves it up and
    // it stands beside the focused window.
    void ShowNow(int x, int y, const QString& text, int maxWidth, bool keep = false);
    void Hide();

    QWidget* GetOwner() const { return owner_; }
    QWidget* GetCurrentTool() const { return currentTool_; }
    int GetRegionId() const { return regionId_; }
    // Owners mark the tool whose tip a click or key hid, so that it is not shown again at once;
    // clearing the mark (the mouse has left) lets a pressed tool's tip show again too.
    void SetDismissedTool(QWidget* tool);
    QWidget* GetDismissedTool() const { return dismissedTool_; }
    // The owners' own mouse-leave bookkeeping.
    void SetTracking(bool on) { tracking_ = on; }
    bool IsTracking() const { return tracking_; }

    QString GetText() const { return text_; }
    QPoint GetRecordedPoint() const { return point_; }
    bool IsTimerActive() const { return timer_->IsActive(); }
    // How many times a text was laid out (sized); a repeated show for the same tool does not.
    int GetLayoutCount() const { return layoutCount_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Layout(const QString& text, int maxWidth);
    void OnTimer();
    void Place(QPoint cursor);
    void StartWatching();
    void StopWatching();
    // Stops watching unless a tip is pending or shown or a pressed tool waits for the cursor to leave.
    void StopWatchingIfIdle();
    // A press or key while a delayed tip of a tool is pending or shown.
    void OnPressOrKey();
    QWidget* TargetAt(QPoint global) const;
    // True when a shown, not kept tip must go for a cursor at this screen point.
    bool HasLeft(QPoint global) const;

    vnt::ui::Clock& clock_;
    std::unique_ptr<vnt::ui::Timer> timer_;
    QPointer<QWidget> owner_;
    QPointer<QWidget> currentTool_;
    QPointer<QWidget> dismissedTool_;
    // The tool (and region) whose delayed tip a press or key took down, until the cursor leaves it.
    QPointer<QWidget> pressedTool_;
    int pressedRegion_ = 0;
    QPoint point_;
    QString text_;
    QRect textRect_;
    int regionId_ = 0;
    bool regionMode_ = false;
    bool keep_ = false;
    bool immediateText_ = false; // the text laid out last came from ShowNow
    bool laidOut_ = false;       // a delayed tip's text has been laid out
    bool laidOutRegionMode_ = false;
    bool tracking_ = false;
    bool watching_ = false;
    int layoutCount_ = 0;
};
