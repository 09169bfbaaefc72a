#pragma once
// The device page of the 03 kit: the older EZ-USB boards and their calculation entries.
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "devmgr/devicerecord.h"

class CEzUsbBoardPage : public QWidget {
    Q_OBJECT
public:
    explicit CEzUsbBoardPage(QWidget* parent = nullptr);
    ~CEzUsbBoardPage() override;

    // The EZ-USB boards present: bit i of the result set = board number i, kinds[i] its kind
    // (0x6546 or 0x6559).
    static std::uint32_t FindBoards(std::uint16_t kinds[32]);

    // Adds a record (and its row) for a board number (0xFFFFFFFF: a calculation entry) and plug-in
    // kind (0 QX6546, 1 QX6559).
    vnt_dlg_data_t* AddDevice(std::uint32_t boardNumber, std::uint32_t calcOnly, std::uint32_t kind);
    vnt_dlg_data_t* FindRecord(std::uint32_t boardNumber) const;
    void SetDeviceState(vnt_dlg_data_t* record, std::uint32_t state);
    // False while a record is in state 2 (window open).
    bool CanClose() const;

    int m_tabIndex = -1;

private:
    void RemoveDevice(vnt_dlg_data_t* record);

    std::vector<std::unique_ptr<vnt_dlg_data_t>> m_records;
};
