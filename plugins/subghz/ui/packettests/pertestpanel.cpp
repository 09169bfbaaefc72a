/*
 * Starts and follows a packet error rate test that runs on the device, as master or slave. OnStart
 * gathers the Normal View or Register View values and the panel's settings into a preset and gives
 * the window a command that starts the test. A master is then polled: OnTimer starts one status
 * read at a time on poll_, and ShowPoll turns the answer into text and decides when the run is
 * over. polling_ tells whether answers still count, and Shared holds the search state common to
 * the panels of this class. StopTest waits for a read under way, AskToStop does not.
 */
#include "plugins/subghz/ui/packettests/pertestpanel.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <memory>

#include "devmgr/devicerecord.h"
#include "framework/controls/colorcombobox.h"
#include "framework/controls/coloredit.h"
#include "framework/controls/uiclock.h"
#include "framework/registers/regviewsettings.h"
#include "platform/userdialogs.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/pluginwindow.h"
#include "plugins/subghz/ui/normalview/normalviewbase.h"
#include "plugins/subghz/ui/simpletests/panelhelptips.h"

using namespace vnt::pkt;

// One state for the whole process, created at the first call, so panels in several windows read
// and reset the same started and failedPolls.
CPerTestPanel::SharedState& CPerTestPanel::Shared()
{
    static SharedState state;
    return state;
}

CPerTestPanel::CPerTestPanel(IPluginWindow* mainDlg, QWidget* parent) : CPluginPanel(mainDlg, parent)
{
    auto label = [this](const char* text) { labels_.push_back(new QLabel(QString::fromLatin1(text), this)); };
    label("Mode:");
    mode_ = MakeList(this, {"Slave", "Master"});
    label("ID:");
    id_ = MakeList(this, {"ID 0", "ID 1", "ID 2", "ID 3", "ID 4", "ID 5", "ID 6", "ID 7"});
    label("Packet length:");
    length_ = MakeList(this, {"16 bytes", "32 bytes", "61 bytes"});
    label("Packet count:");
    count_ = MakeList(this, {});
    // The list index is the power of two: entry 0 is 1 packet, entry 11 is 2048 and entry 20 is
    // 1048576.
    for (int i = 0; i <= 20; ++i)
        count_->addItem(QStringLiteral("%1 packets").arg(1 << i));
    label("Preamble count:");
    preamble_ = MakeList(
        this, {"  2 bytes", "  3 bytes", "  4 bytes", "  6 bytes", "  8 bytes", "12 bytes", "16 bytes", "24 bytes"});
    label("Sync word:");
    sync_ = MakeList(this, {"16 bit", "32 bit"});
    fec_ = new QCheckBox(QStringLiteral("FEC"), this);
    crc_ = new QCheckBox(QStringLiteral("CRC"), this);
    crc_->setEnabled(false);
    manualInit_ = new QCheckBox(QStringLiteral("Manual init"), this);
    status_ = new CColorMultiLineEdit(this);
    status_->setReadOnly(true);
    preview_ = new CColorMultiLineEdit(this);
    preview_->setReadOnly(true);
    start_ = new QPushButton(QStringLiteral("Start PER"), this);
    stop_ = new QPushButton(QStringLiteral("Stop PER"), this);
    separator_ = new QFrame(this);
    separator_->setFrameShape(QFrame::HLine);
    separator_->setFrameShadow(QFrame::Sunken);

    help_ = new CPanelHelpTips(this, CPanelHelpTips::Rearm::OnPanelLeave);
    AddHelp(help_, start_, "Start embeddded PER test with custom settings.");
    AddHelp(help_, stop_, "Stop this PER test.");
    AddHelp(help_, crc_, "Transmit CRC-16 as the last two bytes of the packet.");
    AddHelp(help_, preamble_, "Select the number of preamble bytes to be transmitted before the sync word.");
    AddHelp(help_, sync_, "Select sync word.");
    AddHelp(help_, id_, "PER test unit identifier.");
    AddHelp(help_, mode_, "PER test mode (slave/master).");
    AddHelp(help_, count_, "The number of packets that will be sent.");
    AddHelp(help_, length_, "The length of the transmitted packet. This value must be between 1 and 61.");
    AddHelp(help_, status_,
            "PER test status.\r\nCalculation PER M->S: 1 - (received_slave - "
            "crc_errors_slave)/(expected_number_of_packets)");
    AddHelp(help_, manualInit_, kManualInitHelp);
    AddHelp(help_, fec_, "Enable/disable Forward Error Correction in the bitstream.");

    timer_ = vnt::ui::Clock::Current().MakeTimer();
    timer_->timeout = [this] { OnTimer(); };

    connect(start_, &QPushButton::clicked, this, &CPerTestPanel::OnStart);
    connect(stop_, &QPushButton::clicked, this, &CPerTestPanel::OnStop);
    // Connected after the lists are filled, so filling them does not run OnSettingChanged.
    for (auto* box : {fec_, manualInit_})
        connect(box, &QCheckBox::clicked, this, &CPerTestPanel::OnSettingChanged);
    for (auto* list : {mode_, id_, preamble_, sync_, count_, length_})
        connect(list, &QComboBox::currentIndexChanged, this, &CPerTestPanel::OnSettingChanged);

    EnableControls(UI_STATE_IDLE);
    fec_->hide();
}

