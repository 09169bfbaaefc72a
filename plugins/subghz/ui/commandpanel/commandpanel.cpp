/*
 * Builds the command panel, lays it out and turns its buttons into chip commands. A click handler
 * reads its input from the widgets, then passes the host an exchange to run, a flag for reading
 * the registers back and, for the two reads, a step that shows the result. Since the host may run
 * these later and off the GUI thread, exchanges work on copied or shared data and leave the
 * widgets alone. Text edits recompute the length and the colours through change signals, and the
 * same texts are what the Register View's record saves and restores.
 */
#include "plugins/subghz/ui/commandpanel/commandpanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <memory>

#include "framework/controls/coloredit.h"
#include "framework/controls/tooltipctrlex.h"
#include "framework/controls/uiclock.h"
#include "framework/regdesc/regdesc.h"
#include "platform/userdialogs.h"
#include "plugins/subghz/ui/commandpanel/commandpanelhost.h"
#include "plugins/subghz/ui/simpletests/panelhelptips.h"

using namespace vnt::commandpanel;

namespace {

// The one UI state in which the command controls are enabled; the other values of uiState disable
// them.
constexpr int kUiIdle = 1;
constexpr int kRowHeight = 20;
constexpr int kGap = 4;
constexpr int kLengthEditWidth = 60;
constexpr vnt::COLORREF kBlack = vnt::RGB(0, 0, 0);
constexpr vnt::COLORREF kWhite = vnt::RGB(255, 255, 255);
constexpr vnt::COLORREF kInvalid = vnt::RGB(160, 0, 0);

const char kPaWriteHelp[] =
    "Write access to the chip PATABLE, which represents 8 individual\r\nRF output power levels. The chip applies RF "
    "output power based\r\non the values at index 0 to index [FREND0.PA_POWER].";
const char kPaReadHelp[] =
    "Read access to the chip PATABLE, which represents 8 individual\r\nRF output power levels. The chip applies RF "
    "output power based on\r\nthe values at index 0 to index [FREND0.PA_POWER].";

vnt::COLORREF ButtonFace()
{
    return vnt::ToColorRef(QApplication::palette().color(QPalette::Active, QPalette::Button));
}

QPushButton* MakeButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // An auto-default button in a dialog would be pressed by the Enter key and could send a
    // command by accident.
    b->setAutoDefault(false);
    return b;
}

// The edit's text with Windows line ends, as the record keeps it.
std::string EditText(const QPlainTextEdit* edit)
{
    // Qt gives bare line feeds, so a text of A, line feed, B grows from three to four characters
    // here. Characters outside Latin-1 come out as question marks.
    QString text = edit->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text.toLatin1().toStdString();
}

void SetEditText(QPlainTextEdit* edit, const std::string& text)
{
    // Reading through c_str ends the text at its first NUL, and the line ends are turned back into
    // the ones Qt uses.
    QString shown = QString::fromLatin1(text.c_str());
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    edit->setPlainText(shown);
}

} // namespace

