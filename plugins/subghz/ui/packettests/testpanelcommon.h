#pragma once
// What the packet test panels share: input colours, list colours, the bottom row layout, previews
// that keep their scroll position, help tooltips over the controls, and the thread hand-over of
// their workers.
#include <QObject>
#include <QString>
#include <functional>
#include <initializer_list>
#include <string>

#include "framework/controls/colorref.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/subghz/ui/packettests/packettestcalc.h"

class CAutoWidthComboBox;
class CColorEdit;
class CColorMultiLineEdit;
class CNormalViewBase;
class IPluginWindow;
class CPluginPanel;
struct CNormalViewSettings;
class CPanelHelpTips;
class QFrame;
class QPushButton;
class QWidget;
struct vnt_dlg_data_t;

namespace vnt::pkt {

inline constexpr COLORREF kBadBackground = RGB(160, 0, 0);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);
COLORREF ButtonFaceColor();

void ApplyLook(CColorEdit* edit, FieldLook look);
// A drop-down list with the entries, black on white in normal and hover state.
CAutoWidthComboBox* MakeList(QWidget* parent, std::initializer_list<const char*> entries);
// Writes the text and puts the vertical scroll position back where it was.
void SetPreviewText(CColorMultiLineEdit* box, const std::string& text);
// The shared bottom row: Start at the left (panel width - 258), Stop at the right (250), a
// 2-pixel line 30 pixels above the bottom. Returns the y the boxes above may reach.
int LayoutBottomRow(QWidget* panel, QPushButton* start, QPushButton* stop, QFrame* separator);

// The help text shared by the test panels' "Manual init" boxes.
extern const char* const kManualInitHelp;

// Adds a control's help text to the panel's tips; a text box's viewport gets it too, since the
// mouse moves over that.
void AddHelp(CPanelHelpTips* tips, QWidget* control, const char* text);

// The chip and board of the window as a test's worker uses them, taken on the window's thread when
// the test starts. The window stops and joins the worker before it replaces or frees them.
struct TestDevice {
    CChipAccess* chip = nullptr;
    CBoardAccess* board = nullptr;
    vnt_dlg_data_t* record = nullptr;
    std::uint16_t chipId = 0;

    bool BoardLost() const;
    // Reset, the registers in order, the PA bytes.
    void WriteSetup(const RegisterWrites& writes, const std::uint8_t pa[8]) const;
    void CalibrateVco() const;
    // Board mode idle, SIDLE, board mode idle: the end of every packet test.
    void LeaveIdle() const;
};
TestDevice DeviceOf(IPluginWindow* mainDlg);

// What a packet test's worker sets the board up with, taken on the window's thread at the start.
struct PacketJob {
    TestDevice device;
    bool manualInit = false;
    RegisterWrites writes;
    std::uint8_t pa[8] = {};
    bool calibrate = false;
    int channel = -1;
    std::int32_t packetCount = 0;

    // On the worker: packet mode, the setup (unless the user initialises by hand), the VCO
    // calibration where the chip needs it, then the board's packet engine.
    void StartOnBoard() const;
};
// The window's device for the job; the window goes to packet-test state, or to no-device state
// (false) when there is no chip or board.
bool TakeDevice(PacketJob& job, IPluginWindow* mainDlg);

// The Normal View when a test may start: the panel's registers prepared and the view's settings in
// `nv`. Null, after a beep, when it may not.
CNormalViewBase* NormalViewForStart(CPluginPanel* panel, IPluginWindow* mainDlg, CNormalViewSettings& nv);
// A setting of a packet panel changed: the Normal View recalculates its registers and shows them.
void RecalculateNormalView(IPluginWindow* mainDlg);
// The register addresses of the Normal View's block for the chip.
const std::uint8_t* BlockAddresses(std::uint32_t chipId);

// Waits on the simulator's clock (real time unless a test runs the simulator in virtual time).
void WaitMs(std::uint32_t ms);
// The same wait, cut short once `stopping` says so (asked every few milliseconds) and at once when
// the worker's job is asked to stop.
void WaitMsUnless(std::uint32_t ms, const std::function<bool()>& stopping);

// What one receive step of a packet RX worker brought: the payload (the address byte included)
// in the caller's buffer, and the RSSI byte of a good packet.
struct ReceivedFrame {
    RxOutcome outcome = RxOutcome::Nothing;
    int length = 0;
    std::uint8_t rssi = 0;
};

} // namespace vnt::pkt
