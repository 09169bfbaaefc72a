#pragma once
// The pages of the 01 and 02 kits: their chips are served by the older studio VNTS. Starting one
// stores the chip's code in DeviceDefault and starts VNTS, which opens on that chip.
#include <QWidget>
#include <cstdint>
#include <vector>

class CListCtrlEx;
class CHyperLink;
class QLabel;
class QPushButton;

class CLegacyDkPage : public QWidget {
    Q_OBJECT
public:
    struct Row {
        const char* chip;
        std::uint32_t deviceDefault;
    };

    CListCtrlEx* List() const { return m_list; }
    QPushButton* StartButton() const { return m_start; }

    // Starts the older studio on the selected row's chip; nothing without a selection.
    void OnStart();

    int m_tabIndex = -1;

protected:
    CLegacyDkPage(QWidget* parent, std::vector<Row> rows, int linkId);
    void resizeEvent(QResizeEvent* e) override;
    QSize minimumSizeHint() const override;

private:
    std::vector<Row> m_rows;
    QPushButton* m_start;
    CListCtrlEx* m_list;
    CHyperLink* m_link;
    QLabel* m_productInfo;
};

class CLegacyDk01Page : public CLegacyDkPage {
    Q_OBJECT
public:
    explicit CLegacyDk01Page(QWidget* parent = nullptr);
};

class CLegacyDk02Page : public CLegacyDkPage {
    Q_OBJECT
public:
    explicit CLegacyDk02Page(QWidget* parent = nullptr);
};
