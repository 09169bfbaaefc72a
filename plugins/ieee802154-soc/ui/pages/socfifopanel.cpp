/*
 * Gives the Register View its buttons for command strobes, chip reset and FIFO access. A click
 * notes the button as the window's last command, gathers its input on the window's thread and
 * passes a small function to RunRegisterCommand, which runs it on the chip. Those functions
 * capture copies or shared buffers instead of widgets, and only a completion touches the edits
 * again. The length field follows the TX text as it changes, and the settings methods carry the
 * texts and the "Insert length" box to and from the Register View record.
 */
#include "plugins/ieee802154-soc/ui/pages/socfifopanel.h"

#include <functional>
#include <memory>
#include <vector>

#include "boards/debug/koraldebugif.h"
#include "devmgr/devicerecord.h"
#include "framework/controls/colorref.h"
#include "framework/controls/tooltipctrlex.h"
#include "framework/controls/uiclock.h"
#include "framework/regdesc/regdesc.h"
#include "framework/registers/regviewsettings.h"
#include "platform/userdialogs.h"
#include "plugins/ieee802154-soc/core/calc/fifopanel.h"
#include "plugins/ieee802154-soc/ui/family/socaccess.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/panelprotocol.h"
#include "plugins/kit/shell/pluginmaindlg.h"

