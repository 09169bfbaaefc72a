#pragma once
// Help tips of a panel's controls: a control the cursor rests on shows its help text after the
// usual delay, at most 400 pixels wide. A key or a mouse button hides the tip and keeps it away
// from that control until the mouse has left the control (or, for the test panels, the panel).
#include <QObject>
#include <QPointer>
#include <QString>
#include <map>

class CToolTipCtrlEx;
class QWidget;

class CPanelHelpTips : public QObject {
public:
    static constexpr int kTipWidth = 400;
    enum class Rearm { OnPanelLeave, OnControlLeave };

    CPanelHelpTips(QWidget* panel, Rearm rearm);
    ~CPanelHelpTips() override;

    void Add(QWidget* control, const QString& text);
    QString TextOf(QWidget* control) const;
    CToolTipCtrlEx* Tip() const { return tip_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void OnMouseMove(QWidget* control, QPoint global);
    void Dismiss(QWidget* control);

    QWidget* panel_;
    Rearm rearm_;
    CToolTipCtrlEx* tip_;
    std::map<QObject*, QString> texts_;
};
