/*
 * Lets the user act on the chip directly: strobes, reset, pins and typed instructions. Each action
 * follows one path: the handler reads the widgets on the GUI thread, copies what the exchange
 * needs into a function for RunQx6592Command, and widgets that depend on the result are updated
 * once the job is back. The two pin boxes are the panel's lasting state. They are saved with the
 * Register View, decide through HoldsChip whether the chip can answer, and are corrected after a
 * reset or a command that did not start.
 */
#include "plugins/ieee802154-transceiver2/ui/pages/qx6592commandpanel.h"

#include <QKeyEvent>
#include <array>
#include <memory>

#include "devmgr/devicerecord.h"
#include "platform/userdialogs.h"
#include "plugins/ieee802154-transceiver2/core/instructions/instructionset.h"
#include "plugins/ieee802154-transceiver2/ui/family/qx6592access.h"
#include "plugins/kit/shell/chipstatuspanel.h"
#include "plugins/kit/shell/hostaccess.h"
#include "plugins/kit/shell/panelprotocol.h"
#include "plugins/kit/shell/pluginmaindlg.h"

namespace vnt::qx6592 {

namespace {
// The chip never answers more than one count byte's worth.
constexpr std::size_t kReplySize = 255;

bool AllTips(int)
{
    return true;
}

// Reads a four-byte little-endian signed number and reduces it to 0 or 1. Bytes 01 00 00 00 give
// 1, while FF FF FF FF is -1 and gives 0. A part too short for the offset also gives 0, an
// unchecked box.
std::uint32_t PinValue(const vnt::io::Bytes& part, std::size_t offset)
{
    if (part.size() < offset + 4)
        return 0;
    // The top byte is widened to unsigned first, so that shifting it by 24 cannot run into the
    // sign bit of an int.
    const std::int32_t v = static_cast<std::int32_t>(part[offset] | part[offset + 1] << 8 | part[offset + 2] << 16 |
                                                     static_cast<std::uint32_t>(part[offset + 3]) << 24);
    return v > 0 ? 1 : 0;
}

// Writes the lowest byte only; the caller must have zeroed the other three and checked the size.
void PutPin(vnt::io::Bytes& part, std::size_t offset, bool on)
{
    part[offset] = on ? 1 : 0;
}
} // namespace

CInstructionCombo::CInstructionCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // Without this, pressing Enter would add the typed line to the list as well as send it.
    setInsertPolicy(QComboBox::NoInsert);
}

void CInstructionCombo::FillList()
{
    clear();
    for (const std::string& item : InstructionListItems())
        addItem(QString::fromLatin1(item.c_str()));
    setCurrentIndex(0);
}

// The window must already have its record, as the reset button's caption comes from it. The chip
// id is printed in hexadecimal, so 0x6592 reads "Reset QX6592".
CCommandPanel::CCommandPanel(CPluginMainDlg* window, QWidget* parent)
    : CRegisterViewCommandPanel(parent), window_(window), strobes_(this, &AllTips),
      reset_(new QPushButton(QString::asprintf("Reset QX%x", window->Record()->chipId), this)),
      vregEn_(new QCheckBox(QStringLiteral("VREG_EN pin"), this)),
      resetN_(new QCheckBox(QStringLiteral("RESET_N pin"), this)),
      comboLabel_(new QLabel(QStringLiteral("Chip Instructions:"), this)), combo_(new CInstructionCombo(this)),
      send_(new QPushButton(QStringLiteral("Send"), this)),
      outputLabel_(new QLabel(QStringLiteral("Instruction Output:"), this)), output_(new QPlainTextEdit(this))
{
    reset_->setObjectName(QStringLiteral("reset6046"));
    reset_->setToolTip(
        QStringLiteral("Resets the QX6592 by setting RESETn low, VREG_EN high and then RESETn high again."));
    vregEn_->setToolTip(QStringLiteral("Controls the VREG_EN pin on QX6592.\r\nSet VREG_EN high if checked."));
    resetN_->setToolTip(QStringLiteral("Controls the RESET_N pin on QX6592.\r\nSet RESETn high if checked."));
    output_->setReadOnly(true);
    combo_->FillList();
    for (int i = 0; i < CStrobeButtons::kCount; ++i)
        connect(strobes_.Button(i), &QPushButton::clicked, this, [this, i] { OnStrobe(i); });
    connect(reset_, &QPushButton::clicked, this, [this] { OnReset(); });
    // The boxes use clicked, which Qt emits for user actions but not for setChecked. LoadSettings,
    // OnReset and the undo in OnPinClicked can therefore change a box without driving a pin.
    connect(resetN_, &QCheckBox::clicked, this, [this] { OnResetNClicked(); });
    connect(vregEn_, &QCheckBox::clicked, this, [this] { OnVregEnClicked(); });
    connect(send_, &QPushButton::clicked, this, [this] { OnSendInstruction(); });
    connect(combo_->lineEdit(), &QLineEdit::returnPressed, this, [this] { OnSendInstruction(); });
}

