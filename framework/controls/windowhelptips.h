#pragma once
// The help texts a window's controls carry as their tool tip, shown in the framework's own delayed
// tip (CToolTipCtrlEx: after 750 ms of rest, at most 400 pixels wide) instead of the platform's:
// leaving the control takes the tip down, and a press or a key keeps it away from that control
// until the cursor has left it. Qt's own tip is never shown for them.
#include <QObject>
#include <memory>

class CToolTipCtrlEx;
class QWidget;

class CWindowHelpTips : public QObject {
    Q_OBJECT
public:
    static constexpr int kTipWidth = 400;

    // Serves the controls of `window` (a top-level widget), those made later included.
    explicit CWindowHelpTips(QWidget* window);
    ~CWindowHelpTips() override;

    CToolTipCtrlEx* Tip() const { return tip_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* window_;
    std::unique_ptr<CToolTipCtrlEx> tip_;
};