CPerTestPanel::~CPerTestPanel()
{
    // The timer goes first, so no tick can start another read once the join begins.
    timer_->Stop();
    poll_.StopAndJoin();
}

// Turns the controls into register values and always returns true, as there is no free text to
// reject. registerList points into registers_, so its contents change with each later call.
bool CPerTestPanel::PrepareRegisters()
{
    CPerTestSettings s;
    SaveSettings(s);
    preview_->SetColors(ButtonFaceColor(), kBlack);
    registers_ = PerRegisters(s, length_->currentText().toStdString());
    registerList = registers_.data();
    registerListSize = registers_.size();
    return true;
}

void CPerTestPanel::ShowRegisterPreview()
{
    SetPreviewText(preview_, PerPreview(registers_));
}

void CPerTestPanel::SaveSettings(CPerTestSettings& s) const
{
    s.mode = mode_->currentIndex();
    s.lengthIndex = length_->currentIndex();
    s.countIndex = count_->currentIndex();
    s.unitId = id_->currentIndex();
    s.preambleCount = preamble_->currentIndex();
    s.syncWord = sync_->currentIndex();
    s.fec = fec_->isChecked() ? 1 : 0;
    s.crc = crc_->isChecked() ? 1 : 0;
    s.manualInit = manualInit_->isChecked() ? 1 : 0;
}

vnt::io::Bytes CPerTestPanel::SaveSettings()
{
    CPerTestSettings s;
    SaveSettings(s);
    return s.ToBytes();
}

bool CPerTestPanel::LoadSettings(const std::uint8_t* record, std::size_t size)
{
    CPerTestSettings s;
    if (!record || !s.FromBytes(record, size))
        return false;
    LoadSettings(s);
    return true;
}

// Holds back the preview while the controls change one by one, then has the Normal View
// recalculated once. Out-of-range indexes go to the nearest entry: a countIndex of 25 becomes 20.
void CPerTestPanel::LoadSettings(const CPerTestSettings& in)
{
    loading_ = true;
    id_->setCurrentIndex(std::clamp(in.unitId, 0, 7));
    length_->setCurrentIndex(std::clamp(in.lengthIndex, 0, 2));
    count_->setCurrentIndex(std::clamp(in.countIndex, 0, 20));
    mode_->setCurrentIndex(std::clamp(in.mode, 0, 1));
    preamble_->setCurrentIndex(std::clamp(in.preambleCount, 0, 7));
    crc_->setChecked(in.crc != 0);
    manualInit_->setChecked(in.manualInit != 0);
    sync_->setCurrentIndex(std::clamp(in.syncWord, 0, 1));
    fec_->setChecked(in.fec != 0);
    loading_ = false;
    if (CNormalViewBase* page = ReferenceNormalView(pluginWindow_)) {
        page->CalculateRegisters(true);
        page->UpdateDisplay();
    }
}

void CPerTestPanel::EnableControls(int uiState)
{
    start_->setEnabled(uiState == UI_STATE_IDLE);
    stop_->setEnabled(uiState == UI_STATE_PACKET_TEST);
    for (QWidget* w : std::initializer_list<QWidget*>{id_, length_, count_, mode_, fec_})
        w->setEnabled(uiState != UI_STATE_PACKET_TEST);
    // The user cannot change these two; a loaded record can, and their values still enter the
    // preset timing.
    preamble_->setEnabled(false);
    sync_->setEnabled(false);
}

bool CPerTestPanel::IsOutsideRegisterList(std::uint32_t address) const
{
    return std::find(kPerRegisterAddress.begin(), kPerRegisterAddress.end(), address) == kPerRegisterAddress.end();
}

void CPerTestPanel::OnSettingChanged()
{
    if (loading_)
        return;
    if (PrepareRegisters())
        ShowRegisterPreview();
}

void CPerTestPanel::SetStatus(const std::string& text)
{
    status_->setPlainText(QString::fromLatin1(text.c_str()));
}