void CCommandPanel::SaveSettings(CRegisterViewSettings& record)
{
    const std::size_t size = record.recordSize - CRegisterViewSettings::kHeadSize;
    record.panelPart.assign(size, 0);
    // Both values end at byte 220; a smaller part is saved as zeros.
    if (size >= kVregEnOffset + 4) {
        PutPin(record.panelPart, kResetNOffset, resetN_->isChecked());
        PutPin(record.panelPart, kVregEnOffset, vregEn_->isChecked());
    }
}

void CCommandPanel::LoadSettings(const CRegisterViewSettings& record)
{
    // The boxes only; the pins are driven when the user clicks them or resets the chip.
    resetN_->setChecked(PinValue(record.panelPart, kResetNOffset) != 0);
    vregEn_->setChecked(PinValue(record.panelPart, kVregEnOffset) != 0);
}

void CCommandPanel::EnableControls(int uiState)
{
    const bool idle = uiState == UI_STATE_IDLE;
    strobes_.SetEnabled(idle);
    // The Send button is not in this list; OnSendInstruction does its own check for a running
    // packet test.
    for (QWidget* w : std::initializer_list<QWidget*>{reset_, vregEn_, resetN_, combo_})
        w->setEnabled(idle);
}

void CCommandPanel::OnStrobe(int index)
{
    const auto& s = kStrobeButtons[static_cast<std::size_t>(index)];
    window_->SetLastCommand(s.caption);
    // Copied by value because the job uses it after this handler has returned.
    const std::uint8_t code = s.code;
    RunQx6592Command(
        *window_,
        [code](const Qx6592Link& link) {
            link.access->Strobe(code);
            // The oscillator needs a no-operation after its start before the status reads right.
            if (code == kStrobeSxoscon)
                link.access->Strobe(kStrobeSnop);
        },
        true);
}

void CCommandPanel::OnReset()
{
    // The text is a copy, so removing the mnemonic mark leaves the button's label alone.
    window_->SetLastCommand(reset_->text().remove(QLatin1Char('&')).toStdString());
    RunQx6592Command(
        *window_, [](const Qx6592Link& link) { PowerUpChip(link.board); }, true,
        [this] {
            // The boxes are checked before the status panel is updated, because HoldsChip reads
            // them and would otherwise still report a held chip.
            resetN_->setChecked(true);
            vregEn_->setChecked(true);
            // The chip answers again: polling resumes.
            if (CChipStatusPanel* status = window_->StatusPanel())
                status->EnableControls(window_->GetUIState());
        });
}

bool CCommandPanel::HoldsChip() const
{
    return !resetN_->isChecked() || !vregEn_->isChecked();
}