namespace vnt::ieee802154soc {

namespace {
// The code is a pointer to a SocRadio member, so one table serves every radio and the value is
// looked up at the click.
struct StrobeButton {
    const char* caption;
    std::uint8_t SocRadio::*code;
    const char* tip;
};
// The order fixes the layout too: resizeEvent puts entries 0 to 4 in the upper row and 5 to 8 in
// the lower one.
const StrobeButton kStrobes[CSocFifoPanel::kStrobeCount] = {
    {"STXCALN", &SocRadio::strobeStxcal,
     "Enable and calibrate frequency synthesizer for TX;\r\nGo from RX / TX to a wait state where only the "
     "synthesizer is running."},
    {"SRXON", &SocRadio::strobeSrxon, "Enable RX\r\n"},
    {"STXON", &SocRadio::strobeStxon,
     "Enable TX after calibration (if not already performed).\r\nStart TX in-line encryption if SPI_SEC_MODE not 0"},
    {"STXONCCA", &SocRadio::strobeStxoncca,
     "If CCA indicates a clear channel:\r\n   Enable calibration, then TX.\r\n   Start in-line encryption if "
     "SPI_SEC_MODE not 0\r\nelse\r\n   do nothing"},
    {"SRFOFF", &SocRadio::strobeSrfoff, "Disable RX/TX and frequency synthesizer"},
    {"SFLUSHRX", &SocRadio::strobeSflushrx,
     "Flush the RX FIFO buffer and reset the demodulator.\r\nAlways read at least one byte from the RXFIFO before "
     "issuing the SFLUSHRX command strobe"},
    {"SFLUSHTX", &SocRadio::strobeSflushtx, "Flush the TX FIFO buffer"},
    {"SACK", &SocRadio::strobeSack, "Send acknowledge frame, with pending field cleared"},
    {"SACKPEND", &SocRadio::strobeSackpend, "Send acknowledge frame, with pending field set"},
};
constexpr COLORREF kRejected = RGB(160, 0, 0);
} // namespace

// The window must already have its record, because the reset button's caption reads the chip ID
// from it; an ID of 0x6583 gives "Reset QX6583".
CSocFifoPanel::CSocFifoPanel(CPluginMainDlg* window, QWidget* parent, const SocRadio& radio)
    : CRegisterViewCommandPanel(parent), window_(window), radio_(radio),
      reset_(new QPushButton(QString::asprintf("Reset QX%x", window->Record()->chipId), this)),
      writeTx_(new QPushButton(QStringLiteral("Write TX FIFO"), this)),
      readRx_(new QPushButton(QStringLiteral("Read RX FIFO"), this)),
      insertLength_(new QCheckBox(QStringLiteral("Insert length"), this)),
      resetPin_(new QCheckBox(QStringLiteral("RESET_N pin"), this)),
      vregEnPin_(new QCheckBox(QStringLiteral("VREG_EN pin"), this)), length_(new CColorEdit(this)),
      lengthLabel_(new QLabel(QStringLiteral("Length:"), this)), txFifo_(new QPlainTextEdit(this)),
      rxFifo_(new QPlainTextEdit(this)), separator_(new QFrame(this)), info_(std::make_unique<CToolTipCtrlEx>())
{
    info_->Create(this);
    // The tool tip below shortens this list to its first name and the last four characters of the
    // second: "QX6583/QX6586" becomes "QX6583/6586".
    const QString chips = QString::fromLatin1(radio.chips.data(), static_cast<int>(radio.chips.size()));
    for (int i = 0; i < kStrobeCount; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(kStrobes[i].caption), this);
        b->setToolTip(QString::fromLatin1(kStrobes[i].tip));
        strobes_[static_cast<std::size_t>(i)] = b;
        connect(b, &QPushButton::clicked, this, [this, i] { OnStrobe(i); });
    }
    resetPin_->setChecked(true);
    vregEnPin_->setChecked(true);
    // Hidden from the user, yet kept as widgets because they hold the two box states of the
    // Register View record.
    resetPin_->hide();
    vregEnPin_->hide();
    separator_->setFrameShape(QFrame::HLine);
    separator_->setFrameShadow(QFrame::Sunken);
    txFifo_->setObjectName(QStringLiteral("txFifo6124"));
    rxFifo_->setObjectName(QStringLiteral("rxFifo6136"));
    length_->setObjectName(QStringLiteral("length6125"));
    rxFifo_->setReadOnly(true);
    reset_->setToolTip(QStringLiteral("Resets the %1 by writing 0x0000, and then 0xF800 to the MAIN register "
                                      "(address 0x10)")
                           .arg(chips.section(QLatin1Char('/'), 0, 0) + QLatin1Char('/') +
                                chips.section(QLatin1Char('/'), 1, 1).right(4)));
    length_->setToolTip(QStringLiteral("The number of bytes to read / write. Must be a number between 1 and 64."));
    readRx_->setToolTip(QStringLiteral("Read n bytes from the RX FIFO."));
    writeTx_->setToolTip(
        QStringLiteral("Write n bytes to the TX FIFO. The byte count is updated automatically as you type."));
    rxFifo_->setToolTip(QStringLiteral("The content of the RX FIFO."));
    txFifo_->setToolTip(QStringLiteral("Edit TX FIFO."));
    insertLength_->setToolTip(QStringLiteral("Enable/disable automatic insertion of length byte."));
    connect(reset_, &QPushButton::clicked, this, [this] { OnReset(); });
    connect(writeTx_, &QPushButton::clicked, this, [this] { OnWriteTxFifo(); });
    connect(readRx_, &QPushButton::clicked, this, [this] { OnReadRxFifo(); });
    connect(txFifo_, &QPlainTextEdit::textChanged, this, [this] { OnChangeTxFifo(); });
    connect(length_, &QLineEdit::textChanged, this, [this] { OnChangeLength(); });
    // No change signal has come yet, so the empty length field gets its first colours here.
    OnChangeLength();
}

// Defined in this file because the unique_ptr needs the complete CToolTipCtrlEx to delete it.
CSocFifoPanel::~CSocFifoPanel() = default;

void CSocFifoPanel::Command(QPushButton* button)
{
    // Qt marks a shortcut letter with an ampersand in the button text, and that must not end up in
    // the command name.
    window_->SetLastCommand(button->text().remove(QLatin1Char('&')).toStdString());
}

void CSocFifoPanel::OnStrobe(int index)
{
    Command(strobes_[static_cast<std::size_t>(index)]);
    if (!window_->GetChipAccess())
        return;
    // Read on the window's thread so that the worker needs only the byte and never the panel.
    const std::uint8_t code = radio_.*(kStrobes[index].code);
    window_->RunRegisterCommand([code](CChipAccess& chip) { chip.Strobe(code); });
}

