/*
 * Shows live chip status below a tree of the registers: radio state, signal strength, frequency
 * offset, CRC and lock indicators, and an occupied bandwidth computed from the page's settings.
 * OnInitDialog fills the tree and must run before values are passed to it. After that, status is
 * read by a timer while an interval is set, or along with register updates when the interval is 0.
 * The enabled state of the CRC box and the test mode are shared by the timer control and the
 * reading code, so changes to one affect the other.
 */
#include "plugins/reference/ui/shell/chipstatuspanel.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <cmath>

#include "devmgr/devicerecord.h"
#include "framework/controls/coloredit.h"
#include "framework/controls/uiclock.h"
#include "framework/registers/registertree.h"
#include "platform/messages.h"
#include "platform/userdialogs.h"
#include "plugins/reference/ui/shell/normalviewbase.h"
#include "plugins/reference/ui/shell/pluginmaindlg.h"

namespace {
constexpr unsigned kWmClose = 0x0010;
constexpr std::uint32_t kMarcStateInvalid = 31;
constexpr std::uint32_t kMarcStateRx = 13;
} // namespace

CChipStatusPanel::CChipStatusPanel(CPluginMainDlg* mainDlg, QWidget* parent) : QWidget(parent), mainDlg_(mainDlg)
{
    setObjectName(QStringLiteral("CChipStatusPanel"));
    title_ = new QLabel(QStringLiteral("Current chip values:"), this);
    freqOff_ = new QLabel(QStringLiteral("FREQOFF_EST: 0 kHz"), this);
    marcState_ = new QLabel(QStringLiteral("MARCSTATE: 0"), this);
    obw_ = new QLabel(QStringLiteral("OBW: 0 kHz"), this);
    rssi_ = new QLabel(QStringLiteral("RSSI: 0 dB"), this);
    syncRx_ = new QCheckBox(QStringLiteral("Sync RX"), this);
    lock_ = new QCheckBox(QStringLiteral("Lock"), this);
    crcOk_ = new QCheckBox(QStringLiteral("CRC OK"), this);
    // The indicators show the chip's state; the user does not tick them.
    for (QCheckBox* box : {syncRx_, lock_, crcOk_})
        box->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    separator_ = new QFrame(this);
    separator_->setFrameShape(QFrame::HLine);
    separator_->setFrameShadow(QFrame::Sunken);
    help_ = new CColorMultiLineEdit(this);
    help_->setReadOnly(true);
    tree_ = new CRegisterTree(this);
    pollTimer_ = vnt::ui::Clock::Current().MakeTimer();
    pollTimer_->timeout = [this] { ReadStatusValues(); };
}

CChipStatusPanel::~CChipStatusPanel() = default;

// The tree is filled before the registers are refreshed, so its rows exist by the time values
// arrive. The timer starts out stopped.
void CChipStatusPanel::OnInitDialog()
{
    tree_->Fill(mainDlg_->GetRegisterTable(), help_, 0);
    // As a COLORREF the low byte is red, so 0xF0FFFF is a pale yellow.
    help_->SetColors(0xF0FFFF, vnt::RGB(0, 0, 0));
    mainDlg_->RefreshRegisters();
    SetPollTimer(0);
    syncRx_->hide();
    LayoutPanel();
}

void CChipStatusPanel::UpdateFromShadow(const std::uint32_t* values)
{
    tree_->UpdateValues(values);
    // With an interval set, the timer does the status reads and an extra one here would only add
    // register traffic.
    if (pollInterval == 0)
        ReadStatusValues();
}

void CChipStatusPanel::SetPollInterval(std::uint32_t ms)
{
    // The interval is stored even while the CRC box is disabled, and EnableControls starts the
    // timer from it once the panel is active.
    pollInterval = ms;
    if (crcOk_->isEnabled())
        SetPollTimer(ms);
}

void CChipStatusPanel::SetPollTimer(std::uint32_t ms)
{
    pollTimer_->Stop();
    if (ms > 0)
        pollTimer_->Start(static_cast<int>(ms));
}

void CChipStatusPanel::EnableControls(int uiState)
{
    const bool active = uiState == 1 || uiState == 3;
    SetPollTimer(active ? pollInterval : 0);
    for (QWidget* w : std::initializer_list<QWidget*>{freqOff_, marcState_, obw_, rssi_, lock_, crcOk_})
        w->setEnabled(active);
    syncRx_->setEnabled(false);
}

// Modes 1 and 2 clear the CRC box so that no old result stays on show. Going back to another mode
// does not enable it again; EnableControls does that.
void CChipStatusPanel::SetTestMode(int mode)
{
    if (mode == 1 || mode == 2) {
        crcOk_->setChecked(false);
        crcOk_->setEnabled(false);
    }
    testMode = mode;
}

