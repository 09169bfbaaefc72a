/*
 * Works the chip by hand with single strobes, a reset, the FPGA's pin and test port settings and
 * short FIFO transfers. The slots read the controls on the window's thread, pack the values into a
 * lambda and give it to the window's job, which talks to the board. Pin settings are written
 * directly while the window is not yet visible, and wait for the job's end when it is busy. The
 * FIFO text sets the length field, and a read takes its count from that field. The settings are
 * stored as a fixed-size part of the register view's record.
 */
#include "plugins/transceiver-24ghz/ui/pages/qx6546commandpanel.h"

#include <QLabel>
#include <array>
#include <cstring>
#include <utility>

#include "framework/controls/clamp.h"
#include "framework/regdesc/regdesc.h"
#include "framework/registers/regviewsettings.h"
#include "platform/clock.h"
#include "platform/userdialogs.h"
#include "plugins/ezusb/ezusbchipaccess.h"
#include "plugins/kit/shell/panelprotocol.h"
#include "plugins/kit/shell/pluginmaindlg.h"
#include "plugins/kit/shell/windowjob.h"
#include "plugins/transceiver-24ghz/core/regtable/qx6546regtable.h"
#include "plugins/transceiver-24ghz/ui/family/qx6546board.h"
#include "plugins/transceiver-24ghz/ui/pages/pagestyle.h"
#include "plugins/transceiver-24ghz/ui/pages/qx6546normalview.h"

