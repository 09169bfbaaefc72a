#pragma once
// Help texts over the controls of a window: moving onto a control that has a text shows it in the
// window's tooltip after the tooltip's delay, 400 pixels wide; presses, keys and leaving hide it.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class CToolTipCtrlEx;
class QWidget;

namespace vnt::devmgr {

class HoverTips : public QObject {
    Q_OBJECT
public:
    static constexpr int kTipWidth = 400;

    // Text of the spot under the cursor (control coordinates); empty for none. `region` tells
    // apart parts of one control (tabs) that have different texts.
    using TextAt = std::function<QString(QPoint local, int* region)>;

    explicit HoverTips(QWidget* owner);
    ~HoverTips() override;

    void Add(QWidget* control, const QString& text);
    void Add(QWidget* control, TextAt textAt);
    void Hide();
    CToolTipCtrlEx* Tip() const { return tip_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Entry {
        QPointer<QWidget> control;
        TextAt textAt;
        bool regions; // parts of the control have texts of their own (tabs)
    };
    void AddEntry(QWidget* control, TextAt textAt, bool regions);
    std::unique_ptr<CToolTipCtrlEx> tip_;
    std::vector<Entry> entries_;
    QWidget* current_ = nullptr;
    int currentRegion_ = -1;
};

} // namespace vnt::devmgr
