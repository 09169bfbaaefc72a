/*
 * Lets the user look at and change the chip's RAM, load the TX FIFO, read out the RX FIFO and send
 * single strobes. Each button handler takes what it needs from the widgets first, then passes
 * RunQx6592Command a function that talks to the chip through a link. The two reads share a buffer
 * between that function and a second one that puts the result into the widgets. Typing in the TX
 * box recalculates the count field, and a change of the count recolours it. The chip's RAM calls
 * follow one table of pieces, so reading and writing cover the same range.
 */
#include "plugins/ieee802154-transceiver2/ui/pages/qx6592memoryview.h"

#include <QKeyEvent>
#include <algorithm>
#include <array>
#include <memory>

#include "framework/regdesc/regdesc.h"
#include "platform/userdialogs.h"
#include "plugins/ieee802154-transceiver2/core/regtable/qx6592regtable.h"
#include "plugins/ieee802154-transceiver2/ui/family/qx6592access.h"
#include "plugins/ieee802154/core/fifo.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/pluginmaindlg.h"

namespace vnt::qx6592 {

namespace {
constexpr std::uint8_t kTxBuf = 0x3A;
constexpr std::uint8_t kRxBuf = 0x30;
constexpr std::uint8_t kSflushtx = 0x48;
constexpr std::size_t kFifoSize = 128;

// The RAM in the pieces one memory read or write can carry (a one-byte count).
struct RamPiece {
    std::uint16_t address;
    int offset;
    int count;
};
// Each piece starts where the one before it ends: 0x100 + 255 = 0x1FF, 0x1FF + 255 = 0x2FE, 0x2FE
// + 255 = 0x3FD, and the last 3 bytes end at 0x3FF. The offsets run the same way, 765 + 3 = 768 =
// kRamSize. A change to one entry has to move the ones after it, or bytes are skipped or
// transferred twice.
constexpr std::array<RamPiece, 4> kRamPieces = {
    {{0x100, 0, 255}, {0x1FF, 255, 255}, {0x2FE, 510, 255}, {0x3FD, 765, 3}}};

struct LineLabel {
    int line;
    const char* text;
};
constexpr std::array<LineLabel, 7> kLineLabels = {{{0, "TXFIFO (first)"},
                                                   {7, "TXFIFO (last)"},
                                                   {8, "RXFIFO (first)"},
                                                   {15, "RXFIFO (last)"},
                                                   {38, "CBCTEMPL"},
                                                   {39, "CBCTEMPH"},
                                                   {47, "STACK (0x3F6 -->)"}}};

// The strobes whose tips the Memory View shows.
bool MemoryViewTip(int index)
{
    // The index is used unchecked and must be a position in kStrobeButtons.
    const char* caption = kStrobeButtons[static_cast<std::size_t>(index)].caption;
    for (const char* name : {"STXCAL", "SXOSCON", "SRXON", "STXON", "SRFOFF", "STXONCCA", "SXOSCOFF", "SFLUSHRX",
                             "SFLUSHTX", "SACK", "SACKPEND"})
        if (std::string_view(caption) == name)
            return true;
    return false;
}

// TXBUF with the bytes after it.
void WriteTxBuffer(const Qx6592Link& link, const std::uint8_t* data, std::size_t count)
{
    // More than the FIFO can hold is dropped whole, without a message. The limit also keeps the
    // copy inside the array and the count inside one byte.
    if (count > kFifoSize)
        return;
    std::array<std::uint8_t, kFifoSize + 1> bytes{};
    bytes[0] = kTxBuf;
    std::copy(data, data + count, bytes.begin() + 1);
    // The count leaves out the instruction byte in bytes[0]; the 1 stands for that byte.
    link.WriteInstruction(bytes.data(), static_cast<std::uint8_t>(count), 1);
}

using Ram = std::array<std::uint8_t, kRamSize>;
} // namespace

CMemoryViewPage::CMemoryViewPage(CPluginMainDlg* window, QWidget* parent)
    : CPluginPanel(window, parent), writeTx_(new QPushButton(QStringLiteral("Write TX FIFO"), this)),
      countLabel_(new QLabel(QStringLiteral("Length:"), this)), count_(new CColorEdit(this)),
      txData_(new QPlainTextEdit(this)), readRx_(new QPushButton(QStringLiteral("Read RX FIFO"), this)),
      rxBox_(new QPlainTextEdit(this)), writeRam_(new QPushButton(QStringLiteral("Write RAM"), this)),
      readRam_(new QPushButton(QStringLiteral("Read RAM"), this)),
      note_(new QLabel(QStringLiteral("NOTE: Activate SXOSCON to enable Memory View"), this)),
      hex_(new CHexEditCtrl(this)), strobes_(this, &MemoryViewTip)
{
    // With the field read-only, its text comes from OnTxDataChanged or from a loaded record, not
    // from typing.
    count_->setReadOnly(true);
    count_->setAlignment(Qt::AlignCenter);
    rxBox_->setReadOnly(true);
    readRx_->setToolTip(QStringLiteral("Read contents of the RX FIFO"));
    writeTx_->setToolTip(
        QStringLiteral("Write n bytes to the TX FIFO. The byte count is updated automatically as you type"));
    txData_->setToolTip(QStringLiteral("Edit TX FIFO"));
    writeRam_->setToolTip(QStringLiteral("Write window contents to QX6592 RAM. Crystal oscillator must be running. "
                                         "Should not be used to write data into FIFOs."));
    readRam_->setToolTip(QStringLiteral(
        "Read QX6592 RAM into window contents. Crystal oscillator must be running. Does not remove data from FIFOs."));
    hex_->setGeometry(0, 45, 560, 205);
    hex_->Setup(kRamSize, 16, 30);
    const std::array<std::uint8_t, kRamSize> zeros{};
    // The editor shows zeros at addresses from 0x100 on until Read RAM fills it.
    hex_->SetBytesWithBase(zeros.data(), 0, kRamSize, kRamStart);
    for (const LineLabel& l : kLineLabels)
        hex_->SetLineLabel(QString::fromLatin1(l.text), l.line);

    connect(writeTx_, &QPushButton::clicked, this, [this] { OnWriteTxFifo(); });
    connect(readRx_, &QPushButton::clicked, this, [this] { OnReadRxFifo(); });
    connect(readRam_, &QPushButton::clicked, this, [this] { OnReadRam(); });
    connect(writeRam_, &QPushButton::clicked, this, [this] { OnWriteRam(); });
    connect(txData_, &QPlainTextEdit::textChanged, this, [this] { OnTxDataChanged(); });
    connect(count_, &QLineEdit::textChanged, this, [this] { OnCountChanged(); });
    // The lambda copies i, so each button keeps its own strobe index after the loop ends.
    for (int i = 0; i < CStrobeButtons::kCount; ++i)
        connect(strobes_.Button(i), &QPushButton::clicked, this, [this, i] { OnStrobe(i); });
    // Called after the connections, so that the first count also passes through OnCountChanged and
    // gets its colours.
    OnTxDataChanged();
}

std::size_t CMemoryViewPage::SettingsSize() const
{
    return ieee802154::kMemoryViewRecordSize;
}

vnt::io::Bytes CMemoryViewPage::SaveSettings()
{
    return ieee802154::EncodeMemoryViewRecord({txData_->toPlainText().toStdString(), count_->text().toStdString()});
}

bool CMemoryViewPage::LoadSettings(const std::uint8_t* record, std::size_t size)
{
    // A short record is refused before a widget changes; a longer one is accepted.
    if (size < SettingsSize())
        return false;
    const auto r = ieee802154::DecodeMemoryViewRecord({record, size});
    // Setting the text runs OnTxDataChanged at once, which overwrites the count. The stored count
    // therefore has to be put in afterwards.
    txData_->setPlainText(QString::fromLatin1(r.txText.c_str()));
    // The count follows the text; the record's count only matters where the text gives none.
    if (r.txText.empty())
        count_->setText(QString::fromLatin1(r.lengthText.c_str()));
    return true;
}

void CMemoryViewPage::EnableControls(int uiState)
{
    const bool idle = uiState == UI_STATE_IDLE;
    // The text boxes and the hex editor are left out and can still be used while a command runs,
    // because the write handlers work on copies.
    for (QWidget* w : std::initializer_list<QWidget*>{writeTx_, countLabel_, count_, readRx_, writeRam_, readRam_})
        w->setEnabled(idle);
    strobes_.SetEnabled(idle);
}

void CMemoryViewPage::OnTxDataChanged()
{
    count_->setText(QString::number(ieee802154::TxDataByteCount(txData_->toPlainText().toStdString())));
}

void CMemoryViewPage::OnCountChanged()
{
    if (ieee802154::TxLengthAccepted(count_->text().toStdString(), kMaxTxData))
        count_->SetColors(vnt::RGB(255, 255, 255), vnt::RGB(0, 0, 0));
    else
        count_->SetColors(vnt::RGB(160, 0, 0), vnt::RGB(255, 255, 255));
}

// The page's commands run on the window's job and read no registers back.
void CMemoryViewPage::OnWriteTxFifo()
{
    CPluginMainDlg& window = *MainDlg();
    window.SetLastCommand("Write TX FIFO");
    std::array<std::uint8_t, kFifoSize> data{};
    // The buffer has room for 128 bytes, one more than kMaxTxData, and the result is range-checked
    // before a byte is used. Zero, a negative result or more than 127 counts as invalid.
    const int n = ParseHexBytes(txData_->toPlainText().toStdString(), data.data(), data.size());
    const bool valid = n > 0 && n <= kMaxTxData;
    // The FIFO is flushed whether or not the data can be written.
    RunQx6592Command(
        window,
        [data, n, valid](const Qx6592Link& link) {
            link.access->Strobe(kSflushtx);
            if (!valid)
                return;
            // The frame length counts the two check bytes the chip appends.
            const std::uint8_t length = static_cast<std::uint8_t>(n + 2);
            // The length has to enter the FIFO ahead of the data. Ten data bytes give a length
            // byte of 12 and then the ten bytes, so 11 bytes are written; 127 data bytes fill the
            // 128.
            WriteTxBuffer(link, &length, 1);
            WriteTxBuffer(link, data.data(), static_cast<std::size_t>(n));
        },
        false);
    // This stands outside the command's function, so the beep sounds whether or not the command
    // could be started.
    if (!valid)
        vnt::ui::MessageBeep(0xFFFFFFFF);
}

void CMemoryViewPage::OnReadRxFifo()
{
    CPluginMainDlg& window = *MainDlg();
    window.SetLastCommand("Read RX FIFO");
    struct Read {
        std::array<std::uint8_t, kFifoSize> bytes{};
        std::uint32_t count = 0;
    };
    // Both lambdas hold the buffer, which keeps it alive after this method returns and until the
    // later of them is gone.
    auto read = std::make_shared<Read>();
    RunQx6592Command(
        window,
        [read](const Qx6592Link& link) {
            // The FIFO holds 128 bytes whatever the count register says.
            const std::uint32_t count =
                std::min<std::uint32_t>(link.access->ReadRegister(REG_RXFIFOCNT) & 0xFF, kFifoSize);
            // An empty FIFO is not read at all. A register value of 0x85 (133) is cut to 128,
            // which keeps the read within the array.
            if (count > 0) {
                const std::uint8_t header = kRxBuf;
                link.ReadInstruction(&header, static_cast<std::uint8_t>(count), 1, read->bytes.data());
            }
            read->count = count;
        },
        false,
        [this, read] {
            rxBox_->setPlainText(QString::fromLatin1(FormatHexBytes(read->bytes.data(), read->count).c_str()));
        });
}

void CMemoryViewPage::OnReadRam()
{
    CPluginMainDlg& window = *MainDlg();
    window.SetLastCommand("Read RAM");
    // The buffer starts out zeroed and reaches the editor in the second lambda, after the pieces
    // are in. That lambda uses hex_, so the page has to exist when it runs.
    auto ram = std::make_shared<Ram>();
    RunQx6592Command(
        window,
        [ram](const Qx6592Link& link) {
            for (const RamPiece& p : kRamPieces)
                link.ReadMemory(p.address, static_cast<std::uint32_t>(p.count), ram->data() + p.offset);
        },
        false, [this, ram] { hex_->SetBytes(ram->data(), 0, kRamSize); });
}

void CMemoryViewPage::OnWriteRam()
{
    CPluginMainDlg& window = *MainDlg();
    window.SetLastCommand("Write RAM");
    auto ram = std::make_shared<Ram>();
    // The whole window is copied before the command starts, so later edits do not get into a
    // running write. All 768 bytes are sent, changed or not, including the FIFO rows; without an
    // earlier Read RAM these are the constructor's zeros plus the user's edits.
    hex_->GetBytes(ram->data(), 0, kRamSize);
    RunQx6592Command(
        window,
        [ram](const Qx6592Link& link) {
            for (const RamPiece& p : kRamPieces)
                link.WriteMemory(p.address, static_cast<std::uint32_t>(p.count), ram->data() + p.offset);
        },
        false);
}

void CMemoryViewPage::OnStrobe(int index)
{
    const auto& s = kStrobeButtons[static_cast<std::size_t>(index)];
    MainDlg()->SetLastCommand(s.caption);
    // The job gets just the code byte and needs neither the page nor the table.
    const std::uint8_t code = s.code;
    RunQx6592Command(
        *MainDlg(), [code](const Qx6592Link& link) { link.access->Strobe(code); }, false);
}

void CMemoryViewPage::keyPressEvent(QKeyEvent* e)
{
    // An accepted key goes no further. Left to the parents, Escape would close a dialog that holds
    // the page.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    CPluginPanel::keyPressEvent(e);
}

void CMemoryViewPage::resizeEvent(QResizeEvent* e)
{
    CPluginPanel::resizeEvent(e);
    const int w = width();
    const int h = height();
    // The two FIFO boxes share the width with a gap of 48 pixels, 24 on each side of the middle.
    // At a width of 560 the left box ends at 256, and so does the count field (196 + 60).
    const int half = w / 2;
    writeTx_->setGeometry(0, 0, 110, 22);
    countLabel_->setGeometry(half - 24 - 110, 2, 48, 18);
    count_->setGeometry(half - 24 - 60, 0, 60, 22);
    txData_->setGeometry(0, 24, half - 24, h / 5);
    readRx_->setGeometry(half + 24, 0, 110, 22);
    rxBox_->setGeometry(half + 24, 24, w - half - 24, h / 5);
    // The rest hangs on the height of the FIFO boxes. At a height of 400 they take 80 pixels, the
    // note row starts at 108, the editor runs from 134 to 322 and the strobes start at 336. The
    // editor keeps at least 40 pixels when the page is lower.
    const int below = 28 + h / 5;
    note_->setGeometry(0, below, half, 20);
    readRam_->setGeometry(w - 230, below, 110, 22);
    writeRam_->setGeometry(w - 115, below, 110, 22);
    hex_->setGeometry(0, below + 26, w, std::max(40, h - 78 - below - 26));
    strobes_.Layout(0, h - 64, w);
}

} // namespace vnt::qx6592