void CSocFifoPanel::OnReset()
{
    Command(reset_);
    if (!window_->GetChipAccess())
        return;
    // The job holds this by reference, so the radio data has to stay alive until the job has
    // ended.
    const SocRadio& radio = radio_;
    window_->RunRegisterCommand([&radio](CChipAccess& chip) {
        if (CKoralDebugIf* debug = DebugIfOf(&chip))
            debug->Reset(1);
        // The clock start-up has to follow the reset, as in the reset-and-write job. No pause
        // function is passed, so the waits run their full length.
        RunClockStartup(&chip, radio);
    });
}

void CSocFifoPanel::OnWriteTxFifo()
{
    Command(writeTx_);
    const QByteArray text = txFifo_->toPlainText().toLatin1();
    // Yields no value when the text is refused. The radio's txLengthExtra matters to the length
    // byte that the box asks for.
    auto bytes = TxFifoBytes(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                             insertLength_->isChecked(), radio_.txLengthExtra);
    // Stays empty for a refused text, and the job below then has nothing to write.
    std::function<void(CChipAccess&)> write;
    if (!bytes) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
    } else {
        const QPoint cursor = vnt::ui::Clock::Current().CursorPos();
        // The tip appears at the mouse, so it is shown only while the mouse is over the button; a
        // press from the keyboard with the mouse elsewhere shows none.
        if (writeTx_->rect().contains(writeTx_->mapFromGlobal(cursor)))
            info_->ShowNow(cursor.x(), cursor.y(), QString::fromLatin1(TxFifoWrittenTip(*bytes).c_str()), 400);
        // Moves the bytes into the job, which must come after the tip has read them.
        write = [data = std::move(*bytes)](CChipAccess& chip) {
            auto n = static_cast<std::uint32_t>(data.size());
            chip.WriteTxFifo(data.data(), &n);
        };
    }
    // A refused text is not written, but the views are still refreshed.
    if (window_->GetChipAccess())
        window_->RunRegisterCommand(std::move(write));
}

void CSocFifoPanel::OnReadRxFifo()
{
    Command(readRx_);
    if (!window_->GetChipAccess()) {
        // Without a chip the old content is cleared, so that it cannot pass for a fresh read.
        rxFifo_->setPlainText(QString());
        return;
    }
    // The worker fills its own buffer; the edit shows it once the job is back.
    auto read = std::make_shared<std::vector<std::uint8_t>>();
    const std::uint32_t rxfifocnt = radio_.rxfifocnt;
    window_->RunRegisterCommand(
        [read, rxfifocnt](CChipAccess& chip) {
            // Zeroed so that a byte the read does not fill shows as 00 and not as stack content.
            std::uint8_t buffer[kFifoSize] = {};
            // The chip's own count register decides how many bytes to ask for.
            auto n = static_cast<std::uint32_t>(RxFifoReadCount(chip.ReadRegister(rxfifocnt)));
            chip.ReadRxFifo(buffer, &n);
            // The count went in by pointer and may come back changed, so it is limited to the
            // buffer's size before the copy.
            read->assign(buffer, buffer + std::min<std::uint32_t>(n, kFifoSize));
        },
        [this, read] {
            rxFifo_->setPlainText(QString::fromLatin1(FormatHexBytes(read->data(), read->size()).c_str()));
        });
}

void CSocFifoPanel::OnChangeTxFifo()
{
    const QByteArray text = txFifo_->toPlainText().toLatin1();
    length_->setText(
        QString::number(TxFifoByteCount(std::string_view(text.constData(), static_cast<std::size_t>(text.size())))));
    // setText sends no signal when the count is the same as before, so the colours are brought up
    // to date explicitly.
    OnChangeLength();
}