// The click has already toggled the box, so its state is the wanted pin level. With VREG_EN
// unchecked, checking RESET_N drives that pin high but asks for no register read, since bothHigh
// is false.
void CCommandPanel::OnPinClicked(QCheckBox* box, int (CBoardAccess::*drive)(int))
{
    const bool on = box->isChecked();
    // Once both pins are high again the chip answers: its registers are read back and polling
    // resumes; while either is low polling stays off (HoldsChip).
    const bool bothHigh = resetN_->isChecked() && vregEn_->isChecked();
    const bool started = RunQx6592Command(
        *window_,
        [on, drive](const Qx6592Link& link) {
            if (link.board)
                (link.board->*drive)(on ? 1 : 0);
        },
        bothHigh);
    // Nothing started, so the pin kept its level and the box returns to match it.
    if (!started)
        box->setChecked(!on);
}

void CCommandPanel::OnResetNClicked()
{
    OnPinClicked(resetN_, &CBoardAccess::SetResetPin);
}

void CCommandPanel::OnVregEnClicked()
{
    OnPinClicked(vregEn_, &CBoardAccess::SetVregEnPin);
}

void CCommandPanel::OnSendInstruction()
{
    if (!HasQx6592(*window_))
        return;
    // A packet test owns the FIFOs: a line sent between its count read and its FIFO read would
    // corrupt the test.
    if (window_->GetUIState() == UI_STATE_PACKET_TEST) {
        vnt::ui::MessageBeep(0xFFFFFFFF);
        return;
    }
    const auto encoded = EncodeInstruction(combo_->currentText().toStdString());
    if (!encoded) {
        vnt::ui::MessageBox(this, QString::fromLatin1(kWrongFormatText), QStringLiteral("Error"),
                            vnt::ui::MB_OK | vnt::ui::MB_ICONWARNING);
        return;
    }
    // The buffer is as large as the longest line the encoder accepts, so the copy below fits. The
    // count is one byte, at most 255, so a reply fits too.
    struct Exchange {
        std::array<std::uint8_t, kEncodeBufferSize> buffer{};
        std::array<std::uint8_t, kReplySize> reply{};
    };
    // Shared by the job and the function that shows the reply, which both run after this handler's
    // locals are gone.
    auto x = std::make_shared<Exchange>();
    std::copy(encoded->bytes.begin(), encoded->bytes.end(), x->buffer.begin());
    const std::uint8_t count = encoded->count;
    const std::uint8_t headerBytes = encoded->headerBytes;
    const bool writeOnly = encoded->writeOnly;
    // Removes the previous reply; after a send-only instruction the output stays empty.
    output_->clear();
    RunQx6592Command(
        *window_,
        [x, count, headerBytes, writeOnly](const Qx6592Link& link) {
            if (writeOnly)
                link.WriteInstruction(x->buffer.data(), count, headerBytes);
            else
                link.ReadInstruction(x->buffer.data(), count, headerBytes, x->reply.data());
        },
        true,
        [this, x, count, writeOnly] {
            if (!writeOnly)
                output_->setPlainText(QString::fromLatin1(FormatHexBytes(x->reply.data(), count).c_str()));
        });
}

void CCommandPanel::keyPressEvent(QKeyEvent* e)
{
    // Escape stops here, since a Qt dialog that received it would close.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    CRegisterViewCommandPanel::keyPressEvent(e);
}

void CCommandPanel::resizeEvent(QResizeEvent* e)
{
    CRegisterViewCommandPanel::resizeEvent(e);
    // The pin row works in eighths of the width: at 400, VREG_EN starts at 54, RESET_N at 154 and
    // the reset button at 300. The output box takes the remaining height less a margin of 2, which
    // is 66 at a height of 200.
    const int w = width();
    strobes_.Layout(0, 4, w);
    const int e8 = w / 8;
    vregEn_->setGeometry(e8 + 4, 44, e8 * 2 - 4, 20);
    resetN_->setGeometry(3 * e8 + 4, 44, e8 * 2 - 4, 20);
    reset_->setGeometry(w - 2 * e8, 44, 2 * e8, 20);
    comboLabel_->setGeometry(0, 70, w, 16);
    combo_->setGeometry(0, 88, w - 70, 22);
    send_->setGeometry(w - 64, 88, 64, 22);
    outputLabel_->setGeometry(0, 114, w, 16);
    output_->setGeometry(0, 132, w, height() - 134);
}

} // namespace vnt::qx6592
