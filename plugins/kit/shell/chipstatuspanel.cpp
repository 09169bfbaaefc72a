/*
 * Runs the status pane and its polls. A timer tick or a register refresh reaches ReadStatusValues,
 * which has the band prepare its reads on the window's thread, runs them on the poll worker
 * through StatusPollReader and posts the result back to be shown. SetPollInterval stores the
 * wanted interval and EnableControls the live state, and both act through SetPollTimer. The
 * constructor leaves the timer at rest; OnInitDialog fills the tree, and EnableControls then
 * starts the ticks.
 */
#include "plugins/kit/shell/chipstatuspanel.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

#include "boards/koralebinfo.h"
#include "devmgr/devicerecord.h"
#include "framework/controls/coloredit.h"
#include "framework/controls/uiclock.h"
#include "framework/registers/registertree.h"
#include "platform/messages.h"
#include "platform/userdialogs.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/panelprotocol.h"
#include "plugins/kit/shell/pluginwindow.h"

namespace {
constexpr unsigned kWmClose = 0x0010;
} // namespace

bool StatusPollReader::ReadRegister(std::uint32_t address, std::uint32_t* value) const
{
    return Exchange([this, address, value] {
        const std::uint32_t v = chip_->ReadRegister(address);
        if (value)
            *value = v;
        return true;
    });
}

// The chip's own ReadRegister takes the lock again inside this hold, so Hold must allow a second
// hold by the same thread.
bool StatusPollReader::Exchange(const std::function<bool()>& exchange) const
{
    if (!chip_)
        return false;
    // Checked under the lock: once a worker that follows the poll has the board, the poll reads
    // nothing more.
    const auto hold = chip_->Hold();
    if (Stopping())
        return false;
    return exchange();
}

CStatusReadouts::CStatusReadouts(IPluginWindow* window, QWidget* parent)
    : QWidget(parent), pluginWindow_(window), window_(window ? window->Dialog() : nullptr)
{
}

CChipStatusPanel::CChipStatusPanel(IPluginWindow* window, QWidget* parent,
                                   const std::function<CStatusReadouts*(QWidget* parent)>& makeReadouts)
    : QWidget(parent), window_(window)
{
    setObjectName(QStringLiteral("CChipStatusPanel"));
    title_ = new QLabel(QStringLiteral("Current chip values:"), this);
    separator_ = new QFrame(this);
    separator_->setFrameShape(QFrame::HLine);
    separator_->setFrameShadow(QFrame::Sunken);
    // The factory runs while help_ and tree_ are still null, so a band's constructor must not
    // reach for them through the panel.
    readouts_ = makeReadouts ? makeReadouts(this) : nullptr;
    help_ = new CColorMultiLineEdit(this);
    help_->setReadOnly(true);
    tree_ = new CRegisterTree(this);
    pollTimer_ = vnt::ui::Clock::Current().MakeTimer();
    pollTimer_->timeout = [this] { ReadStatusValues(); };
}

CChipStatusPanel::~CChipStatusPanel() = default;

void CChipStatusPanel::OnInitDialog()
{
    tree_->Fill(window_->GetRegisterTable(), help_, window_->RegisterBase());
    help_->SetColors(0xF0FFFF, vnt::RGB(0, 0, 0));
    window_->RefreshRegisters();
    // Leaves pollInterval as it is, so EnableControls can later start the timer with it.
    SetPollTimer(0);
    LayoutPanel();
}

void CChipStatusPanel::UpdateFromShadow(const std::uint32_t* values)
{
    tree_->UpdateValues(values);
    // Tests the chosen interval, not the timer: while polling merely rests at an interval of 100,
    // a refresh starts no poll.
    if (pollInterval == 0 && (!readouts_ || readouts_->FollowRefreshesWhenNotPolling()))
        ReadStatusValues();
}

void CChipStatusPanel::SetPollInterval(std::uint32_t ms)
{
    pollInterval = ms;
    // An interval that may not start now stays stored for the next EnableControls. Without a band
    // the panel's own live state decides.
    if (readouts_ ? readouts_->PollingAllowed() : pollActive_)
        SetPollTimer(ms);
}