// Creates the widgets first, then the tips, then the signals, and lays everything out last. The
// description is kept by reference and consulted again on later clicks and resizes.
CCommandPanel::CCommandPanel(std::unique_ptr<ICommandPanelHost> host, QWidget* parent,
                             const vnt::commandpanel::CommandPanelDescription& description)
    : CRegisterViewCommandPanel(parent), host_(std::move(host)), description_(description)
{
    setObjectName(QStringLiteral("commandPanel"));
    tips_ = std::make_unique<CPanelHelpTips>(this, CPanelHelpTips::Rearm::OnControlLeave);
    info_ = new CToolTipCtrlEx();
    info_->Create(this);

    writeTx_ = MakeButton(QString::fromLatin1(description_.writeTxText), QStringLiteral("writeTxFifo"), this);
    insertLength_ = new QCheckBox(QStringLiteral("Insert length"), this);
    insertLength_->setObjectName(QStringLiteral("insertLength"));
    lengthLabel_ = new QLabel(QStringLiteral("Length:"), this);
    length_ = new CColorEdit(this);
    length_->setObjectName(QStringLiteral("length"));
    length_->setReadOnly(true);
    length_->setAlignment(Qt::AlignCenter);
    txData_ = new QPlainTextEdit(this);
    txData_->setObjectName(QStringLiteral("txData"));
    txData_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    readRx_ = MakeButton(QString::fromLatin1(description_.readRxText), QStringLiteral("readRxFifo"), this);
    rxData_ = new QPlainTextEdit(this);
    rxData_->setObjectName(QStringLiteral("rxData"));
    rxData_->setReadOnly(true);
    // Without an RX FIFO read the two widgets are hidden, not left out, so Layout and
    // EnableControls can use them without null checks.
    readRx_->setVisible(description_.rxFifoRead);
    rxData_->setVisible(description_.rxFifoRead);
    vLine_ = new QFrame(this);
    vLine_->setFrameShape(QFrame::VLine);
    vLine_->setFrameShadow(QFrame::Sunken);
    writePa_ = MakeButton(QStringLiteral("Write PATABLE"), QStringLiteral("writePaTable"), this);
    paWrite_ = new CColorEdit(this);
    paWrite_->setObjectName(QStringLiteral("paWrite"));
    readPa_ = MakeButton(QStringLiteral("Read PATABLE"), QStringLiteral("readPaTable"), this);
    paRead_ = new CColorEdit(this);
    paRead_->setObjectName(QStringLiteral("paRead"));
    hLine_ = new QFrame(this);
    hLine_->setFrameShape(QFrame::HLine);
    hLine_->setFrameShadow(QFrame::Sunken);

    // The buttons stand in the same order as the description's strobes; OnStrobe and Layout both
    // rely on that shared index.
    strobes_.resize(description_.strobes.size());
    for (std::size_t i = 0; i < strobes_.size(); ++i) {
        const vnt::commandpanel::StrobeButton& s = description_.strobes[i];
        strobes_[i] = MakeButton(QString::fromLatin1(s.text), QStringLiteral("strobe%1").arg(s.id), this);
        tips_->Add(strobes_[i], QString::fromLatin1(s.help));
        const int index = static_cast<int>(i);
        connect(strobes_[i], &QPushButton::clicked, this, [this, index] { OnStrobe(index); });
        strobes_[i]->installEventFilter(this);
    }
    // The strobe buttons got the filter in the loop above; with these four, each command button
    // reports itself as the last command.
    for (QPushButton* b : {writeTx_, readRx_, writePa_, readPa_})
        b->installEventFilter(this);

    tips_->Add(length_, QStringLiteral("The number of bytes to read / write. Must be a number between 1 and 64."));
    tips_->Add(readRx_, QStringLiteral("Read n bytes from the RX FIFO."));
    tips_->Add(writeTx_,
               QStringLiteral("Write n bytes to the TX FIFO. The byte count is updated automatically as you type."));
    tips_->Add(rxData_, QStringLiteral("The content of the RX FIFO."));
    tips_->Add(txData_, QStringLiteral("Edit TX FIFO."));
    tips_->Add(insertLength_, QStringLiteral("Enable/disable automatic insertion of length byte."));
    tips_->Add(paWrite_, QString::fromLatin1(kPaWriteHelp));
    tips_->Add(paRead_, QString::fromLatin1(kPaReadHelp));
    tips_->Add(readPa_, QStringLiteral("Read all 8 bytes of the chip PATABLE."));
    tips_->Add(writePa_,
               QStringLiteral("Write the 8 specified bytes to the chip PATABLE;\r\nLeftmost entry = index 0 => "
                              "PA level at start\r\nRightmost entry = index 8 => final PA level."));

    connect(writeTx_, &QPushButton::clicked, this, [this] { OnWriteTxFifo(); });
    connect(readRx_, &QPushButton::clicked, this, [this] { OnReadRxFifo(); });
    connect(writePa_, &QPushButton::clicked, this, [this] { OnWritePaTable(); });
    connect(readPa_, &QPushButton::clicked, this, [this] { OnReadPaTable(); });
    connect(txData_, &QPlainTextEdit::textChanged, this, [this] { OnTxDataChanged(); });
    connect(paWrite_, &QLineEdit::textChanged, this, [this] { OnPaWriteChanged(); });
    // No change signal has come from the empty edits yet, so their first colours are set by hand.
    ColorLengthEdit();
    OnPaWriteChanged();
    Layout();
}

CCommandPanel::~CCommandPanel()
{
    // The info tip is held by a plain pointer and deleted here. The child widgets go with their Qt
    // parent, and the host and help tips with their unique pointers.
    delete info_;
}

void CCommandPanel::SaveSettings(CRegisterViewSettings& record)
{
    // One character less than the field size is kept, which leaves room for a terminator.
    record.txFifoText = EditText(txData_).substr(0, CRegisterViewSettings::kTxTextSize - 1);
    record.lengthText = length_->text().toLatin1().toStdString().substr(0, CRegisterViewSettings::kLengthTextSize - 1);
    record.insertLength = insertLength_->isChecked() ? 1 : 0;
    // The table starts zeroed, so entries the parser does not fill are saved as 0.
    std::uint8_t table[kPaTableSize] = {};
    ParseHexBytes(FirstLine(paWrite_->text().toLatin1().toStdString()), table, kPaTableSize);
    std::copy_n(table, kPaTableSize, record.paTable.begin());
}