namespace vnt::qx6546 {

namespace {

// One row for each button. A row with shown false still gets its button, but hidden and without a
// place in the layout.
struct StrobeButton {
    const char* caption;
    std::uint8_t address;
    bool shown;
    const char* tip;
};
// Matched with strobes_ by index, so the rows and that array must keep the same length and order.
const StrobeButton kStrobes[9] = {
    {"S&XOSCON", STROBE_SXOSCON, true, "XOSC on strobe command\r\nTurn on XOSC\r\nFSM state -> 1"},
    {"S&FSON", STROBE_SFSON, true,
     "FS on strobe command\r\nStart and calibrate FS and go from RX/TX to a wait mode where the FS is running.\r\nFSM "
     "state -> 15"},
    {"S&RX", STROBE_SRX, true, "Start RX strobe command\r\nEnter RX mode if the FS is turned on\r\nFSM state -> 16"},
    {"S&TX", STROBE_STX, true,
     "Start TX strobe command\r\nEnter TX mode (turn on PA) if the FS is turned on\r\nFSM state -> 17"},
    {"SRFOFF", STROBE_SRFOFF, true, "RF off strobe command\r\nTurn off RX/TX and FS\r\nFSM state -> 1"},
    {"SXOSCOFF", STROBE_SXOSCOFF, true,
     "XOSC off strobe command\r\nTurn off XOSC (this command does not work in FSM state 1)\r\nFSM state -> 0"},
    {"SHOPSTRB", STROBE_SHOPSTRB, false, ""},
    {"SWOR", STROBE_SWOR, false, ""},
    {"SWOROFF", STROBE_SWOROFF, false, ""},
};
constexpr std::uint32_t kFifoPauseMs = 1;
// Both sizes include the closing zero: at most 199 characters of FIFO text and 4 of length are
// kept. With the 28 bytes of numbers before them they need 233 bytes, which kPartSize must cover.
constexpr std::size_t kTextSize = 200;
constexpr std::size_t kLengthSize = 5;

QComboBox* List(QWidget* parent, std::initializer_list<const char*> items)
{
    auto* c = new QComboBox(parent);
    for (const char* i : items)
        c->addItem(QString::fromLatin1(i));
    return c;
}

// A FIFO transfer: an even count of 2 to 32 bytes.
bool FifoCountOk(int n)
{
    return n > 0 && n <= CQx6546CommandPanel::kMaxFifoBytes && n % 2 == 0;
}

// Reads at most size - 1 characters, so a field without its closing zero does not run into the
// next one.
QString TextField(const std::uint8_t* data, std::size_t size)
{
    const auto* text = reinterpret_cast<const char*>(data);
    return QString::fromLatin1(text, static_cast<qsizetype>(strnlen(text, size - 1)));
}

} // namespace

// The pin controls are connected to signals that only the user causes. LoadSettings can therefore
// set all seven and write them to the board once at its end.
CQx6546CommandPanel::CQx6546CommandPanel(CPluginMainDlg* window, QWidget* parent)
    : CRegisterViewCommandPanel(parent), window_(window), reset_(new QPushButton(QStringLiteral("Reset QX6546"), this)),
      pinMode_(List(this, {"GR unbuffered", "GR buffered", "HSSD mode"})),
      dio_(new QCheckBox(QStringLiteral("DIO is '1'"), this)), rxPin_(new QCheckBox(QStringLiteral("RX pin"), this)),
      txPin_(new QCheckBox(QStringLiteral("TX pin"), this)),
      sma_(List(this, {"DTEST1: GIO1    DTEST2: GIO6 (see IOFCG)", "DTEST1: DCLK/FIFO    DTEST2: DIO out/PKT",
                       "DTEST1: DCLK/FIFO    DTEST2: DIO in/PKT"})),
      port1_(List(this, {"1: QX6546 pins", "1: MCU address bus", "1: SRAM address bus"})),
      port2_(List(this, {"2: Parallelized HSSD", "2: MCU data bus", "2: SRAM data bus"})),
      writeFifo_(new QPushButton(QStringLiteral("Write FIFO"), this)),
      readFifo_(new QPushButton(QStringLiteral("Read FIFO"), this)), fifo_(new CColorEdit(this)),
      length_(new CColorEdit(this))
{
    (new QLabel(QStringLiteral("FPGA pin mode select:"), this))->setGeometry(0, 56, 140, 22);
    (new QLabel(QStringLiteral("SMA usage:"), this))->setGeometry(0, 82, 140, 22);
    (new QLabel(QStringLiteral("Test port"), this))->setGeometry(0, 108, 140, 22);
    (new QLabel(QStringLiteral("Length:"), this))->setObjectName(QStringLiteral("lengthLabel"));
    for (std::size_t i = 0; i < strobes_.size(); ++i) {
        const StrobeButton& s = kStrobes[i];
        auto* b = new QPushButton(QString::fromLatin1(s.caption), this);
        b->setToolTip(QString::fromLatin1(s.tip));
        b->setVisible(s.shown);
        // A click is a release over the button: it names the strobe as the last command.
        connect(b, &QPushButton::clicked, this, [this, b, address = s.address] {
            QString text = b->text();
            // Takes the shortcut mark out of the caption, so "S&RX" is reported as "SRX". For a
            // caption without one, such as "SRFOFF", the count is 0 and nothing is removed.
            text.remove(text.indexOf(QLatin1Char('&')), text.contains(QLatin1Char('&')) ? 1 : 0);
            window_->SetLastCommand(text.toStdString());
            // A strobe is sent as a register write of 0 to its address. The address is copied into
            // the lambda, which runs later on the job.
            window_->RunRegisterCommand([address](CChipAccess& chip) { chip.WriteRegister(address, 0); });
        });
        strobes_[i] = b;
    }
    fifo_->setObjectName(QStringLiteral("fifo6111"));
    length_->setObjectName(QStringLiteral("length6113"));
    // DIO starts checked, as in DefaultPart, where its value is the only 1.
    dio_->setChecked(true);
    reset_->setToolTip(
        QStringLiteral("Resets the QX6546 by writing 0x0000, and then 0x8000 to the MAIN register (address 0x00)"));
    writeFifo_->setToolTip(
        QStringLiteral("Write n bytes to the FIFO. The byte count is updated automatically as you type"));
    readFifo_->setToolTip(QStringLiteral(
        "Read n bytes from the FIFO. The desired byte count (which, due to FPGA hardware limitations, must be an even "
        "number between 2 and 32) should be entered in the rightmost text box."));
    dio_->setToolTip(QStringLiteral(
        "In FPGA unbuffered mode:\r\nUnchecked: Output 0 to QX6546 DIO pin\r\nChecked: Pull-up to 1 and input"));
    rxPin_->setToolTip(QStringLiteral("Enter RX mode by asserting the QX6546 RX pin"));
    txPin_->setToolTip(QStringLiteral("Enter TX mode by asserting the QX6546 TX pin"));
    pinMode_->setToolTip(QStringLiteral("Selects FPGA pin mode"));
    sma_->setToolTip(QStringLiteral("SMA usage:\r\nBuffered mode: Select GIO1/GIO6"));
    port1_->setToolTip(QStringLiteral("For debugging purposes"));
    port2_->setToolTip(QStringLiteral("For debugging purposes"));
    fifo_->setToolTip(QStringLiteral(
        "The data which should be written to the TX FIFO / has been read from the RX FIFO. Values should be entered in "
        "hexadecimal format:\r\n- \"00 11 22 33 44 55 66 77\"\r\n- \"B EE F 1 2 3 CC 24 00\""));
    length_->setToolTip(QStringLiteral("The number of bytes to read / write. Must be an even number between 2 and 32 "
                                       "(this limitation is due to the FPGA hardware, not QX6546)"));

    for (QComboBox* c : {pinMode_, sma_, port1_, port2_})
        connect(c, &QComboBox::activated, this, [this] { WritePins(); });
    for (QCheckBox* b : {dio_, rxPin_, txPin_})
        connect(b, &QCheckBox::clicked, this, [this] { WritePins(); });
    connect(reset_, &QPushButton::clicked, this, [this] { OnReset(); });
    connect(writeFifo_, &QPushButton::clicked, this, [this] { OnWriteFifo(); });
    connect(readFifo_, &QPushButton::clicked, this, [this] { OnReadFifo(); });
    // Only typing recounts the length, so the bytes a read puts into this field leave the
    // requested count alone. The length field is checked on every change, by code too.
    connect(fifo_, &QLineEdit::textEdited, this, [this] { OnFifoTextChanged(); });
    connect(length_, &QLineEdit::textChanged, this, [this] { CheckLength(); });
}

// The seven values stand in SaveSettings' order, so the single 1 is DIO. The zeros after them read
// back as two empty texts.
vnt::io::Bytes CQx6546CommandPanel::DefaultPart()
{
    io::RecordWriter w;
    w.U32(0).U32(0).U32(0).U32(0).U32(1).U32(0).U32(0);
    vnt::io::Bytes part = w.data();
    part.resize(kPartSize, 0);
    return part;
}

// Layout of the part: seven 32-bit values, the FIFO text at byte 28 and the length text at byte
// 228. TX pin is stored before RX pin, the reverse of their order on screen, and LoadSettings
// relies on that.
void CQx6546CommandPanel::SaveSettings(CRegisterViewSettings& record)
{
    io::RecordWriter w;
    w.U32(static_cast<std::uint32_t>(port1_->currentIndex()))
        .U32(static_cast<std::uint32_t>(port2_->currentIndex()))
        .U32(static_cast<std::uint32_t>(sma_->currentIndex()))
        .U32(static_cast<std::uint32_t>(pinMode_->currentIndex()))
        .U32(dio_->isChecked() ? 1 : 0)
        .U32(txPin_->isChecked() ? 1 : 0)
        .U32(rxPin_->isChecked() ? 1 : 0);
    vnt::io::Bytes part = w.data();
    part.resize(kPartSize, 0);
    const QByteArray text = fifo_->text().toLatin1().left(static_cast<qsizetype>(kTextSize - 1));
    std::memcpy(part.data() + 28, text.constData(), static_cast<std::size_t>(text.size()));
    const QByteArray length = length_->text().toLatin1().left(static_cast<qsizetype>(kLengthSize - 1));
    std::memcpy(part.data() + 28 + kTextSize, length.constData(), static_cast<std::size_t>(length.size()));
    record.panelPart = part;
}

// A part that is too short is ignored and the controls keep their state.
void CQx6546CommandPanel::LoadSettings(const CRegisterViewSettings& record)
{
    if (record.panelPart.size() < kPartSize)
        return;
    io::RecordReader r(record.panelPart.data(), record.panelPart.size());
    std::uint32_t v[7] = {};
    for (std::uint32_t& x : v)
        r.U32(x);
    // Clamped as signed numbers: a stored 0xFFFFFFFF is -1 and becomes 0, and a 7 for a list of
    // three becomes 2.
    auto clamp = [&](int i, int last) { return ClampInt(static_cast<std::int32_t>(v[i]), 0, last); };
    port1_->setCurrentIndex(clamp(0, 2));
    port2_->setCurrentIndex(clamp(1, 2));
    sma_->setCurrentIndex(clamp(2, 2));
    pinMode_->setCurrentIndex(clamp(3, 2));
    dio_->setChecked(clamp(4, 1) != 0);
    txPin_->setChecked(clamp(5, 1) != 0);
    rxPin_->setChecked(clamp(6, 1) != 0);
    WritePins();
    fifo_->setText(TextField(record.panelPart.data() + 28, kTextSize));
    // Called by hand, since setText does not emit textEdited. It derives a length from the text,
    // which the stored length then replaces; in the other order the stored one would be lost.
    OnFifoTextChanged();
    length_->setText(TextField(record.panelPart.data() + 28 + kTextSize, kLengthSize));
    // An unchanged length emits no signal, so the colour is brought up to date here.
    CheckLength();
}

// Only the idle state allows commands. The FIFO and length fields are not in the list, so they can
// be filled in at other times.
void CQx6546CommandPanel::EnableControls(int uiState)
{
    const bool on = uiState == UI_STATE_IDLE;
    for (QPushButton* b : strobes_)
        b->setEnabled(on);
    for (QWidget* w : std::initializer_list<QWidget*>{reset_, writeFifo_, readFifo_, dio_, rxPin_, txPin_, pinMode_,
                                                      sma_, port1_, port2_})
        w->setEnabled(on);
}

// Writes all pin settings together from the present state of the controls: directly while the
// window is opening, through the window's job otherwise, or after the running job if there is one.
void CQx6546CommandPanel::WritePins()
{
    CWindowJob* job = window_->Job();
    const bool opening = !window_->isVisible();
    if (!opening && job->Running()) {
        // However many changes come while the job is busy, one connection waits. The later call
        // reads the controls afresh, so the last choice is the one written.
        if (!std::exchange(pinsWaiting_, true))
            connect(
                job, &CWindowJob::Finished, this,
                [this] {
                    // Cleared before the retry, so that it can wait again if another job is
                    // running by then.
                    pinsWaiting_ = false;
                    WritePins();
                },
                Qt::SingleShotConnection);
        return;
    }
    const int mode = pinMode_->currentIndex();
    auto item = [](std::uint16_t address, std::uint8_t value) {
        QX6546_MEMMAP_ITEM i{};
        i.address = address;
        i.length = 1;
        i.data[0] = value;
        return i;
    };
    const std::array<QX6546_MEMMAP_ITEM, 4> items = {
        item(MAP_PINS, PinModeByte(mode, dio_->isChecked(), rxPin_->isChecked(), txPin_->isChecked())),
        item(MAP_HSSD, HssdByte(mode)), item(MAP_SMA, SmaByte(sma_->currentIndex())),
        item(MAP_TEST_PORTS, TestPortByte(port1_->currentIndex(), port2_->currentIndex()))};
    // The items are copied into the lambda, so a control changed later does not alter a write
    // already queued. PINS and HSSD go in one call, the other two in a call each.
    auto write = [items](CChipAccess&, const ezusb::CEzUsbAccess& board) {
        board.Qx6546WriteMemMap(items.data(), 2);
        board.Qx6546WriteMemMap(&items[2], 1);
        board.Qx6546WriteMemMap(&items[3], 1);
    };
    // While the window opens its board is set up at once, as the rest of its opening is.
    if (opening) {
        // Without chip access nothing is written; the controls keep their values for the next
        // write.
        if (CChipAccess* chip = window_->GetChipAccess())
            write(*chip, BoardOf(*window_));
        return;
    }
    ezusb::RunBoardCommand(*window_, write, {}, false);
}

// Puts the settings on the board again each time the panel is shown, so the pins match the
// controls the user sees.
void CQx6546CommandPanel::showEvent(QShowEvent* e)
{
    CRegisterViewCommandPanel::showEvent(e);
    WritePins();
}

// Writes MAIN with the reset value and then the run value, the order the reset depends on, and
// afterwards sets the board's mode to 0 and its EM number again.
void CQx6546CommandPanel::OnReset()
{
    // The board exchanges and the read-back run on the window job.
    const auto board = ezusb::CEzUsbAccess::ForBoard(BoardOf(*window_).Board());
    // Read here, on the window's thread, and cut to the single byte that the memory map item
    // carries.
    const auto em = static_cast<std::uint8_t>(window_->GetEmNumber());
    window_->RunRegisterCommand([board, em](CChipAccess& chip) {
        chip.WriteRegister(REG_MAIN, kMainReset);
        chip.WriteRegister(REG_MAIN, kMainRun);
        WriteMapBytes(board, {{MAP_MODE, 0}, {MAP_EM, em}});
        board.Execute(kCmdNetworkOffline, false, nullptr, 0, 0, 0);
    });
}

// Typing "00 11 22 33 44 55 66 77" shows 8. A failed parse shows 0, and an odd count such as 9 is
// shown as it is; the length field's own check then marks both as refused.
void CQx6546CommandPanel::OnFifoTextChanged()
{
    std::uint8_t bytes[kMaxFifoBytes];
    const int n = ParseHexBytes(fifo_->text().toStdString(), bytes, kMaxFifoBytes);
    length_->setText(QString::asprintf("%d", std::max(0, n)));
}

// Text that is not a number gives 0, which both CheckLength and FifoCountOk refuse.
int CQx6546CommandPanel::LengthValue() const
{
    return static_cast<int>(io::ParseInt(length_->text().toStdString()).value_or(0));
}

// The same rule as FifoCountOk, shown as a colour: 2, 8 and 32 pass, while 0 and 7 are marked.
void CQx6546CommandPanel::CheckLength()
{
    const int n = LengthValue();
    MarkInput(length_, !(n >= 2 && n <= kMaxFifoBytes && n % 2 == 0));
}

// Takes its count from the typed bytes, not from the length field, so an edited length has no
// influence on a write.
void CQx6546CommandPanel::OnWriteFifo()
{
    std::uint8_t bytes[kMaxFifoBytes];
    const int n = std::max(0, ParseHexBytes(fifo_->text().toStdString(), bytes, kMaxFifoBytes));
    std::vector<RegisterWrite> words;
    // Two bytes make one FIFO word with the first in the high half: 12 34 becomes 0x1234. With an
    // odd count the last byte finds no partner, but then ok is false and no word is sent.
    for (int i = 0; i + 1 < n; i += 2)
        words.push_back({REG_FIFO, static_cast<std::uint16_t>(bytes[i] << 8 | bytes[i + 1])});
    const bool ok = FifoCountOk(n);
    // The SPI divider is kept and given back after the writes; when it cannot be read the
    // window's own choice is given back.
    auto* nv = dynamic_cast<CQx6546NormalView*>(window_->NormalView());
    // The divider is read from the normal view before the job starts, because the lambda must not
    // touch widgets; without such a view it is 4.
    const std::uint8_t windowDivider = static_cast<std::uint8_t>(nv ? nv->SpiDivider() : 4);
    auto transfer = [words, windowDivider, ok](CChipAccess&, const ezusb::CEzUsbAccess& board) {
        QX6546_MEMMAP_ITEM item{};
        item.address = MAP_SPI;
        item.length = 1;
        // A result of 0 means the divider was not read, so item.data is used only for other
        // results.
        const std::uint8_t kept = board.Qx6546ReadMemMap(&item, 1) != 0 ? item.data[0] : windowDivider;
        WriteMapBytes(board, {{MAP_SPI, kSpiDuringFifoWrite}});
        if (ok) {
            for (const RegisterWrite& w : words) {
                board.Qx6546WriteRegister(w.address, w.value);
                clock::Sleep(kFifoPauseMs);
            }
        }
        // Comes after the last word, so the whole transfer runs with the divider for FIFO writes.
        WriteMapBytes(board, {{MAP_SPI, kept}});
    };
    // A count the board cannot take writes nothing but still gives the divider back.
    if (!ok)
        vnt::ui::MessageBeep(0xFFFFFFFF);
    ezusb::RunBoardCommand(*window_, transfer, {}, ok);
}

// Refuses a bad count before any exchange. Otherwise it reads n / 2 words on the job and shows the
// bytes in the FIFO field when that is done.
void CQx6546CommandPanel::OnReadFifo()
{
    const int n = LengthValue();
    if (!FifoCountOk(n)) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    // Shared by the two lambdas: the job fills the buffer and the callback shows it, both after
    // this method has returned.
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(n), 0);
    ezusb::RunBoardCommand(
        *window_,
        [bytes](CChipAccess&, const ezusb::CEzUsbAccess& board) {
            for (std::size_t i = 0; i + 1 < bytes->size(); i += 2) {
                // Starts at 0 for each word, so a read that leaves it untouched gives two zero
                // bytes and not the word before.
                std::uint16_t w = 0;
                board.Qx6546ReadRegister(REG_FIFO, &w);
                (*bytes)[i] = static_cast<std::uint8_t>(w >> 8);
                (*bytes)[i + 1] = static_cast<std::uint8_t>(w & 0xFF);
                clock::Sleep(kFifoPauseMs);
            }
        },
        [this, bytes] { fifo_->setText(QString::fromLatin1(FormatHexBytes(bytes->data(), bytes->size()).c_str())); },
        false);
}