// 0 also calls off the poll under way, while a change from 100 to 500 lets it finish.
void CChipStatusPanel::SetPollTimer(std::uint32_t ms)
{
    pollTimer_->Stop();
    if (ms > 0)
        pollTimer_->Start(static_cast<int>(ms));
    else
        StopPoll();
}

void CChipStatusPanel::EnableControls(int uiState)
{
    // A chip the command panel holds answers nothing: its readouts rest as during a packet test.
    if (const CRegisterViewPage* page = window_->RegisterView();
        page && page->CommandPanel() && page->CommandPanel()->HoldsChip() && uiState != UI_STATE_NO_DEVICE)
        uiState = UI_STATE_PACKET_TEST;
    pollActive_ = uiState == 1 || uiState == 3;
    SetPollTimer(pollActive_ ? pollInterval : 0);
    if (readouts_)
        readouts_->EnableControls(uiState);
}

void CChipStatusPanel::SetTestMode(int mode)
{
    if (readouts_)
        readouts_->SetTestMode(mode);
    testMode = mode;
}

void CChipStatusPanel::ReadStatusValues()
{
    if (!readouts_ || poll_.IsRunning())
        return;
    // An empty ChipRead starts no worker, so no PollEnded follows.
    CStatusReadouts::ChipRead read = readouts_->StartPoll();
    if (!read)
        return;
    // May be null; the reader's calls then return false and the band still decides what to show.
    CChipAccess* chip = window_->GetChipAccess();
    poll_.Start(
        [this, chip, read = std::move(read)](const vnt::kit::PollWorker::Context& context) {
            CStatusReadouts::Show show = read(StatusPollReader(chip, context));
            if (!show || context.Stopping())
                return;
            context.Post([this, show = std::move(show)] {
                // Called off after the reads: the values may belong to a state already left.
                if (!poll_.StopRequested())
                    show();
            });
        },
        [this] { Q_EMIT PollEnded(); });
}

void CChipStatusPanel::ReportBoardNotAnswering(const char* board)
{
    boardNotAnswering_ = true;
    SetPollInterval(0);
    const vnt_dlg_data_t* rec = window_->Record();
    // The board the user restarts, by its kind.
    if (!board)
        board = rec->ebInfo.ebType == KORAL_EBTYPE_VANTREL04EB ? "Vantrel04EB"
                : rec->pProbeEb                                ? "QX583Px07x"
                                                               : "Vantrel05EB";
    vnt::ui::MessageBox(this,
                        QString::asprintf("Problem with communication between PC and %s!\nRestart %s!.\nSee user "
                                          "manual for detailed description.",
                                          board, board),
                        QStringLiteral("Vantrel\u00AE Studio"), vnt::ui::MB_OK | vnt::ui::MB_ICONERROR);
    // Posted, not called: this can run inside a poll's show function, which returns before the
    // close is handled.
    vnt::PostMessage(window_->Widget(), kWmClose);
}

void CChipStatusPanel::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    LayoutPanel();
}

void CChipStatusPanel::LayoutPanel()
{
    const int w = width();
    const int h = height();
    separator_->setGeometry(0, 0, w, 2);
    title_->setGeometry(2, 3, w - 4, 16);
    // The pane is laid out from the bottom up: with a height of 600 and a band of 105, b is 395,
    // so the tree gets 375 pixels, the band starts at 395 and the help box at 500. In a short pane
    // the tree shrinks to nothing first.
    const int band = readouts_ ? readouts_->AreaHeight() : 0;
    const int b = h - kHelpHeight - band;
    tree_->setGeometry(0, 20, w, std::max(0, b - 20));
    if (readouts_)
        readouts_->setGeometry(0, b, w, band);
    help_->setGeometry(0, b + band, w, kHelpHeight);
}

void CChipStatusPanel::keyPressEvent(QKeyEvent* e)
{
    // Accepted so that they go no further: a QDialog above would close on Escape and press its
    // default button on Enter.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}