void CChipStatusPanel::ReadStatusValues()
{
    CNormalViewSettings nv;
    int rssiOffset = 0;
    // Without a Normal View the default settings and an offset of 0 are used.
    if (CNormalViewBase* page = mainDlg_->NormalView()) {
        page->SaveSettings(nv, false);
        rssiOffset = page->GetRssiOffset();
    }

    obw_->setText(ObwText(nv));

    std::uint32_t v = 0;
    // The signal strength is shown only while the state is receive (13); in other states, or if
    // the read fails, the label says NA.
    if (mainDlg_->ReadRegister(kMarcState, &v) && (v & 0x1F) == kMarcStateRx) {
        std::uint32_t r = 0;
        mainDlg_->ReadRegister(kRssi, &r);
        rssi_->setText(RssiText(r, rssiOffset));
    } else {
        rssi_->setText(QStringLiteral("RSSI: NA"));
    }

    // The mode is tested as well because EnableControls enables the box in any test mode. Bit 7 of
    // the status register holds the CRC result.
    if (crcOk_->isEnabled() && testMode == 0) {
        std::uint32_t status = 0;
        if (mainDlg_->ReadRegister(kPktStatus, &status))
            crcOk_->setChecked((status & 0x80) != 0);
    }

    // A register is a byte; a board that failed the read gives all ones.
    std::uint32_t m = 255;
    if (mainDlg_->ReadRegister(kMarcState, &m))
        m &= 0xFF;
    else
        m = 255;
    // States 0 to 30 are looked up by name in the register table. A failed read leaves 255, which
    // falls into the NA branch.
    if (m < kMarcStateInvalid) {
        const std::string text = GetFieldOptionText(mainDlg_->GetRegisterTable(), static_cast<std::uint8_t>(kMarcState),
                                                    "MARC_STATE[4:0]", static_cast<std::uint8_t>(m & 31));
        marcState_->setText(QStringLiteral("MARCSTATE:\n") + QString::fromLatin1(text.c_str()));
    } else {
        marcState_->setText(QString::asprintf("MARCSTATE:\nNA (0x%02X)", m));
        if (commErrorArmed) {
            // Disarmed and polling stopped before the message box opens: a modal box keeps
            // handling events, and a timer tick would otherwise come back into this method and
            // open a second one.
            commErrorArmed = false;
            SetPollInterval(0);
            const vnt_dlg_data_t* rec = mainDlg_->Record();
            const char* board = rec->ebInfo.ebType == 0x7302 ? "Vantrel04EB"
                                : rec->pProbeEb              ? "QX583Px07x"
                                                             : "Vantrel05EB";
            vnt::ui::MessageBox(
                this,
                QString::asprintf("Problem with communication between PC and %s!\nRestart %s!.\nSee user manual for "
                                  "detailed description.",
                                  board, board),
                QStringLiteral("Vantrel\u00AE Studio"), vnt::ui::MB_OK | vnt::ui::MB_ICONERROR);
            // Posted rather than sent, so the window closes after this method has finished with
            // its labels.
            vnt::PostMessage(mainDlg_, kWmClose);
        }
    }
    // Cleared on success too, so only the first read after arming can report a communication
    // problem.
    commErrorArmed = false;
    lock_->setChecked((m & 31) > 11);

    std::uint32_t f = 0;
    mainDlg_->ReadRegister(kFreqEst, &f);
    freqOff_->setText(FrequencyOffsetText(f, nv.xtalFrequency));
}

QString CChipStatusPanel::ObwText(const CNormalViewSettings& nv)
{
    const double dev = nv.deviation;
    const double rate = nv.dataRate;
    if (nv.modulation == 0 || nv.modulation == 1) {
        // With deviation 20 and rate 38.4, 2 * 20 >= 38.4 gives 48 + 38.4 = 86.4 kHz. With
        // deviation 5 the second formula gives 19.3 + 10.4 = 29.7 kHz.
        const double obw = 2.0 * dev >= rate ? 2.4 * dev + rate : 3.86 * dev + 0.27 * rate;
        return QString::asprintf("OBW: %.1f kHz", obw);
    }
    if (nv.modulation == 7)
        return QString::asprintf("OBW: %.1f kHz", rate / 1.0 + 0.18 * rate);
    return QStringLiteral("OBW: NA");
}

QString CChipStatusPanel::RssiText(std::uint32_t rssiRegister, int rssiOffset)
{
    // The byte is signed and counts half dB steps: 0xC0 is -64, or -32 dB, and an offset of 74
    // makes it -106.0 dBm.
    const auto r = static_cast<std::int8_t>(rssiRegister & 0xFF);
    return QString::asprintf("RSSI: %.1f dBm", r / 2.0 - rssiOffset);
}

QString CChipStatusPanel::FrequencyOffsetText(std::uint32_t freqEstRegister, double xtalMHz)
{
    const auto f = static_cast<std::int8_t>(freqEstRegister & 0xFF);
    // One step is the crystal frequency divided by 2^14, about 1.59 kHz at 26 MHz, so 0xFE (-2)
    // shows -3.2 kHz.
    return QString::asprintf("Frequency offset: %.1f kHz", f * xtalMHz * 1000000.0 / 16384.0 / 1000.0);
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
    // The lower block is 205 pixels high and anchored to the bottom; the tree takes what is left.
    // At a height of 500, b is 295, the tree gets 275 pixels and the help box runs from 400 to
    // 500. Below 225 the tree height is held at 0.
    const int b = h - 205;
    tree_->setGeometry(0, 20, w, std::max(0, b - 20));
    marcState_->setGeometry(2, b + 8, w - 4, 26);
    // Rows are 13 pixels apart in the original layout; a row is as high as the font needs.
    const int rowH = std::max(13, fontMetrics().height() + 2);
    const int leftW = 2 * w / 3 - 2;
    const int rightX = 7 * w / 10;
    const int rightW = w - 2 - rightX;
    freqOff_->setGeometry(2, b + 42, leftW, rowH);
    crcOk_->setGeometry(rightX, b + 42, rightW, rowH);
    rssi_->setGeometry(2, b + 63, leftW, rowH);
    syncRx_->setGeometry(rightX, b + 63, rightW, rowH);
    obw_->setGeometry(2, b + 84, leftW, rowH);
    lock_->setGeometry(rightX, b + 84, rightW, rowH);
    help_->setGeometry(0, b + 105, w, 100);
}

void CChipStatusPanel::keyPressEvent(QKeyEvent* e)
{
    // Accepting these keys keeps Qt from passing them to the parent, where a dialog would close on
    // Escape or press its default button on Enter.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}