void CCommandPanel::LoadSettings(const CRegisterViewSettings& record)
{
    // Texts end at their field, whatever the record holds.
    SetEditText(txData_, record.txFifoText.substr(0, CRegisterViewSettings::kTxTextSize - 1));
    // The length has to be set after the TX text: changing that text fires OnTxDataChanged, which
    // overwrites the length with a fresh count. In this order the record's own length text wins.
    length_->setText(
        QString::fromLatin1(record.lengthText.substr(0, CRegisterViewSettings::kLengthTextSize - 1).c_str()));
    insertLength_->setChecked(record.insertLength != 0);
    paWrite_->setText(QString::fromLatin1(FormatHexBytes(record.paTable.data(), record.paTable.size()).c_str()));
    // The length edit has no change signal connected, so its colour is refreshed here; the PATABLE
    // edit recolours itself through its signal.
    ColorLengthEdit();
}

void CCommandPanel::EnableControls(int uiState)
{
    const bool idle = uiState == kUiIdle;
    for (QPushButton* b : strobes_)
        b->setEnabled(idle);
    // The TX text and the PATABLE edits are not in this list and stay usable while a command runs.
    // The write handlers therefore copy their bytes before starting.
    for (QWidget* w : std::initializer_list<QWidget*>{writeTx_, readRx_, insertLength_, lengthLabel_, length_, rxData_,
                                                      writePa_, readPa_})
        w->setEnabled(idle);
}

// Sends one strobe, after asking about status polling where the description wants it. The strobe
// is sent whether the answer is yes or no; the answer decides about polling and the read-back.
void CCommandPanel::OnStrobe(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= description_.strobes.size())
        return;
    const vnt::commandpanel::StrobeButton& s = description_.strobes[static_cast<std::size_t>(index)];
    bool pollingOff = false;
    if (s.question != PollingQuestion::None) {
        const int answer = vnt::ui::MessageBox(this, QString::fromLatin1(PollingQuestionText(s.question).c_str()),
                                               QString::fromLatin1(kPollingQuestionTitle),
                                               vnt::ui::MB_YESNO | vnt::ui::MB_ICONWARNING);
        if (answer == vnt::ui::IDYES) {
            host_->TurnPollingOff();
            pollingOff = true;
        }
    }
    // One strobe of the description may be marked as arming RX; it gets a zero-length FIFO read
    // ahead of it in the same exchange.
    const bool armRx = static_cast<int>(s.code) == description_.armRxStrobe;
    // The host pointer and the code are taken into locals so that the exchange captures neither
    // the panel nor a reference to the strobe entry.
    ICommandPanelHost* host = host_.get();
    const std::uint32_t code = s.code;
    // Reading the registers back would wake the chip the user just asked to keep asleep.
    const bool asked = s.question != PollingQuestion::None;
    // The registers are read back in two cases: no question was asked, or it was answered with no
    // and the description allows a read-back after a question. Once polling has been turned off
    // they are not read.
    host->Run(
        [host, armRx, code] {
            if (armRx) {
                std::uint32_t none = 0;
                host->ReadRxFifo(nullptr, &none);
            }
            host->Strobe(code);
        },
        !pollingOff && (!asked || description_.readBackAfterQuestion), {});
}

// Turns the typed text into bytes, with the length byte put in by the parser when the box is
// ticked, and writes them in one exchange.
void CCommandPanel::OnWriteTxFifo()
{
    std::vector<std::uint8_t> bytes = TxFifoBytes(EditText(txData_), insertLength_->isChecked());
    // Text that yields no bytes beeps, but the command still goes to the host: the exchange then
    // writes nothing and the registers are refreshed all the same.
    if (bytes.empty())
        vnt::ui::MessageBeep(0xFFFFFFFF);
    else
        ShowInfo(writeTx_, WrittenInfo(description_.txInfoName, bytes.data(), bytes.size()));
    ICommandPanelHost* host = host_.get();
    host->Run(
        [host, bytes] {
            if (bytes.empty())
                return;
            // The host takes the length through a pointer, so it gets a local variable and not the
            // captured vector's size.
            std::uint32_t count = static_cast<std::uint32_t>(bytes.size());
            host->WriteTxFifo(bytes.data(), &count);
        },
        true, {});
}

