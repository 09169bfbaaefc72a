#pragma once
// A static text that behaves as a hyperlink: underlined, in the link colour, the hover colour while
// the mouse is over it and the visited colour once clicked. A click opens the URL, or, in notify
// mode, only tells the parent (UWM_HYPERLINK_CLICKED with the control id, and the clicked signal).
#include <QLabel>
#include <QString>

#include "framework/controls/colorref.h"
#include "platform/messages.h"

constexpr unsigned UWM_HYPERLINK_CLICKED = vnt::WM_USER + 101;

class CHyperLink : public QLabel {
    Q_OBJECT
public:
    static constexpr int kToolId = 1001;

    explicit CHyperLink(QWidget* parent = nullptr, int ctrlId = 0);

    int GetCtrlId() const { return ctrlId_; }
    void SetLinkText(const QString& text);
    QString GetLinkText() const { return linkText_; }
    void SetURL(const QString& url) { url_ = url; }
    QString GetURL() const { return url_; }
    void SetLinkColor(vnt::COLORREF c);
    void SetHoverColor(vnt::COLORREF c);
    void SetVisitedColor(vnt::COLORREF c);
    void SetNotifyParent(bool notify) { notifyParent_ = notify; }
    void EnableToolTip(bool enable);
    void SetToolTipText(const QString& text);
    void SetToolTipTextColor(vnt::COLORREF c);
    void SetToolTipBkColor(vnt::COLORREF c);

    // Opens the URL with the desktop's handler; false when that fails.
    static bool GotoURL(const QString& url);

    bool IsVisited() const { return visited_; }
    bool IsHovering() const { return hover_; }
    vnt::COLORREF GetShownColor() const;

Q_SIGNALS:
    void clicked(int ctrlId);

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void ApplyColor();
    void ApplyToolTipStyle();

    int ctrlId_;
    bool notifyParent_ = false;
    bool toolTipEnabled_ = false;
    bool hover_ = false;
    bool visited_ = false;
    bool pressed_ = false;
    QString linkText_;
    QString url_;
    QString toolTipText_;
    vnt::COLORREF hoverColor_ = vnt::RGB(255, 0, 0);
    vnt::COLORREF linkColor_ = vnt::RGB(0, 0, 255);
    vnt::COLORREF visitedColor_ = vnt::RGB(5, 34, 143);
    vnt::COLORREF tipTextColor_ = vnt::RGB(0, 0, 0);
    vnt::COLORREF tipBkColor_ = vnt::RGB(255, 255, 225);
    bool tipColorsSet_ = false;
};