// The strobe row shares the width in sixths: at 600 the buttons start at 0, 100 and so on up to
// 500, each 96 wide. Below 240 they stay at 40 each and may run past the edge.
void CQx6546CommandPanel::resizeEvent(QResizeEvent* e)
{
    CRegisterViewCommandPanel::resizeEvent(e);
    const int w = width();
    const int bw = std::max(40, w / 6);
    int shown = 0;
    // shown counts visible buttons only, so a hidden one leaves no gap in the row.
    for (std::size_t i = 0; i < strobes_.size(); ++i)
        if (kStrobes[i].shown)
            strobes_[i]->setGeometry(bw * shown++, 4, bw - 4, 22);
    reset_->setGeometry(0, 30, 140, 22);
    pinMode_->setGeometry(144, 56, 130, 22);
    dio_->setGeometry(280, 56, 90, 22);
    rxPin_->setGeometry(374, 56, 70, 22);
    txPin_->setGeometry(448, 56, 70, 22);
    sma_->setGeometry(144, 82, 300, 22);
    port1_->setGeometry(144, 108, 160, 22);
    port2_->setGeometry(310, 108, 160, 22);
    writeFifo_->setGeometry(0, 130, 90, 20);
    readFifo_->setGeometry(94, 130, 90, 20);
    // Takes what is left between the buttons and the length field: at 600 it is 352 wide and ends
    // at 540, 4 before the length field. A narrow panel gives 0, not a negative width.
    fifo_->setGeometry(188, 130, std::max(0, w - 188 - 60), 20);
    length_->setGeometry(w - 56, 130, 56, 20);
    // Above its field: the FIFO row has no room beside it.
    if (auto* label = findChild<QLabel*>(QStringLiteral("lengthLabel")))
        label->setGeometry(w - 56, 112, 56, 16);
}

} // namespace vnt::qx6546
