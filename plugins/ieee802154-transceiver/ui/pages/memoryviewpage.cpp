/*
 * Lets the user view and edit the chip's RAM, fill its TX FIFO from typed text and read its RX
 * FIFO. Each button handler hands its chip work to RunBoardCommand, and the two reads show their
 * result in a second callback, with a shared buffer carrying the bytes between the two. Typing in
 * the TX text drives the length edit, whose colours show whether the length is accepted. The TX
 * text and the length are also the page's saved settings, and loading them depends on the order in
 * which they are set.
 */
#include "plugins/ieee802154-transceiver/ui/pages/memoryviewpage.h"

#include "plugins/ieee802154-transceiver/ui/pages/panelcommon.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <array>
#include <memory>

#include "framework/controls/colorref.h"
#include "framework/regdesc/regdesc.h"
#include "platform/userdialogs.h"
#include "plugins/ieee802154-transceiver/core/regtable/qx6559regtable.h"
#include "plugins/ieee802154-transceiver/ui/family/qx6559access.h"
#include "plugins/ieee802154/core/fifo.h"
#include "plugins/kit/shell/pluginmaindlg.h"

namespace vnt::qx6559 {

namespace {
const struct {
    int line;
    const char* label;
} kLineLabels[] = {
    {0, "TXFIFO (first)"},     {7, "TXFIFO (last)"}, {8, "RXFIFO (first)"}, {15, "RXFIFO (last)"}, {16, "KEY0"},
    {17, "RXNONCE"},           {18, "SABUF"},        {19, "KEY1"},          {20, "TXNONCE"},       {21, "CBCSTATE"},
    {22, "IEEEADDR:PAN:SHORT"}};
} // namespace

CMemoryViewPage::CMemoryViewPage(CPluginMainDlg* window, QWidget* parent)
    : CPluginPanel(window, parent),
      note_(new QLabel(QStringLiteral("NOTE: Activate SXOSCON to enable Memory View"), this)),
      upperLine_(EtchedLine(this)), lowerLine_(EtchedLine(this)),
      writeRam_(new QPushButton(QStringLiteral("Write RAM"), this)),
      readRam_(new QPushButton(QStringLiteral("Read RAM"), this)),
      lengthLabel_(new QLabel(QStringLiteral("Length:"), this)), txText_(new QPlainTextEdit(this)),
      rxText_(new QPlainTextEdit(this)), length_(new CColorEdit(this)),
      readRx_(new QPushButton(QStringLiteral("Read RX FIFO"), this)),
      writeTx_(new QPushButton(QStringLiteral("Write TX FIFO"), this)), hex_(new CHexEditCtrl(this)),
      strobes_(window, this)
{
    txText_->setObjectName(QStringLiteral("txFifo6123"));
    rxText_->setObjectName(QStringLiteral("rxFifo6153"));
    length_->setObjectName(QStringLiteral("length6124"));
    // A starting size only; resizeEvent places the editor again from the page's real size.
    hex_->setGeometry(0, 45, 560, 205);
    hex_->Setup(QX6559_RAM_SIZE, 16, 30);
    // The editor shows zeros until the first successful RAM read or the user's own edits.
    const std::uint8_t zeros[QX6559_RAM_SIZE] = {};
    hex_->SetBytes(zeros, 0, QX6559_RAM_SIZE);
    for (const auto& l : kLineLabels)
        hex_->SetLineLabel(QString::fromLatin1(l.label), l.line);
    rxText_->setReadOnly(true);

    readRx_->setToolTip(QStringLiteral("Read n bytes from the RX FIFO"));
    writeTx_->setToolTip(
        QStringLiteral("Write n bytes to the TX FIFO. The byte count is updated automatically as you type"));
    txText_->setToolTip(QStringLiteral("Edit TX FIFO"));
    length_->setToolTip(QStringLiteral("The number of bytes to read / write. Must be an even number between 2 and 32 "
                                       "(this limitation is due to the FPGA hardware, not QX6559)"));
    writeRam_->setToolTip(QStringLiteral("Write window contents to QX6559 RAM. Crystal oscillator must be running. "
                                         "Should not be used to write data into FIFOs."));
    readRam_->setToolTip(QStringLiteral(
        "Read QX6559 RAM into window contents. Crystal oscillator must be running. Does not remove data from FIFOs."));

    connect(writeRam_, &QPushButton::clicked, this, [this] { OnWriteRam(); });
    connect(readRam_, &QPushButton::clicked, this, [this] { OnReadRam(); });
    connect(writeTx_, &QPushButton::clicked, this, [this] { OnWriteTxFifo(); });
    connect(readRx_, &QPushButton::clicked, this, [this] { OnReadRxFifo(); });
    // The TX text sets the length edit, and that edit's own signal then sets its colours. The link
    // runs one way: typing a length leaves the TX text alone.
    connect(txText_, &QPlainTextEdit::textChanged, this, [this] { OnChangeTxFifo(); });
    connect(length_, &QLineEdit::textChanged, this, [this] { OnChangeLength(); });
}

std::size_t CMemoryViewPage::SettingsSize() const
{
    return ieee802154::kMemoryViewRecordSize;
}

// Both fields go into the record as Latin-1 text, so characters outside that set may not survive a
// save and load.
vnt::io::Bytes CMemoryViewPage::SaveSettings()
{
    return ieee802154::EncodeMemoryViewRecord(
        {txText_->toPlainText().toLatin1().toStdString(), length_->text().toLatin1().toStdString()});
}

bool CMemoryViewPage::LoadSettings(const std::uint8_t* data, std::size_t size)
{
    // A short record is refused before decoding, and both fields keep what they had.
    if (size < ieee802154::kMemoryViewRecordSize)
        return false;
    const auto record = ieee802154::DecodeMemoryViewRecord({data, size});
    // The text must come before the length: setting it fires OnChangeTxFifo, which writes the
    // counted length into the edit. The saved length set afterwards replaces that count.
    txText_->setPlainText(QString::fromLatin1(record.txText.c_str()));
    length_->setText(QString::fromLatin1(record.lengthText.c_str()));
    OnChangeLength();
    return true;
}

void CMemoryViewPage::EnableControls(int uiState)
{
    // The buttons and the length edit work only in the idle state. Both FIFO texts and the hex
    // editor are left out, so their contents can still be looked at in the other states.
    const bool on = uiState == UI_STATE_IDLE;
    for (QWidget* w :
         std::initializer_list<QWidget*>{lengthLabel_, lowerLine_, length_, readRx_, writeTx_, writeRam_, readRam_})
        w->setEnabled(on);
    strobes_.SetEnabled(on);
}

void CMemoryViewPage::OnWriteRam()
{
    // The bytes are copied out of the editor before the command is issued, so later edits do not
    // change what is written. The shared pointer keeps the copy alive until the command has run.
    auto ram = std::make_shared<std::array<std::uint8_t, QX6559_RAM_SIZE>>();
    hex_->GetBytes(ram->data(), 0, QX6559_RAM_SIZE);
    RunBoardCommand(
        *mainDlg_, [ram](CChipAccess&, const ezusb::CEzUsbAccess& board) { board.Qx6559WriteRam(ram->data()); }, {},
        false);
}

void CMemoryViewPage::OnReadRam()
{
    // The outcome travels with the bytes, because the second callback has to tell a failed read
    // from a RAM full of zeros.
    struct Read {
        std::array<std::uint8_t, QX6559_RAM_SIZE> ram{};
        bool ok = false;
    };
    auto read = std::make_shared<Read>();
    RunBoardCommand(
        *mainDlg_,
        [read](CChipAccess&, const ezusb::CEzUsbAccess& board) {
            read->ok = board.Qx6559ReadRam(read->ram.data()) != 0;
        },
        [this, read] {
            // A failed read shows nothing: zeros in the editor would be written back by "Write RAM".
            if (!read->ok) {
                vnt::ui::MessageBeep(0xFFFFFFFF);
                return;
            }
            hex_->SetBytes(read->ram.data(), 0, QX6559_RAM_SIZE);
        },
        false);
}

void CMemoryViewPage::OnWriteTxFifo()
{
    // The text is turned into register writes here, so the command works on a captured result and
    // does not touch the widget. An empty result means the text was refused.
    const auto writes = ieee802154::MemoryViewTxFifoWrites(txText_->toPlainText().toLatin1().toStdString());
    // The FIFO is flushed and the registers refreshed even when the text is refused.
    if (!writes)
        vnt::ui::MessageBeep(0xFFFFFFFF);
    RunBoardCommand(*mainDlg_, [writes](CChipAccess& chip, const ezusb::CEzUsbAccess&) {
        // The flush comes first, so the new frame does not land behind bytes left in the FIFO.
        chip.WriteRegister(STROBE_SFLUSHTX, 0);
        if (!writes)
            return;
        ReadRegisterImage(chip);
        WriteRegisters(chip, *writes);
    });
}

void CMemoryViewPage::OnReadRxFifo()
{
    // The buffer is shared because the first callback fills it and the second, which runs later,
    // formats all of it as hex text.
    auto bytes = std::make_shared<std::array<std::uint8_t, ieee802154::kFifoSize>>();
    RunBoardCommand(
        *mainDlg_,
        [bytes](CChipAccess& chip, const ezusb::CEzUsbAccess& board) { *bytes = ReadChipRxFifo(chip, board); },
        [this, bytes] {
            rxText_->setPlainText(QString::fromLatin1(FormatHexBytes(bytes->data(), bytes->size()).c_str()));
        });
}

void CMemoryViewPage::OnChangeTxFifo()
{
    length_->setText(QString::number(ieee802154::TxDataByteCount(txText_->toPlainText().toLatin1().toStdString())));
    // The edit signals only when its text really changes. This direct call sets the colours also
    // when the new count equals the old one.
    OnChangeLength();
}

void CMemoryViewPage::OnChangeLength()
{
    // The colours are only a hint: a refused length stays in the edit and blocks nothing here.
    if (ieee802154::TxLengthAccepted(length_->text().toStdString(), kMaxLength))
        SetInputColours(length_, false);
    else
        SetInputColours(length_, true);
}

void CMemoryViewPage::resizeEvent(QResizeEvent* e)
{
    CPluginPanel::resizeEvent(e);
    const int w = width();
    const int h = height();
    const int half = w / 2;
    // Each FIFO text gets a fifth of the height and the hex editor takes what is left. With h =
    // 500 the texts are 100 high, the editor starts at 24 + 100 + 6 + 52 = 182, bottom is 452 and
    // the editor is 452 - 182 - 8 = 262 high.
    const int fifoHeight = h / 5;
    writeTx_->setGeometry(0, 0, 120, 20);
    lengthLabel_->setGeometry(half - 110, 0, 48, 20);
    length_->setGeometry(half - 60, 0, 60, 20);
    txText_->setGeometry(0, 24, half, fifoHeight);
    readRx_->setGeometry(half + 24, 0, 120, 20);
    rxText_->setGeometry(half + 24, 24, std::max(0, w - half - 24), fifoHeight);
    int y = 24 + fifoHeight + 6;
    note_->setGeometry(0, y, w, 18);
    upperLine_->setGeometry(0, y + 22, w, 2);
    writeRam_->setGeometry(0, y + 28, 120, 20);
    readRam_->setGeometry(130, y + 28, 120, 20);
    y += 52;
    const int bottom = h - 48;
    // On a very low page the remainder turns negative, so it is held at 0.
    hex_->setGeometry(0, y, w, std::max(0, bottom - y - 8));
    lowerLine_->setGeometry(0, bottom, w, 2);
    strobes_.Layout(0, bottom + 6, w);
}

} // namespace vnt::qx6559
