#pragma once
// The device page of the 03 kit: the older boards reached only through the QXEZUSB library (QX6546
// and QX6559 boards on an EZ-USB controller with an FPGA) and a calculation entry for each. A
// board is known by its board number, never opened here: its plug-in reaches it through the
// library with the record's device number. From the page the user starts plug-in windows, loads
// an FPGA configuration or the controller's firmware into a board and re-attaches a lost window.
// A load and the refresh after it run on a worker thread (a board that does not answer holds the
// library for its time-outs); the page takes no input meanwhile and shows the result when the
// worker's message arrives.
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "devmgr/boardpage.h"
#include "framework/controls/uiclock.h"

class CListCtrlEx;
class CHyperLink;
class QLabel;
class QPushButton;
namespace vnt {
class PluginLibrary;
}

class CEzUsbBoardPage : public CBoardPage {
    Q_OBJECT
public:
    // Plug-in kinds held in a record's chipId.
    enum : std::uint32_t { kKindQx6546 = 0, kKindQx6559 = 1 };
    // Posted by the load worker when its load and refresh have ended.
    static constexpr unsigned UWM_EZUSB_LOADED = vnt::WM_USER + 200;

    // What a full refresh reads from a board.
    struct BoardCells {
        bool alive = false;
        std::uint16_t productId = 0;
        std::uint8_t fpgaId = 0;
        std::uint32_t manfHigh = 0;
        std::uint32_t manfLow = 0;
    };
    // New boards prepared away from the page, by board number.
    using PreparedBoards = std::array<std::optional<BoardCells>, 32>;

    explicit CEzUsbBoardPage(QWidget* parent = nullptr);
    ~CEzUsbBoardPage() override;

    // The EZ-USB boards present: bit i of the result set = board number i, kinds[i] its kind
    // (0x6546 or 0x6559).
    static std::uint32_t FindBoards(std::uint16_t kinds[32]);
    // A new board's exchanges, on whichever thread runs them: its memory map set up for the plug-in
    // kind, then the full refresh's reads, which AddDevice shows.
    static BoardCells PrepareBoard(std::uint32_t kind, int board);

    // Adds a record (and its row) for a board number (0xFFFFFFFF: a calculation entry) and plug-in
    // kind; a board's memory map is prepared for its kind first, unless `prepared` gives what
    // PrepareBoard found for it.
    vnt_dlg_data_t* AddDevice(std::uint32_t boardNumber, std::uint32_t calcOnly, std::uint32_t kind,
                              const BoardCells* prepared = nullptr);
    // Writes the status cell for the record's state; `full` also reads the board into its cells.
    void LogDeviceEvent(vnt_dlg_data_t* record, bool full);
    void RemoveDevice(vnt_dlg_data_t* record);
    void SetDeviceState(vnt_dlg_data_t* record, std::uint32_t state) override;
    vnt_dlg_data_t* FindRecord(std::uint32_t boardNumber) const;
    // False while a record is in state 2 (window open).
    bool CanClose() const;
    // A firmware or FPGA load, or a re-attach's refresh, runs on the worker (from its start to its
    // result shown).
    bool LoadRunning() const { return m_loadRunning; }

    // Starts or raises the selected row's window.
    void OnStart() override;
    void OnLoadFpgaConfiguration();
    void OnLoadUsbFirmware();

    // The list gestures, as the mouse gives them.
    void OnListLeftDoubleClick();
    void OnListRightDoubleClick();
    void OnListLeftButtonUp() override;

    // Where plug-in libraries are loaded from (default: the program's folder).
    void SetPluginFolder(const std::string& folder) { m_pluginFolder = folder; }

    CListCtrlEx* List() const { return m_list; }
    QPushButton* StartButton() const { return m_start; }
    QPushButton* LoadUsbFirmwareButton() const { return m_loadUsbFw; }
    QPushButton* LoadFpgaButton() const { return m_loadFpga; }
    std::vector<vnt_dlg_data_t*> Records() const;
    vnt_dlg_data_t* RecordOfRow(int row) const;
    int RowOfRecord(const vnt_dlg_data_t* record) const;

    int m_tabIndex = -1;

protected:
    bool event(QEvent* e) override;
    QWidget* ClickedViewport() const override;
    void resizeEvent(QResizeEvent* e) override;
    QSize minimumSizeHint() const override;

private:
    // What the worker does: a load and the refresh after it, or the refresh of a re-attach.
    enum class BoardStep { UsbFirmware, Fpga, ReAttach };
    // A step on the worker: what it was given and, once its message has arrived, what it found.
    struct Load {
        std::uint32_t key = 0;
        BoardStep step = BoardStep::UsbFirmware;
        bool loaded = false;
        BoardCells cells;
    };

    static void PrepareMemoryMap(std::uint32_t kind, int board);
    // The full refresh's exchanges, on whichever thread runs them; the cells are shown apart.
    static BoardCells ReadBoard(std::uint32_t kind, int board);
    void ShowBoardCells(const vnt_dlg_data_t* record, int row, const BoardCells& cells);
    void RefreshBoard(vnt_dlg_data_t* record, int row);
    void ReAttach(vnt_dlg_data_t* a, vnt_dlg_data_t* b) override;
    void ClearMark();
    // The FPGA load itself, once the pause in which an open window stops using the board has passed.
    void FinishFpgaLoad(std::uint32_t key, const QString& file);
    // Loads the file into the record's board on the worker (no file for a re-attach), then
    // refreshes the row's cells there.
    void StartLoad(const vnt_dlg_data_t* record, BoardStep step, const QString& file = QString());
    void LoadFinished();

    QPushButton* m_loadUsbFw;
    QPushButton* m_loadFpga;
    QPushButton* m_start;
    QLabel* m_productInfo;
    CHyperLink* m_link;
    CListCtrlEx* m_list;

    std::unique_ptr<vnt::PluginLibrary> m_libraries[2];
    std::string m_pluginFolder;
    // The pause before an FPGA load, on the UI clock; the page is disabled while it runs.
    std::unique_ptr<vnt::ui::Timer> m_settleTimer;
    std::thread m_loadWorker;
    bool m_loadRunning = false;
    // Written by the worker; read on the page's thread once the worker has been joined.
    Load m_load;
};
