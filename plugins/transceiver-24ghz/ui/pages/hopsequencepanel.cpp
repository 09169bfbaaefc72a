// Hop Sequence: the generator's set-up and its pause run on the window's job, then the panel's test
// job steps the chip's hop generator through one period and the window lists the channels. Both
// take the board number of the click and hold the board's lock for each exchange; progress, the
// table and the end of the run reach the window's thread as posted calls, and the pauses run on the
// simulator's clock.
#include <QLabel>
#include <memory>

#include "framework/controls/clamp.h"
#include "platform/clock.h"
#include "platform/userdialogs.h"
#include "plugins/ezusb/ezusbchipaccess.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/transceiver-24ghz/core/regtable/qx6546regtable.h"
#include "plugins/transceiver-24ghz/ui/pages/pagestyle.h"
#include "plugins/transceiver-24ghz/ui/pages/qx6546normalview.h"
#include "plugins/transceiver-24ghz/ui/pages/qx6546testpanels.h"

namespace vnt::qx6546 {

namespace {

// Runs on the window job after the set-up writes, so the completion that starts the hops comes
// only when it is over.
constexpr std::uint32_t kSetupPauseMs = 5;
constexpr std::uint32_t kHopPauseMs = 1;
constexpr std::uint16_t kHopSetupValue = 0x2000;

// What a run leaves for the window: the channels read, and whether a call failed.
struct HopRun {
    // One entry for each completed hop, in hop order. A stop leaves a shorter list, which is still
    // shown as the table.
    std::vector<std::uint16_t> readings;
    // Set by the worker when a strobe or read fails; the end of the run then shows no table.
    bool failed = false;
};

// Turns the board call's result into a bool: zero is a failure, any other value a success.
bool WriteOne(const ezusb::CEzUsbAccess& board, std::uint8_t address, std::uint16_t value)
{
    return board.Qx6546WriteRegister(address, value) != 0;
}

} // namespace

CHopSequencePanel::CHopSequencePanel(CPluginMainDlg* window, CQx6546NormalView* normalView, QWidget* parent)
    : CQx6546TestPanel(window, normalView, parent), order_(new QComboBox(this)), value_(new CColorEdit(this)),
      count_(new CColorEdit(this)), spacing_(new CColorEdit(this)), job_(this)
{
    const char* labels[] = {"PRNG order:", "PRNG value:", "Channel count:", "Channel spacing:"};
    for (int i = 0; i < 4; ++i)
        (new QLabel(QString::fromLatin1(labels[i]), this))->setGeometry(0, 4 + 26 * i, 110, 22);
    // The list index is the order minus 2: index 0 is order 2 with length 3, index 10 is order 12
    // with length 4095. LoadSettings clamps to the same 0 to 10.
    for (int order = 2; order <= 12; ++order)
        order_->addItem(QString::asprintf("%d (length %d)", order, (1 << order) - 1));
    value_->setObjectName(QStringLiteral("value6107"));
    count_->setObjectName(QStringLiteral("count6103"));
    spacing_->setObjectName(QStringLiteral("spacing6104"));
    preview_->setObjectName(QStringLiteral("output6082"));
    // The pattern also accepts an empty field and numbers of any length, so the range check is
    // left to HopCalculate.
    for (CColorEdit* e : {value_, count_, spacing_})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    start_ = new QPushButton(QStringLiteral("Generate hop sequence"), this);
    stop_ = new QPushButton(QStringLiteral("Stop"), this);
    // Hangs on signals that only the user's own changes raise. LoadSettings therefore leaves
    // check_ as it was until the next PrepareRegisters.
    auto recheck = [this] {
        if (PrepareRegisters())
            ShowRegisterPreview();
    };
    connect(order_, &QComboBox::activated, this, recheck);
    for (CColorEdit* e : {value_, count_, spacing_})
        connect(e, &QLineEdit::textEdited, this, recheck);
    connect(start_, &QPushButton::clicked, this, [this] { OnStart(); });
    connect(stop_, &QPushButton::clicked, this, [this] { OnStop(); });
}

CHopSequencePanel::~CHopSequencePanel()
{
    // The worker's posted calls capture this panel, so the worker has to end before the members
    // go.
    job_.StopAndJoin();
}

// Recomputes check_ from the controls. The preview, PanelWrites and OnStart all use that stored
// result, so this must run before them whenever an input may have changed.
bool CHopSequencePanel::PrepareRegisters()
{
    check_ = HopCalculate(value_->text().toStdString(), count_->text().toStdString(), spacing_->text().toStdString(),
                          order_->currentIndex());
    MarkInput(count_, check_.countRejected);
    MarkInput(spacing_, check_.spacingRejected);
    MarkInput(value_, check_.valueRejected);
    if (!check_.message.empty())
        preview_->setPlainText(QString::fromLatin1(check_.message.c_str()));
    // Points into check_ itself, not at a copy, so the list follows each new calculation and is
    // withdrawn when the input is not valid.
    registerList = check_.valid ? reinterpret_cast<const std::uint8_t*>(&check_.fhprng) : nullptr;
    registerListSize = check_.valid ? 2 : 0;
    return check_.valid;
}

void CHopSequencePanel::ShowRegisterPreview()
{
    preview_->setPlainText(QString::fromLatin1(HopPreview(check_.fhprng, check_.fhprngv).c_str()));
}

// The record holds value, spacing, count and order index, which is not the order on screen;
// LoadSettings reads the same sequence. Text that does not parse is saved as 0.
vnt::io::Bytes CHopSequencePanel::SaveSettings()
{
    auto number = [](const CColorEdit* e) {
        return static_cast<std::uint32_t>(io::ParseInt(e->text().toStdString()).value_or(0));
    };
    io::RecordWriter w;
    w.U32(number(value_))
        .U32(number(spacing_))
        .U32(number(count_))
        .U32(static_cast<std::uint32_t>(order_->currentIndex()));
    return w.data();
}

// A null or short record is refused before any control changes. Bytes beyond the four numbers are
// ignored.
bool CHopSequencePanel::LoadSettings(const std::uint8_t* record, std::size_t size)
{
    if (!record || size < kRecordSize)
        return false;
    io::RecordReader r(record, size);
    std::uint32_t v[4] = {};
    for (std::uint32_t& x : v)
        r.U32(x);
    value_->setText(QString::number(static_cast<std::int32_t>(v[0])));
    spacing_->setText(QString::number(static_cast<std::int32_t>(v[1])));
    count_->setText(QString::number(static_cast<std::int32_t>(v[2])));
    // Read as signed before clamping, so a stored 0xFFFFFFFF is -1 and selects index 0, while 50
    // selects index 10.
    order_->setCurrentIndex(ClampInt(static_cast<std::int32_t>(v[3]), 0, 10));
    return true;
}

void CHopSequencePanel::EnableControls(int uiState)
{
    EnableStartStop(uiState, UI_STATE_PACKET_TEST);
    for (QWidget* w : std::initializer_list<QWidget*>{order_, value_, count_, spacing_})
        w->setEnabled(uiState != UI_STATE_PACKET_TEST);
}

// These two addresses have to stay in step with the registers PanelWrites returns.
bool CHopSequencePanel::IsOutsideRegisterList(std::uint32_t address) const
{
    return address != REG_FHPRNG && address != REG_FHPRNGV;
}

// Gives no list at all, not an empty one, while the last check failed. The argument is unused
// because both registers are written whole.
std::optional<std::vector<RegisterWrite>> CHopSequencePanel::PanelWrites(std::uint16_t) const
{
    if (!check_.valid)
        return std::nullopt;
    return std::vector<RegisterWrite>{{REG_FHPRNG, check_.fhprng}, {REG_FHPRNGV, check_.fhprngv}};
}

void CHopSequencePanel::OnStart()
{
    if (!PrepareRegisters()) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    const std::uint32_t hops = HopCount(order_->currentIndex());
    QX6546_REG_ITEM setup[7] = {};
    // Sent in this order. The main register appears three times with different values, so the
    // entries cannot be sorted or merged.
    const RegisterWrite writes[7] = {
        {REG_MAIN, kMainReset},         {REG_MAIN, kMainRun},        {REG_MAIN, 0x8004},           {STROBE_SXOSCON, 0},
        {REG_HOPSETUP, kHopSetupValue}, {REG_FHPRNG, check_.fhprng}, {REG_FHPRNGV, check_.fhprngv}};
    for (int i = 0; i < 7; ++i) {
        setup[i].address = writes[i].address;
        setup[i].read = 0;
        setup[i].value = writes[i].value;
    }
    // The set-up's writes and pause run on the window job; the test's state and the worker follow.
    ezusb::RunBoardCommand(
        *mainDlg_,
        [items = std::to_array(setup)](CChipAccess&, const ezusb::CEzUsbAccess& board) mutable {
            // The closure owns its copy of the items, since the local array is gone once OnStart
            // returns.
            board.Qx6546RegAccess(items.data(), static_cast<std::uint8_t>(items.size()));
            clock::Sleep(kSetupPauseMs);
        },
        [this, hops] {
            // The board is the one the window has now: a later re-attach does not move the run.
            const auto board = ezusb::CEzUsbAccess::ForBoard(BoardOf(*mainDlg_).Board());
            // The test's state, with the window's board check, once the set-up is done.
            mainDlg_->SetUIState(UI_STATE_PACKET_TEST);
            // SetUIState may settle on another state, so the state is read back and no hop is
            // strobed unless the test was entered.
            if (mainDlg_->GetUIState() == UI_STATE_PACKET_TEST)
                StartHops(board, hops);
        },
        false);
}

void CHopSequencePanel::StartHops(const ezusb::CEzUsbAccess& board, std::uint32_t hops)
{
    // Shared by the worker, which fills it, and the end callback, which reads it after the worker
    // is done.
    auto run = std::make_shared<HopRun>();
    job_.Start(
        [this, chip = mainDlg_->GetChipAccess(), board, hops, run](const vnt::kit::TestJob::Context& ctx) {
            // Without a chip there is no lock to take; the run ends with no readings and is not
            // marked as failed.
            if (!chip)
                return;
            for (std::uint32_t i = 0; i < hops; ++i) {
                std::uint16_t channel = 0;
                {
                    // Held from the first strobe to the channel read, so no other exchange can
                    // fall between them, and released between hops.
                    const auto hold = chip->Hold();
                    if (!WriteOne(board, STROBE_SRFOFF, 0) || !WriteOne(board, STROBE_SHOPSTRB, 0) ||
                        !WriteOne(board, STROBE_SFSON, 0)) {
                        run->failed = true;
                        return;
                    }
                    ctx.Wait(kHopPauseMs);
                    // A pause a stop cut short would read the channel before the synthesizer settled.
                    if (ctx.Stopping())
                        break;
                    if (board.Qx6546ReadRegister(REG_HOPCHANNEL, &channel) == 0) {
                        run->failed = true;
                        return;
                    }
                }
                // Reached only after a successful read, so a hop cut short by a stop adds nothing.
                run->readings.push_back(channel);
                // Progress goes out on every tenth hop: a run of 31 posts at 10, 20 and 30, and a
                // run of 3 posts none.
                if ((i + 1) % 10 == 0)
                    ctx.Post([this, done = i + 1, hops] {
                        preview_->setPlainText(QString::fromLatin1(HopProgressText(done, hops).c_str()));
                    });
                if (ctx.Stopping())
                    break;
            }
        },
        [this, run] {
            if (!run->failed)
                preview_->setPlainText(QString::fromLatin1(HopTable(run->readings).c_str()));
            // Finished, stopped and failed runs all return the window to idle here.
            mainDlg_->SetUIState(UI_STATE_IDLE);
        });
}

// Only asks the worker to stop and does not wait; the controls come back when the end callback
// sets the idle state.
void CHopSequencePanel::OnStop()
{
    job_.RequestStop();
}

// Unlike OnStop, this blocks until the worker has ended.
void CHopSequencePanel::StopTest()
{
    job_.StopAndJoin();
}

void CHopSequencePanel::resizeEvent(QResizeEvent* e)
{
    CQx6546TestPanel::resizeEvent(e);
    // The rows are 26 pixels apart from 4, matching the labels placed once in the constructor.
    order_->setGeometry(114, 4, 130, 22);
    value_->setGeometry(114, 30, 60, 22);
    count_->setGeometry(114, 56, 60, 22);
    spacing_->setGeometry(114, 82, 60, 22);
    LayoutBottom(4);
}

} // namespace vnt::qx6546