// Changes only the colours: a rejected text turns white on dark red, while any other is black on
// the button colour. The text itself is left as typed.
void CSocFifoPanel::OnChangeLength()
{
    const QByteArray text = length_->text().toLatin1();
    if (LengthTextRejected(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))))
        length_->SetColors(kRejected, RGB(255, 255, 255));
    else
        length_->SetColors(ToColorRef(palette().color(QPalette::Button)), RGB(0, 0, 0));
}

void CSocFifoPanel::SaveSettings(CRegisterViewSettings& record)
{
    // One byte less than the field, which leaves room for the terminating null.
    record.txFifoText = txFifo_->toPlainText().toLatin1().left(CRegisterViewSettings::kTxTextSize - 1).toStdString();
    record.lengthText = length_->text().toLatin1().left(CRegisterViewSettings::kLengthTextSize - 1).toStdString();
    record.insertLength = insertLength_->isChecked() ? 1 : 0;
}

void CSocFifoPanel::LoadSettings(const CRegisterViewSettings& record)
{
    txFifo_->setPlainText(QString::fromLatin1(record.txFifoText.c_str()));
    // Must come after the TX text: setPlainText triggers OnChangeTxFifo, which puts the byte count
    // into the length field and would overwrite the saved length.
    length_->setText(QString::fromLatin1(record.lengthText.c_str()));
    insertLength_->setChecked(record.insertLength != 0);
    OnChangeLength();
}

// No handler is connected to these boxes, so setting them sends nothing to the chip.
void CSocFifoPanel::SetPinBoxes(bool resetN, bool vregEn)
{
    resetPin_->setChecked(resetN);
    vregEnPin_->setChecked(vregEn);
}

// The buttons work only in the idle state, so no strobe, reset or FIFO access can be started from
// this panel during a test.
void CSocFifoPanel::EnableControls(int uiState)
{
    const bool on = uiState == UI_STATE_IDLE;
    for (QWidget* w : strobes_)
        w->setEnabled(on);
    for (QWidget* w : std::initializer_list<QWidget*>{reset_, writeTx_, readRx_, insertLength_, length_, rxFifo_})
        w->setEnabled(on);
}

void CSocFifoPanel::resizeEvent(QResizeEvent* e)
{
    CRegisterViewCommandPanel::resizeEvent(e);
    const int w = width();
    const int h = height();
    const int c = w / 5;
    // The strip below the line needs exactly 80 pixels: 2 for the line, a gap of 9, 49 down to the
    // reset button and 20 for the button itself.
    const int sep = h - 80;
    separator_->setGeometry(0, sep, w, 2);
    const int row1 = sep + 2 + 9;
    for (int i = 0; i < 4; ++i)
        strobes_[static_cast<std::size_t>(i)]->setGeometry(i * c, row1, c, 20);
    // The fifth button takes what the division left over: at a width of 503 the columns are 100
    // wide and this one is 103, so the row reaches the edge.
    strobes_[4]->setGeometry(4 * c, row1, w - 4 * c, 20);
    for (int i = 0; i < 4; ++i)
        strobes_[static_cast<std::size_t>(5 + i)]->setGeometry(i * c, row1 + 20, c, 20);
    reset_->setGeometry(0, row1 + 49, c, 20);
    writeTx_->setGeometry(0, 0, 100, 20);
    insertLength_->setGeometry(108, 0, 110, 20);
    const int half = w / 2;
    length_->setGeometry(half - 60, 0, 60, 20);
    // Ends where the length field begins: at a width of 500 the label spans 142 to 190 and the
    // field 190 to 250.
    lengthLabel_->setGeometry(half - 60 - 40 - 8, 0, 48, 20);
    // The edits start under the 20-pixel top row and a gap of 9. In a low panel the height would
    // go negative, as with h = 100, where 20 - 9 - 29 is -18, so it stops at 0.
    txFifo_->setGeometry(0, 29, half, std::max(0, sep - 9 - 29));
    rxFifo_->setGeometry(half + 16, 29, std::max(0, w - half - 16), std::max(0, sep - 9 - 29));
    readRx_->setGeometry(half + 16, 0, 100, 20);
}

} // namespace vnt::ieee802154soc
