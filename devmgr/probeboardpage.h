#pragma once
// The device page of the Tornel kit: the boards behind the debug probe and a calculation entry.
#include <QWidget>

class CProbeBoardPage : public QWidget {
    Q_OBJECT
public:
    explicit CProbeBoardPage(QWidget* parent = nullptr);
    ~CProbeBoardPage() override;

    // Called on every tab change: shows or hides the page and refreshes the list when shown.
    void Show(bool visible);
    // Refreshes the list when the page is visible and no refresh is running.
    void RefreshList();
    // False while a record is in state 2 (window open).
    bool CanClose() const;

    int m_tabIndex = -1;

private:
    bool m_visible = false;
};