void CPerTestPanel::OnStart()
{
    CNormalViewBase* page = ReferenceNormalView(pluginWindow_);
    // The normal preset is built from this page's registers, so a start without them only beeps.
    if (!page || !page->registerList) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    // Stays at its defaults when the window has no Register View; it is used only with manual
    // init.
    CRegisterViewSettings view;
    if (CRegisterViewPage* rv = pluginWindow_->RegisterView())
        rv->SaveSettings(view);
    CPerTestSettings s;
    SaveSettings(s);
    CNormalViewSettings nv;
    page->SaveSettings(nv, false);
    status_->clear();
    const TestDevice d = DeviceOf(pluginWindow_);
    // Returns before the UI state changes, so the panel stays ready to start.
    if (!d.chip)
        return;

    pluginWindow_->SetUIState(UI_STATE_PACKET_TEST);
    const int band = PerBandCode(d.chipId, nv.rfFrequency);
    // FEC halves the rate that the timeouts are worked out from: 250 becomes 125.
    const double rate = s.fec != 0 ? nv.dataRate / 2 : nv.dataRate;
    const int p = ReadListNumber(preamble_->currentText().toStdString(), 6);
    const int syncBytes = ReadListNumber(sync_->currentText().toStdString(), 32) / 8;
    const PerTiming timing = PerTimeouts(rate, p, syncBytes);
    // Refreshes registers_ from the controls, since the preset below takes its first two values.
    PrepareRegisters();
    const auto preset = s.manualInit != 0 ? BuildPerPresetManual(view, timing)
                                          : BuildPerPreset(page->registerList, page->GetPaTable(), registers_[0],
                                                           registers_[1], timing);
    const int length = ReadListNumber(length_->currentText().toStdString(), 16);
    const int count = ReadListNumber(count_->currentText().toStdString(), 1024);
    const int exponent = PerCountExponent(count);

    const bool master = s.mode == 1;
    const auto unit = static_cast<std::uint8_t>(s.unitId);
    CBoardAccess* board = d.board;
    // Shared by the command and its completion, so it outlives this call. The initial -1 makes a
    // command that did not run count as failed.
    auto result = std::make_shared<int>(-1);
    // The command gets copies of what it needs and does not capture this, so it stays clear of the
    // widgets. The start must succeed before the role is configured. A master is set up with the
    // number StartPerTest returned, a slave with kPerPreset and fixed values, whatever length and
    // count are selected.
    pluginWindow_->RunRegisterCommand(
        [board, band, preset, master, unit, length, exponent, result](CChipAccess& chip) {
            if (board)
                board->SetBoardMode(kBoardModePer);
            *result = chip.StartPerTest(kPerPreset, band, preset.data());
            if (*result < 0)
                return;
            if (master)
                chip.ConfigPerTest(*result, band, 1, unit, static_cast<std::uint8_t>(length),
                                   static_cast<std::uint8_t>(exponent));
            else
                chip.ConfigPerTest(kPerPreset, band, 0, unit, 64, 6);
        },
        [this, result, master, count] {
            if (*result < 0) {
                vnt::ui::MessageBox(this, QStringLiteral("Not able to write settings to preset 3 on to chip!"),
                                    QStringLiteral("Per Test"), vnt::ui::MB_ICONERROR);
                return;
            }
            // A slave is not polled; its run is ended with Stop.
            if (!master)
                return;
            // Each run looks for its slave afresh: a slave found by an earlier run says nothing
            // about this one, and without this a run with no slave would poll on without ever failing.
            Shared().started = 0;
            Shared().failedPolls = 0;
            // Serves ShowPoll as the expected count until the chip reports a figure of its own.
            runExpected_ = static_cast<std::uint32_t>(std::max(count, 1));
            StartPolling();
        },
        false);
}

void CPerTestPanel::StartPolling()
{
    polling_ = true;
    timer_->Start(kTimerMs);
}

void CPerTestPanel::StopPolling()
{
    // Clearing the flag matters as much as stopping the timer: a read already under way still
    // finishes, and its answer is then dropped.
    polling_ = false;
    timer_->Stop();
}

void CPerTestPanel::OnTimer()
{
    const TestDevice d = DeviceOf(pluginWindow_);
    if (d.BoardLost() || !d.chip) {
        pluginWindow_->SetUIState(UI_STATE_NO_DEVICE);
        StopPolling();
        return;
    }
    // A read slower than the timer makes ticks pass unused; they do not queue up.
    if (poll_.IsRunning())
        return;
    struct Read {
        int result = -1;
        PER_TEST_STATUS status{};
    };
    // Owned by both closures, so the worker writes into memory that lives until the answer has
    // been shown.
    auto read = std::make_shared<Read>();
    CChipAccess* chip = d.chip;
    poll_.Start(
        [chip, read](const vnt::kit::TestJob::Context&) { read->result = chip->GetPerTestStatus(&read->status); },
        [this, read] {
            if (polling_)
                ShowPoll(read->result, read->status);
        });
}