// Reads the FIFO into a buffer shared by the exchange, which fills it, and the display step, which
// formats it once the exchange is done.
void CCommandPanel::OnReadRxFifo()
{
    struct Read {
        std::uint8_t buffer[kFifoSize] = {};
        std::uint32_t count = 0;
    };
    // Shared ownership keeps the buffer alive after this function returns, until both steps have
    // let go of it.
    auto read = std::make_shared<Read>();
    ICommandPanelHost* host = host_.get();
    const bool whole = description_.rxReadWholeBuffer;
    host->Run(
        [host, read, whole] {
            std::uint32_t rxBytes = 0;
            // The fill level is asked for only when the description does not want the whole
            // buffer. A failed register read counts as a level of 0, so a half-set value never
            // reaches RxReadCount.
            if (!whole && !host->ReadRegister(kRxBytesRegister, &rxBytes))
                rxBytes = 0;
            read->count = whole ? kFifoSize : RxReadCount(rxBytes);
            host->ReadRxFifo(read->buffer, &read->count);
            // Never show more than the buffer holds, whatever the chip layer reports.
            read->count = std::min<std::uint32_t>(read->count, kFifoSize);
        },
        true,
        [this, read] {
            rxData_->setPlainText(QString::fromLatin1(FormatHexBytes(read->buffer, read->count).c_str()));
        });
}

// Unlike the TX write, a text that gives no valid table stops here: it beeps and no command or
// register refresh follows.
void CCommandPanel::OnWritePaTable()
{
    std::array<std::uint8_t, kPaTableSize> table{};
    if (!PaTableBytes(paWrite_->text().toLatin1().toStdString(), table.data())) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    // The message takes its byte count from the typed text, while the chip is handed the full
    // fixed-size table.
    ShowInfo(writePa_, WrittenInfo("PATABLE", table.data(),
                                   ParseHexBytes(FirstLine(paWrite_->text().toLatin1().toStdString()), nullptr, 0)));
    ICommandPanelHost* host = host_.get();
    // The table is captured by value, so typing during the write cannot change it. A read-back
    // follows only where the host says that the table consists of registers.
    host->Run([host, table] { host->WritePaTable(table.data()); }, host->PaTableIsRegisters(), {});
}

// The exchange fills a shared table and the display step then writes it to the read-only side of
// the panel, leaving the bytes typed for writing untouched.
void CCommandPanel::OnReadPaTable()
{
    // Value-initialised by make_shared, so a read that delivers nothing is shown as zeros.
    auto table = std::make_shared<std::array<std::uint8_t, kPaTableSize>>();
    ICommandPanelHost* host = host_.get();
    host->Run(
        [host, table] { host->ReadPaTable(table->data()); }, true,
        [this, table] { paRead_->setText(QString::fromLatin1(FormatHexBytes(table->data(), kPaTableSize).c_str())); });
}

// Counts the bytes in the typed text alone. The state of the insert-length box is not passed on,
// so ticking it does not change the length shown.
void CCommandPanel::OnTxDataChanged()
{
    length_->setText(QString::number(TxByteCount(EditText(txData_))));
    ColorLengthEdit();
}

// Must be called after each change of the length text. A valid length takes the button face
// colour, in keeping with an edit that cannot be typed in, and an invalid one is white on red.
void CCommandPanel::ColorLengthEdit()
{
    if (IsValidLengthText(length_->text().toLatin1().toStdString()))
        length_->SetColors(ButtonFace(), kBlack);
    else
        length_->SetColors(kInvalid, kWhite);
}

void CCommandPanel::OnPaWriteChanged()
{
    // With a null buffer the parser is used only for its count. Only the first line is looked at,
    // as in the write itself, and both an empty entry and one with more than kPaTableSize bytes
    // turn red.
    const int count = ParseHexBytes(FirstLine(paWrite_->text().toLatin1().toStdString()), nullptr, 0);
    if (count >= 1 && count <= kPaTableSize)
        paWrite_->SetColors(kWhite, kBlack);
    else
        paWrite_->SetColors(kInvalid, kWhite);
}

// Does nothing when the pointer is off the button, for instance when the button was pressed from
// the keyboard.
void CCommandPanel::ShowInfo(QPushButton* button, const std::string& text)
{
    // The position is in screen coordinates: it is mapped into the button for the test but used
    // unchanged to place the tip.
    const QPoint cursor = vnt::ui::Clock::Current().CursorPos();
    if (!button->rect().contains(button->mapFromGlobal(cursor)))
        return;
    info_->ShowNow(cursor.x(), cursor.y(), QString::fromLatin1(text.c_str()), kInfoWidth);
}

// Only watches and never consumes the event itself. A filter sees the release before the button
// does, so the last-command text is set before the click handler runs.
bool CCommandPanel::eventFilter(QObject* watched, QEvent* e)
{
    // The last executed command: the button released over, when it can act.
    if (e->type() == QEvent::MouseButtonRelease) {
        // Other watched objects give null here and are passed over. The release position is
        // relative to the button, so dragging off it before letting go records nothing, just as it
        // causes no click.
        auto* button = qobject_cast<QPushButton*>(watched);
        const auto* m = static_cast<QMouseEvent*>(e);
        if (button != nullptr && m->button() == Qt::LeftButton && button->isEnabled() &&
            button->rect().contains(m->position().toPoint()))
            host_->SetLastCommand(CommandText(button->text().toLatin1().toStdString()));
    }
    return CRegisterViewCommandPanel::eventFilter(watched, e);
}

// Swallows Escape and Enter, which would otherwise travel up to an enclosing dialog and could
// close it or press its default button.
void CCommandPanel::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    CRegisterViewCommandPanel::keyPressEvent(e);
}

void CCommandPanel::resizeEvent(QResizeEvent* e)
{
    CRegisterViewCommandPanel::resizeEvent(e);
    Layout();
}

// Places the children by hand from the current size. In a panel 800 wide and 200 high the line
// lies at 149, the PATABLE part starts at 604, and the TX and RX texts between get 296 and 292
// pixels.
void CCommandPanel::Layout()
{
    const int w = width(), h = height();
    // The 51 pixels from the line down hold the 9 pixel offset and two strobe rows of 20, with 2
    // to spare; a third row would run past the bottom edge.
    const int lineY = h - 51;
    hLine_->setGeometry(0, lineY, w, 2);
    // At least one per row, since the value is a divisor below.
    const int perRow = std::max(1, description_.strobesPerRow);
    const int strobeWidth = w / perRow;
    for (std::size_t i = 0; i < strobes_.size(); ++i) {
        const int column = static_cast<int>(i) % perRow;
        const int x = column * strobeWidth;
        // The last column takes what integer division leaves over: 800 pixels over 7 columns give
        // 114 each, and the last one runs from 684 for 116.
        const int bw = column == perRow - 1 ? w - x : strobeWidth;
        strobes_[i]->setGeometry(x, lineY + 9 + (static_cast<int>(i) / perRow) * kRowHeight, bw, kRowHeight);
    }
    const int quarter3 = w * 3 / 4;
    vLine_->setGeometry(quarter3 - 1, 0, 2, std::max(0, lineY - kGap));
    const int dataTop = kRowHeight + kGap;
    // Held at zero because a very low panel would give a negative height.
    const int dataHeight = std::max(0, lineY - kGap - dataTop);

    // TX part: left half of the three quarters, all of them without an RX FIFO read.
    const int txWidth = (description_.rxFifoRead ? quarter3 / 2 : quarter3) - kGap;
    const int txButtonWidth = writeTx_->sizeHint().width();
    writeTx_->setGeometry(0, 0, txButtonWidth, kRowHeight);
    // The length edit and its label are placed from the right end of the TX part, the button and
    // the check box from the left.
    length_->setGeometry(txWidth - kLengthEditWidth, 0, kLengthEditWidth, kRowHeight);
    const int labelWidth = lengthLabel_->sizeHint().width();
    lengthLabel_->setGeometry(txWidth - kLengthEditWidth - kGap - labelWidth, 0, labelWidth, kRowHeight);
    const int checkWidth = insertLength_->sizeHint().width();
    insertLength_->setGeometry(txButtonWidth + kGap, 0, checkWidth, kRowHeight);
    txData_->setGeometry(0, dataTop, txWidth, dataHeight);

    // RX part: right half of the three quarters.
    const int rxX = quarter3 / 2;
    // One gap is kept before the vertical line and another on top of it, so with the line near 600
    // the text ends at 592.
    const int rxWidth = quarter3 - kGap - rxX - kGap;
    readRx_->setGeometry(rxX, 0, readRx_->sizeHint().width(), kRowHeight);
    rxData_->setGeometry(rxX, dataTop, rxWidth, dataHeight);

    // PATABLE part: the last quarter.
    const int paX = quarter3 + kGap;
    const int paWidth = std::max(0, w - paX);
    writePa_->setGeometry(paX, 0, paWidth, kRowHeight);
    paWrite_->setGeometry(paX, dataTop, paWidth, kRowHeight);
    // The read button and its edit follow below the write pair, each one row and one gap further
    // down, with an extra gap between the pairs.
    readPa_->setGeometry(paX, dataTop + kRowHeight + 2 * kGap, paWidth, kRowHeight);
    paRead_->setGeometry(paX, dataTop + 2 * kRowHeight + 3 * kGap, paWidth, kRowHeight);
}