// Handles one status answer. Result 0 with a nonzero expected is a running report, with a zero
// expected the end of the run. Another result counts as a failed search until a first good answer
// has come; after that it is ignored and the polling goes on. For example, reports of expected
// 1024 and then 0 give a final rating against 1024.
void CPerTestPanel::ShowPoll(int r, const PER_TEST_STATUS& status)
{
    SharedState& shared = Shared();
    if (r == 0) {
        shared.started = 1;
        if (status.expected > 0)
            runExpected_ = status.expected;
        shared.failedPolls = 0;
        if (status.expected != 0) {
            SetStatus(FormatPerStatus(status, PerPhase::Running, runExpected_));
        } else {
            // A run that ends before a running report was seen is rated against the count this
            // window asked for, not a figure left by an earlier run or another window.
            StopPolling();
            shared.failedPolls = 0;
            SetStatus(FormatPerStatus(status, PerPhase::Done, runExpected_));
            pluginWindow_->SetUIState(UI_STATE_IDLE);
        }
    } else if (shared.started == 0) {
        // The increment follows the comparison, so kSearchPolls failures show the search text and
        // the one after them gives up.
        if (shared.failedPolls++ < kSearchPolls) {
            SetStatus("[Starting PER: finding slave to perform PER with!]");
        } else {
            SetStatus("[PER failed!]");
            StopPolling();
            shared.failedPolls = 0;
        }
    }
}

void CPerTestPanel::OnStop()
{
    StopPolling();
    CBoardAccess* board = DeviceOf(pluginWindow_).board;
    auto status = std::make_shared<PER_TEST_STATUS>();
    // A command that has the window job now is followed, so Stop always ends the test.
    pluginWindow_->RunTestStop(
        [board, status](CChipAccess& chip) {
            // The counters are read before the radio is idled, in up to ten tries. A failed try is
            // wiped, so ten failures leave a zeroed status and not a half-filled one.
            for (int i = 0; i < 10; ++i) {
                if (chip.GetPerTestStatus(status.get()) == 0)
                    break;
                *status = PER_TEST_STATUS{};
            }
            chip.Strobe(kStrobeSIDLE);
            if (board)
                board->SetBoardMode(kBoardModeIdle);
        },
        [this, status](bool sent) {
            // If the command was not sent the old text stays, but the UI state returns to idle
            // either way.
            if (sent) {
                // The formula in the status help text divides by the expected number, so zero is
                // replaced by 1.
                const std::uint32_t expected = status->expected > 0 ? status->expected : 1;
                SetStatus(FormatPerStatus(*status, PerPhase::Stopped, expected));
            }
            pluginWindow_->SetUIState(UI_STATE_IDLE);
        });
}

void CPerTestPanel::StopTest()
{
    // The timer is off before the wait, so no further read follows the one being joined.
    StopPolling();
    poll_.StopAndJoin();
}

void CPerTestPanel::AskToStop()
{
    // The window closes once the read under way is back; no further tick starts one.
    StopPolling();
    poll_.RequestStop();
}

void CPerTestPanel::keyPressEvent(QKeyEvent* e)
{
    // Taken here without effect, so Escape cannot close a surrounding dialog and Enter cannot
    // press its default button.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    CPluginPanel::keyPressEvent(e);
}

void CPerTestPanel::resizeEvent(QResizeEvent*)
{
    const int bottom = LayoutBottomRow(this, start_, stop_, separator_);
    constexpr int kLabelW = 105, kInputW = 110, kRow = 24, kX = 4;
    // Same order as the labels made in the constructor, since both are indexed with i.
    QWidget* inputs[] = {mode_, id_, length_, count_, preamble_, sync_};
    int y = 4;
    for (std::size_t i = 0; i < std::size(inputs); ++i, y += kRow) {
        labels_[i]->setGeometry(kX, y, kLabelW, 20);
        inputs[i]->setGeometry(kX + kLabelW, y, kInputW, 20);
    }
    crc_->setGeometry(kX, y, 60, 20);
    fec_->setGeometry(kX + 62, y, 60, 20);
    manualInit_->setGeometry(kX + 100, y, 100, 20);
    const int x2 = kX + kLabelW + kInputW + 10;
    const int w2 = std::max(0, width() - x2 - 4);
    // Two columns with a gap of 4 pixels, the second taking the odd pixel: a w2 of 301 gives
    // widths of 148 and 149.
    status_->setGeometry(x2, 4, w2 / 2 - 2, std::max(0, bottom - 4));
    preview_->setGeometry(x2 + w2 / 2 + 2, 4, w2 - w2 / 2 - 2, std::max(0, bottom - 4));
}
