/*
 * Runs the settings forms of two chips that are written over a three-wire bus. The common base
 * holds the cycle: Recalculate reads the controls into s_, stores s_ in the document's
 * configuration, lets the chip's Calculate update the register image and shows the results. The
 * chip views supply the controls, the exchange with s_, the calculation and the write order.
 * Update Device recalculates before it sends the image as a port job, while calibration and reset
 * use the image as it stands. Recalculations share g_busy, so one cannot start inside another.
 */
#include "oldstudio/views/threewireviews.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "oldstudio/app/vantrelapp.h"
#include "oldstudio/app/vantreldoc.h"
#include "oldstudio/bus/parallelport.h"
#include "oldstudio/bus/portjob.h"
#include "oldstudio/core/config.h"
#include "oldstudio/core/stdiofile.h"
#include "oldstudio/views/ddx.h"
#include "oldstudio/views/formparts.h"
#include "platform/userdialogs.h"

namespace vnt::old {

namespace {

// These are suggestions: the crystal combo also has a line edit, so another frequency can be
// typed, and DDV_CrystalFrequency then checks it.
const QStringList kCrystals{QStringLiteral("3.686400"), QStringLiteral("7.372800"), QStringLiteral("11.059200"),
                            QStringLiteral("14.745600")};
// The position in this list, and in kShapes below, is the number kept in s_. A changed order would
// give stored settings another meaning.
const QStringList kDataFormats{QStringLiteral("NRZ"), QStringLiteral("Manchester"), QStringLiteral("UART")};
const QStringList kShapes{QStringLiteral("Disabled"), QStringLiteral("Raised cosine"), QStringLiteral("Dithering"),
                          QStringLiteral("Raised cosine & dithering")};

// Checks for the general ranges of the three-wire chips.
constexpr double kGeneralRanges = 1.0;

// Collects what a summary writer produces as a string instead of a file on disk. The carriage
// returns are taken out so that the text can be joined with ComponentLines, which ends its lines
// with a plain newline.
std::string Summary(const std::function<void(CStdioFile&)>& write)
{
    CStdioFile f({});
    write(f);
    std::string text = f.Text();
    std::erase(text, '\r');
    return text;
}

// The control still exists and can take part in the data exchange, so a hidden setting keeps its
// value. The property marks it as hidden on purpose, since isVisible() is also false while the
// window itself is not shown.
void Hide(QWidget* w)
{
    w->setVisible(false);
    w->setProperty("hiddenControl", true);
}

// Runs `fn` unless a calculation of this view is already on: a message box of the calculation
// takes the focus, and the focus change must not start another one.
class Reentry {
public:
    // entered_ must take the old value of the flag before the body sets it. With the flag false,
    // the guard enters and later clears it; with the flag already true, entered_ is false and the
    // guard changes nothing.
    explicit Reentry(bool& flag) : flag_(flag), entered_(!flag) { flag_ = true; }
    ~Reentry()
    {
        // A nested guard must leave the flag set, or the outer calculation would lose its
        // protection as soon as the inner attempt returned.
        if (entered_)
            flag_ = false;
    }
    explicit operator bool() const { return entered_; }

private:
    bool& flag_;
    bool entered_;
};

// One flag serves the three-wire views together, not one per view. It is a plain bool, so
// Recalculate has to stay on the window's thread.
bool g_busy = false;

} // namespace

// --- Common part ------------------------------------------------------------------------------

QX9372Regs ImageB(const CRegister& image)
{
    // The calculation works on this copy. The document's image changes when Calculate puts the
    // registers back, not while they are being worked out.
    QX9372Regs regs{};
    for (std::size_t i = 0; i < regs.size(); ++i)
        regs[i] = image.GetRegB(static_cast<int>(i));
    return regs;
}

QX9327Regs ImageA(const CRegister& image)
{
    // Same copy as in ImageB, but from bank A; the array type fixes how many registers are read.
    QX9327Regs regs{};
    for (std::size_t i = 0; i < regs.size(); ++i)
        regs[i] = image.GetRegA(static_cast<int>(i));
    return regs;
}

bool CThreeWireView::HandlesCommand(int id) const
{
    // Keep this list in step with the switch in OnCommand: an id named in one and not the other
    // would be offered without effect, or work without being offered.
    switch (id) {
    case ID_UPDATE_DEVICE:
    case ID_RECALCULATE:
    case ID_RESET_SETTINGS:
    case ID_PRINT_SETTINGS:
    case ID_PRINT_REGISTERS: return true;
    default: return false;
    }
}

bool CThreeWireView::OnCommand(int id)
{
    switch (id) {
    case ID_UPDATE_DEVICE: OnUpdateDevice(); return true;
    case ID_RECALCULATE: Recalculate(); return true;
    case ID_RESET_SETTINGS: OnResetSettings(); return true;
    case ID_PRINT_SETTINGS: OnPrintSettings(); return true;
    case ID_PRINT_REGISTERS: OnPrintRegisters(); return true;
    default: return false;
    }
}

bool CThreeWireView::OnUpdateCommand(CCmdUI& ui)
{
    // Save is the one command whose state is set here. It is enabled while the document counts as
    // calculated, a flag that Recalculate sets once the form has been read without error.
    if (ui.id != ID_FILE_SAVE)
        return false;
    ui.Enable(GetDocument()->IsCalculated());
    return true;
}

void CThreeWireView::OnResetSettings()
{
    ResetSettings(this);
}

void CThreeWireView::OnInitialUpdate()
{
    CVantrelView::OnInitialUpdate();
    // The flag is set before the first calculation, so a newly opened document already counts as
    // calculated even if that calculation ends early.
    GetDocument()->SetCalculated(true);
    FirstCalculation(this);
}

void CThreeWireView::Recalculate()
{
    // The guard lives until the end of the function and so covers ShowMessages too. A message box
    // takes the focus, the line edit that loses it emits editingFinished, and the Recalculate
    // called from there returns at the next line.
    Reentry once(g_busy);
    if (!once || !UpdateData(true))
        return;
    CVantrelDoc* doc = GetDocument();
    // Storing must come before UpdateAllViews: OnUpdate reloads s_ from the configuration, so the
    // other order would replace what was just typed with the old settings.
    StoreSettings();
    doc->SetCalculated(true);
    doc->UpdateAllViews(nullptr);
    doc->SetModifiedFlag(true);

    const ThreeWireOutcome out = Calculate(*doc->m_pRegister);
    // The calculation may settle on other frequencies or another data rate than those entered, for
    // example the nearest rate the modem can make. They are copied into s_ and shown by
    // UpdateData(false). As StoreSettings has already run, they reach the configuration with the
    // next Recalculate, which reads them from the controls.
    s_.rfAMHz = out.rfAMHz;
    s_.rfBMHz = out.rfBMHz;
    s_.rateKBaud = out.rateKBaud;
    UpdateData(false);
    ShowComponents(out.components, StaticIds());
    // Kept in the view because Calculate hands it to the next calculation.
    currentConsumptionMa = out.currentMa;
    // Messages come last, so the form already shows the new results behind the box.
    ShowMessages(out.messages);
}

// The table sets both the order of the writes and the pairing of chip address and image index,
// which need not be the same number. The values are fetched here, before the job starts, so a
// later change of the image does not alter what is sent.
void CThreeWireView::WriteInOrder(std::span<const RegWrite> order, const std::function<std::uint32_t(int)>& value)
{
    std::vector<std::pair<std::uint8_t, std::uint32_t>> writes;
    for (const RegWrite& w : order)
        writes.emplace_back(w.address, value(w.index));
    WriteRegisters(std::move(writes));
}

void CThreeWireView::WriteRegisters(std::vector<std::pair<std::uint8_t, std::uint32_t>> writes)
{
    // The job takes over the list of writes but holds just a pointer to the bus, so bus_ must
    // outlive the job. Running the writes in one job keeps them together and in order.
    CChipBus* bus = &bus_;
    RunPortJob(window(), [bus, writes = std::move(writes)] {
        for (const auto& [address, value] : writes)
            bus->WriteThreeWire(address, value);
    });
}

void CThreeWireView::Calibrate(std::uint32_t cal)
{
    CChipBus* bus = &bus_;
    // The value is copied into the job, and the register number is the same for both chips. The
    // caller picks the image byte that belongs to it.
    RunPortJob(window(), [bus, cal] { bus->CalibratePulse(RegisterPort::ThreeWire, 0x0E, cal); });
}

void CThreeWireView::ChipReset(std::uint32_t main)
{
    // Bit 0 is written low and then high, with the other seven bits unchanged. For main = 0x5B the
    // mask gives 0x5A, so register 0 receives 0x5A and then 0x5B. The two writes must stay in this
    // order, or the bit would be left low.
    const std::uint32_t v = main & 0xFE;
    WriteRegisters({{0x00, v}, {0x00, v | 0x01}});
}

void CThreeWireView::ShowMessages(const std::vector<std::string>& messages)
{
    // The boxes appear one after another in the order of the calculation; an empty list shows
    // nothing.
    for (const std::string& m : messages)
        vnt::ui::MessageBox(this, QString::fromStdString(m), CVantrelApp::Title());
}

void CThreeWireView::ShowComponents(const std::vector<ComponentText>& parts, const std::vector<int>& ids)
{
    // The parts are kept for the settings printout, which needs their names and units as well as
    // the values shown here.
    parts_ = parts;
    // Parts and label ids are matched by position, so StaticIds must follow the order in which the
    // calculation lists its parts. The shorter list ends the loop, and an id without a label is
    // passed over.
    for (std::size_t i = 0; i < parts.size() && i < ids.size(); ++i)
        if (auto* l = Ctrl<QLabel>(this, ids[i]))
            l->setText(QString::fromStdString(parts[i].value));
}

std::string CThreeWireView::ComponentLines(const std::vector<ComponentText>& parts, std::size_t vcoCount) const
{
    std::string out = "\nComponent values, VCO inductor:\n";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The second heading goes in front of the part at index vcoCount. With a count of 1, part
        // 0 stands under the VCO heading and part 1 opens the match section. If there are no
        // further parts, the heading is left out.
        if (i == vcoCount)
            out += "\nComponent values, Match\n";
        out += std::string(parts[i].name) + " = " + parts[i].value + " " + parts[i].unit + "\n";
    }
    return out;
}

void CThreeWireView::InfoButton(int id, const QString& text)
{
    // The button is looked up by its id, so it must exist before this call; otherwise nothing is
    // connected. The text is captured by value and stays valid after the caller's string is gone.
    if (auto* b = Ctrl<QPushButton>(this, id))
        connect(b, &QPushButton::clicked, this, [this, text] { ShowInfo(this, text); });
}

// --- QX9372 -----------------------------------------------------------------------------------

namespace {

// In the order L1, L2, C1, C2, as ShowComponents pairs by position. The ids of C1 and C2 run
// downwards, so sorting this list would swap their values on screen.
const int kQX9372Statics[] = {1308, 1309, 1072, 1071};

struct Info {
    int id;
    const char* text;
};

// The ids are those of the Info buttons made in the constructor. They are local to this view: 1320
// to 1324 are Info buttons here but component labels in the QX9327 view.
const Info kQX9372Info[] = {
    {1314, "QX9372: Crystal frequency\nThe crystal frequency in MHz: 3 to 4, 6 to 8 or 9 to 16 MHz. Recommended "
           "crystals are 3.6864, 7.3728, 11.0592 and 14.7456 MHz, which give the standard data rates."},
    {1315, "QX9372: RF frequency\nThe two RF frequencies A and B in MHz, 300 to 1000 MHz. The active frequency is "
           "chosen with A or B."},
    {1316, "QX9372: Frequency separation\nThe FSK frequency separation in kHz, 0 to 65 kHz."},
    {1317, "QX9372: Data rate\nThe data rate in kBaud, 0.6 to 76.8 kBaud. With NRZ and Manchester the rate is set "
           "to the nearest rate the modem makes with the crystal."},
    {1318, "QX9372: Data format\nNRZ, Manchester or UART. With UART the data rate is used as entered."},
    {1319, "QX9372: RF output power\nThe output power in dBm, -20 to 12 dBm: up to 12 dBm at 433 MHz and up to "
           "8 dBm at 868 MHz."},
    {1320, "QX9372: Modulation shaping\nShaping of the FSK modulation: raised cosine, dithering or both."},
    {1321, "QX9372: Lock\nThe lock indicator output: continuous, one-shot, external PA control or disabled."},
    {1322, "QX9372: Mode\nThe operating mode: transmit, power down, or the crystal oscillator core, bias and "
           "synthesizer on in steps."},
    {1323, "QX9372: VCO inductor\nThe VCO inductor L1 for the active RF frequency."},
    {1324, "QX9372: Match\nThe output match L2, C1 and C2 for the active RF frequency."},
};

} // namespace

CConfigView_QX9372::CConfigView_QX9372(CVantrelDoc* doc, QWidget* parent)
    : CThreeWireView(doc, kQX9372, ViewKind::Normal, parent)
{
    QVBoxLayout* top = FormLayout(this);
    auto* sysBox = new QGroupBox(QStringLiteral("System parameters"), this);
    auto* g = new QGridLayout(sysBox);
    auto info = [&](QGridLayout* grid, int row, int id) {
        grid->addWidget(AddButton(grid->parentWidget(), id, QStringLiteral("Info")), row, 3);
    };

    AddCombo(g, 0, QStringLiteral("Crystal frequency"), 1198, kCrystals, true);
    info(g, 0, 1314);
    AddRadios(sysBox, g, 1, QStringLiteral("Crystal"), {{1336, "Int"}, {1337, "Ext"}});
    AddEdit(g, 2, QStringLiteral("RF frequency A"), 1191, QStringLiteral("MHz"));
    info(g, 2, 1315);
    AddEdit(g, 3, QStringLiteral("RF frequency B"), 1192, QStringLiteral("MHz"));
    // Here 1250 stands for frequency A, while in the QX9327 view the same id stands for B. Code
    // copied between the two views must not carry the ids along.
    AddRadios(sysBox, g, 4, QStringLiteral("Active frequency"), {{1250, "A"}, {1335, "B"}});
    AddEdit(g, 5, QStringLiteral("Frequency separation"), 1193, QStringLiteral("kHz"));
    info(g, 5, 1316);
    AddEdit(g, 6, QStringLiteral("Data rate"), 1194, QStringLiteral("kBaud"));
    info(g, 6, 1317);
    AddCombo(g, 7, QStringLiteral("Data format"), 1199, kDataFormats);
    info(g, 7, 1318);
    AddEdit(g, 8, QStringLiteral("RF output power"), 1195, QStringLiteral("dBm"));
    info(g, 8, 1319);
    QComboBox* shape = AddCombo(g, 9, QStringLiteral("Modulation shaping"), 1200, kShapes);
    info(g, 9, 1320);
    AddCombo(g, 10, QStringLiteral("Lock"), 1201,
             {QStringLiteral("Continuous"), QStringLiteral("One-shot"), QStringLiteral("External PA control"),
              QStringLiteral("Disabled")});
    info(g, 10, 1321);
    // The index in this list becomes s_.mode. TX is 0 here, whereas the QX9327 list starts with RX
    // and has TX at 1.
    AddCombo(g, 11, QStringLiteral("Mode"), 1202,
             {QStringLiteral("TX"), QStringLiteral("PD"), QStringLiteral("XOSC Core Only"),
              QStringLiteral("XOSC Core & Bias"), QStringLiteral("XOSC Core, Bias & Synth")});
    info(g, 11, 1322);
    // The whole row for modulation shaping goes: combo, caption and Info button. DoDataExchange
    // still reads and fills the combo, so the stored shape passes through unchanged.
    for (QWidget* w :
         {static_cast<QWidget*>(shape), g->itemAtPosition(9, 0)->widget(), g->itemAtPosition(9, 3)->widget()})
        Hide(w);
    top->addWidget(sysBox);

    auto* partsBox = new QGroupBox(QStringLiteral("Component values"), this);
    auto* pg = new QGridLayout(partsBox);
    pg->addWidget(new QLabel(QStringLiteral("VCO inductor"), partsBox), 0, 0);
    AddStatic(pg, 1, QStringLiteral("L1"), 1308, QStringLiteral("nH"));
    info(pg, 1, 1323);
    pg->addWidget(new QLabel(QStringLiteral("Match"), partsBox), 2, 0);
    AddStatic(pg, 3, QStringLiteral("L2"), 1309, QStringLiteral("nH"));
    info(pg, 3, 1324);
    AddStatic(pg, 4, QStringLiteral("C1"), 1072, QStringLiteral("pF"));
    AddStatic(pg, 5, QStringLiteral("C2"), 1071, QStringLiteral("pF"));
    top->addWidget(partsBox);

    auto* boardBox = new QGroupBox(QStringLiteral("Evaluation Board Control"), this);
    auto* bl = new QHBoxLayout(boardBox);
    QPushButton* cal = AddButton(boardBox, 1338, QStringLiteral("&Calibrate"));
    QPushButton* reset = AddButton(boardBox, 1216, QStringLiteral("&Reset"));
    QPushButton* read = AddButton(boardBox, 1179, QStringLiteral("R&ead"));
    read->setEnabled(false);
    for (QPushButton* b : {cal, reset, read})
        bl->addWidget(b);
    bl->addStretch();
    top->addWidget(boardBox);
    top->addStretch();

    // This runs after the groups are filled, because InfoButton finds the buttons by id.
    for (const Info& i : kQX9372Info)
        InfoButton(i.id, QString::fromLatin1(i.text));
    connect(cal, &QPushButton::clicked, this, &CConfigView_QX9372::OnCalibrate);
    connect(reset, &QPushButton::clicked, this, &CConfigView_QX9372::OnChipReset);
    // activated is emitted when the user picks an entry, not when code sets the index. Filling the
    // form with UpdateData(false) therefore starts no new calculation.
    for (int id : {1199, 1200, 1201, 1202})
        connect(Ctrl<QComboBox>(this, id), &QComboBox::activated, this, [this] { Recalculate(); });
    // The crystal field is two widgets: the list part named "1198list" and the line edit under the
    // plain id. Both need a connection, one for a picked frequency and one for a typed one.
    connect(findChild<QComboBox*>(QStringLiteral("1198list")), &QComboBox::activated, this, [this] { Recalculate(); });
    connect(Ctrl<QLineEdit>(this, 1198), &QLineEdit::editingFinished, this, [this] { Recalculate(); });
    // clicked, like activated, stays silent when code changes the selection. The plain edits for
    // RF frequency, separation, rate and power have no connection, so their new values wait for
    // the next Recalculate.
    for (int id : {1336, 1337, 1250, 1335})
        connect(Ctrl<QAbstractButton>(this, id), &QAbstractButton::clicked, this, [this] { Recalculate(); });
}

// Works in both directions: it reads the controls into s_ when m_bSaveAndValidate is true and
// fills them from s_ otherwise. The values land straight in s_; the configuration is written later
// by StoreSettings.
void CConfigView_QX9372::DoDataExchange(CDataExchange& dx)
{
    double kind = kGeneralRanges;
    DDX_CBIndex(&dx, 1199, s_.dataFormat);
    DDX_OutputPower(&dx, 1195, s_.outputPowerDbm);
    // The power limit is tested when the form is read. On the way to the controls, a stored value
    // outside -20 to 12 is shown without this check.
    if (dx.m_bSaveAndValidate)
        DDV_MinMaxDouble(&dx, s_.outputPowerDbm, -20, 12);
    DDX_CBIndex(&dx, 1200, s_.modulationShape);
    DDX_CBIndex(&dx, 1201, s_.lock);
    DDX_CBIndex(&dx, 1202, s_.mode);
    // A radio group is named by the id of its first button, so this call covers 1336 and 1337, and
    // the next one covers 1250 and 1335.
    DDX_Radio(&dx, 1336, s_.xtalExternal);
    DDX_Radio(&dx, 1250, s_.rfSelect);
    DDX_CrystalFrequency(&dx, 1198, s_.crystalMHz);
    DDV_CrystalFrequency(&dx, s_.crystalMHz, kind);
    DDX_RFFrequency(&dx, 1191, s_.rfAMHz);
    DDV_RFFrequency(&dx, s_.rfAMHz, kind);
    DDX_RFFrequency(&dx, 1192, s_.rfBMHz);
    DDV_RFFrequency(&dx, s_.rfBMHz, kind);
    DDX_FrequencySeparation(&dx, 1193, s_.sepKHz);
    DDV_FrequencySeparation(&dx, s_.sepKHz, kind);
    DDX_DataRate(&dx, 1194, s_.rateKBaud);
    DDV_DataRate(&dx, s_.rateKBaud, kind);
}

void CConfigView_QX9372::OnUpdate(CVantrelView*)
{
    // Values in the form that were not stored are replaced here by those of the configuration.
    s_ = QX9372Settings(*GetDocument()->m_pConfig);
    UpdateData(false);
}

void CConfigView_QX9372::StoreSettings()
{
    StoreQX9372Settings(s_, *GetDocument()->m_pConfig);
}

ThreeWireOutcome CConfigView_QX9372::Calculate(CRegister& image)
{
    // The calculation starts from the present registers, so bytes it does not set go back into the
    // image as they were.
    QX9372Regs regs = ImageB(image);
    ThreeWireOutcome out = CalcQX9372(s_, regs, currentConsumptionMa);
    for (std::size_t i = 0; i < regs.size(); ++i)
        image.SetRegB(static_cast<int>(i), regs[i]);
    return out;
}

std::vector<int> CConfigView_QX9372::StaticIds() const
{
    return {std::begin(kQX9372Statics), std::end(kQX9372Statics)};
}

void CConfigView_QX9372::OnUpdateDevice()
{
    // Typed values that have not been calculated yet must be in the image before it is sent, as
    // the plain edits start no calculation themselves.
    Recalculate();
    const CRegister& image = *GetDocument()->m_pRegister;
    WriteInOrder(kQX9372WriteOrder, [&image](int i) { return image.GetRegB(i); });
}

void CConfigView_QX9372::OnCalibrate()
{
    // Sends image byte 14, which is also the register number 0x0E that Calibrate uses.
    Calibrate(GetDocument()->m_pRegister->GetRegB(14));
}

void CConfigView_QX9372::OnChipReset()
{
    ChipReset(GetDocument()->m_pRegister->GetRegB(0));
}

void CConfigView_QX9372::OnPrintSettings()
{
    const CConfig& c = *GetDocument()->m_pConfig;
    // The summary comes from the stored configuration and the parts from the last calculation, so
    // values typed since then are not in the printout. The 1 puts L1 under the VCO heading and
    // leaves L2, C1 and C2 for the match.
    PrintTextToFile(this, QStringLiteral("Print settings to file"),
                    Summary([&c](CStdioFile& f) { c.WriteSummaryQX9372(f); }) + ComponentLines(parts_, 1));
}

void CConfigView_QX9372::OnPrintRegisters()
{
    PrintTextToFile(this, QStringLiteral("Print registers to file"),
                    QX9372RegisterText(s_, ImageB(*GetDocument()->m_pRegister)));
}

// --- QX9327 -----------------------------------------------------------------------------------

namespace {

// In the order L101, L32, L41, C31, C41, C42. The label of C42 has id 1323, which is why that
// number stands last and the list is not sorted.
const int kQX9327Statics[] = {1320, 1321, 1322, 1324, 1325, 1323};

const Info kQX9327Info[] = {
    {1179, "QX9327: Crystal frequency\nThe crystal frequency in MHz: 3 to 4, 6 to 8 or 9 to 16 MHz. Use a crystal "
           "above 12 MHz for data rates above 19.2 kBaud."},
    {1180, "QX9327: Crystal accuracy\nThe crystal accuracy in ppm, 0 to 500 ppm. Together with the RF frequency it "
           "sets the frequency uncertainty the IF stage must take."},
    {1181, "QX9327: RF frequencies\nThe two RF frequencies A and B in MHz, 300 to 1000 MHz, each a receive or a "
           "transmit frequency. The active frequency is chosen with A or B and must suit the mode."},
    {1186, "QX9327: RX mode\nOptimal freq moves the receive frequency to one the synthesizer makes exactly. Low LO "
           "puts the local oscillator below the RF frequency; with the high-side LO the RX data is inverted. Low "
           "Current saves current at 1-2 dB less sensitivity."},
    {1182, "QX9327: Frequency separation\nThe FSK frequency separation in kHz, 0 to 65 kHz."},
    {1183, "QX9327: Data rate\nThe data rate in kBaud, 0.6 to 76.8 kBaud. With NRZ and Manchester the rate is set "
           "to the nearest rate the modem makes with the crystal."},
    {1184, "QX9327: Data format\nNRZ, Manchester or UART. With UART the data rate is used as entered."},
    {1185, "QX9327: RF output power\nThe output power in dBm, -20 to 10 dBm: up to 10 dBm below 500 MHz and up to "
           "5 dBm above."},
    {1187, "QX9327: Modulation shaping\nShaping of the FSK modulation."},
    {1188, "QX9327: Lock indicator\nThe lock indicator output: continuous, one-shot, external PA or LNA control, or "
           "disabled."},
    {1189, "QX9327: IF/RSSI\nRSSI output enabled, an external 10.7 MHz IF, or both disabled."},
    {1190, "QX9327: Operator mode\nReceive, transmit, power down, or the crystal oscillator core, bias and "
           "synthesizer on in steps."},
    {1212, "QX9327: VCO inductor\nThe VCO inductor L101 for the active RF frequency."},
    {1213, "QX9327: Input/output match\nThe match L32, L41, C31, C41 and C42 for the active RF frequency."},
    {1214, "Build in test\nTBD"},
};

} // namespace

CConfigViewQX9327::CConfigViewQX9327(CVantrelDoc* doc, QWidget* parent)
    : CThreeWireView(doc, kQX9327, ViewKind::Normal, parent)
{
    QVBoxLayout* top = FormLayout(this);
    auto* sysBox = new QGroupBox(QStringLiteral("System parameters"), this);
    auto* g = new QGridLayout(sysBox);
    auto info = [](QGridLayout* grid, int row, int id) {
        grid->addWidget(AddButton(grid->parentWidget(), id, QStringLiteral("Info")), row, 3);
    };
    AddCombo(g, 0, QStringLiteral("Crystal frequency"), 1332, kCrystals, true);
    info(g, 0, 1179);
    AddRadios(sysBox, g, 1, QStringLiteral("Crystal"), {{1267, "Int"}, {1268, "Ext"}});
    AddEdit(g, 2, QStringLiteral("Crystal accuracy"), 1192, QStringLiteral("ppm"));
    info(g, 2, 1180);
    AddEdit(g, 3, QStringLiteral("RF frequency A"), 1193, QStringLiteral("MHz"));
    info(g, 3, 1181);
    AddRadios(sysBox, g, 4, QStringLiteral("A"), {{1269, "Rx"}, {1270, "Tx"}});
    AddEdit(g, 5, QStringLiteral("RF frequency B"), 1194, QStringLiteral("MHz"));
    AddRadios(sysBox, g, 6, QStringLiteral("B"), {{1271, "Rx"}, {1272, "Tx"}});
    // The first button of the pair is index 0, so s_.rfSelect is 0 for A and 1 for B.
    AddRadios(sysBox, g, 7, QStringLiteral("Active frequency"), {{1249, "A"}, {1250, "B"}});
    AddRadios(sysBox, g, 8, QStringLiteral("RX mode"), {{1273, "Fast"}, {1274, "Accurate"}});
    info(g, 8, 1186);
    auto* checks = new QHBoxLayout;
    for (auto [id, text] :
         {std::pair{1206, "Optimal freq"}, std::pair{1204, "Low LO"}, std::pair{1205, "Low Current"}}) {
        // The object name is the id in decimal, which lets Ctrl find the boxes later for the
        // exchange and the connections.
        auto* box = new QCheckBox(QString::fromLatin1(text), sysBox);
        box->setObjectName(QString::number(id));
        checks->addWidget(box);
    }
    g->addLayout(checks, 9, 1, 1, 2);
    AddEdit(g, 10, QStringLiteral("Frequency separation"), 1195, QStringLiteral("kHz"));
    info(g, 10, 1182);
    AddEdit(g, 11, QStringLiteral("Data rate"), 1010, QStringLiteral("kBaud"));
    info(g, 11, 1183);
    AddCombo(g, 12, QStringLiteral("Data format"), 1198, kDataFormats);
    info(g, 12, 1184);
    AddEdit(g, 13, QStringLiteral("RF output power"), 1197, QStringLiteral("dBm"));
    info(g, 13, 1185);
    AddCombo(g, 14, QStringLiteral("Modulation shaping"), 1200, kShapes);
    info(g, 14, 1187);
    AddCombo(g, 15, QStringLiteral("Lock indicator"), 1201,
             {QStringLiteral("Continuous"), QStringLiteral("One-shot"), QStringLiteral("External PA control"),
              QStringLiteral("External LNA control"), QStringLiteral("Disabled")});
    info(g, 15, 1188);
    AddCombo(g, 16, QStringLiteral("IF/RSSI"), 1202,
             {QStringLiteral("RSSI Enabled"), QStringLiteral("External 10.7MHz IF"), QStringLiteral("Disabled")});
    info(g, 16, 1189);
    AddCombo(g, 17, QStringLiteral("Mode"), 1020,
             {QStringLiteral("RX"), QStringLiteral("TX"), QStringLiteral("PD"), QStringLiteral("XOSC Core Only"),
              QStringLiteral("XOSC Core & Bias"), QStringLiteral("XOSC Core, Bias & Synth")});
    info(g, 17, 1190);
    // Controls the form keeps out of sight.
    AddCombo(g, 18, QStringLiteral("Receiver mode"), 1023,
             {QStringLiteral("Optimum sensitivity"), QStringLiteral("Optimum linearity")});
    AddEdit(g, 19, QString(), 1191);
    AddCombo(g, 20, QString(), 1203,
             {QStringLiteral("315.0"), QStringLiteral("433.3"), QStringLiteral("433.6"), QStringLiteral("433.9"),
              QStringLiteral("434.2"), QStringLiteral("434.5"), QStringLiteral("868.3"), QStringLiteral("868.95"),
              QStringLiteral("869.525"), QStringLiteral("869.85"), QStringLiteral("915.0")});
    // Captions and Info buttons are hidden along with the controls. Some cells are empty and give
    // a null item, so both the item and its widget are tested before Hide.
    for (int row : {14, 18, 19, 20})
        for (int col = 0; col < 4; ++col)
            if (QLayoutItem* item = g->itemAtPosition(row, col); item && item->widget())
                Hide(item->widget());
    top->addWidget(sysBox);

    auto* partsBox = new QGroupBox(QStringLiteral("Component values"), this);
    auto* pg = new QGridLayout(partsBox);
    pg->addWidget(new QLabel(QStringLiteral("VCO:"), partsBox), 0, 0);
    AddStatic(pg, 1, QStringLiteral("L101"), 1320, QStringLiteral("nH"));
    info(pg, 1, 1212);
    pg->addWidget(new QLabel(QStringLiteral("Match:"), partsBox), 2, 0);
    AddStatic(pg, 3, QStringLiteral("L32"), 1321, QStringLiteral("nH"));
    info(pg, 3, 1213);
    AddStatic(pg, 4, QStringLiteral("L41"), 1322, QStringLiteral("nH"));
    AddStatic(pg, 5, QStringLiteral("C31"), 1324, QStringLiteral("pF"));
    AddStatic(pg, 6, QStringLiteral("C41"), 1325, QStringLiteral("pF"));
    AddStatic(pg, 7, QStringLiteral("C42"), 1323, QStringLiteral("pF"));
    // The PLL loop filter of the board is fixed: its statics stay hidden.
    AddStatic(pg, 8, QStringLiteral("R121"), 1150, QString());
    AddStatic(pg, 9, QStringLiteral("C121"), 1147, QString());
    AddStatic(pg, 10, QStringLiteral("C122"), 1148, QString());
    info(pg, 10, 1214);
    // These three labels are not in kQX9327Statics, so ShowComponents leaves them alone. The Info
    // button in row 10 is hidden with them.
    for (int row : {8, 9, 10})
        for (int col = 0; col < 4; ++col)
            if (QLayoutItem* item = pg->itemAtPosition(row, col); item && item->widget())
                Hide(item->widget());
    top->addWidget(partsBox);

    auto* boardBox = new QGroupBox(QStringLiteral("Evaluation Board Control"), this);
    auto* bl = new QHBoxLayout(boardBox);
    QPushButton* cal = AddButton(boardBox, 1215, QStringLiteral("&Calibrate"));
    QPushButton* reset = AddButton(boardBox, 1216, QStringLiteral("&Reset"));
    QPushButton* read = AddButton(boardBox, 1217, QStringLiteral("Read"));
    read->setEnabled(false);
    for (QPushButton* b : {cal, reset, read})
        bl->addWidget(b);
    bl->addStretch();
    top->addWidget(boardBox);
    top->addStretch();

    for (const Info& i : kQX9327Info)
        InfoButton(i.id, QString::fromLatin1(i.text));
    connect(cal, &QPushButton::clicked, this, &CConfigViewQX9327::OnCalibrate);
    connect(reset, &QPushButton::clicked, this, &CConfigViewQX9327::OnChipReset);
    for (int id : {1020, 1198, 1200, 1201, 1202})
        connect(Ctrl<QComboBox>(this, id), &QComboBox::activated, this, [this] { Recalculate(); });
    connect(findChild<QComboBox*>(QStringLiteral("1332list")), &QComboBox::activated, this, [this] { Recalculate(); });
    connect(Ctrl<QLineEdit>(this, 1332), &QLineEdit::editingFinished, this, [this] { Recalculate(); });
    // Crystal accuracy is the one plain edit that recalculates when it is left; the frequency,
    // separation, rate and power edits wait for the next Recalculate.
    connect(Ctrl<QLineEdit>(this, 1192), &QLineEdit::editingFinished, this, [this] { Recalculate(); });
    for (int id : {1249, 1250, 1267, 1268, 1269, 1270, 1271, 1272, 1273, 1274})
        connect(Ctrl<QAbstractButton>(this, id), &QAbstractButton::clicked, this, [this] { Recalculate(); });
    connect(Ctrl<QCheckBox>(this, 1206), &QCheckBox::clicked, this, &CConfigViewQX9327::OnOptimalFrequency);
    connect(Ctrl<QCheckBox>(this, 1204), &QCheckBox::clicked, this, &CConfigViewQX9327::OnLowLo);
    connect(Ctrl<QCheckBox>(this, 1205), &QCheckBox::clicked, this, &CConfigViewQX9327::OnLowCurrent);
    connect(Ctrl<QLineEdit>(this, 1191), &QLineEdit::textEdited, this, [this] { GetDocument()->SetCalculated(false); });
}

void CConfigViewQX9327::DoDataExchange(CDataExchange& dx)
{
    double kind = kGeneralRanges;
    // The receiver mode is held in the configuration and not in s_, so it travels through a local
    // variable and is stored at the end when the form is being read.
    int receiverMode = GetDocument()->m_pConfig->qx9327ReceiverMode;
    DDX_CBIndex(&dx, 1198, s_.dataFormat);
    DDX_OutputPower(&dx, 1197, s_.outputPowerDbm);
    // Same check as for the QX9372, but this chip's upper limit is 10 dBm instead of 12.
    if (dx.m_bSaveAndValidate)
        DDV_MinMaxDouble(&dx, s_.outputPowerDbm, -20, 10);
    DDX_CBIndex(&dx, 1023, receiverMode);
    DDX_CBIndex(&dx, 1200, s_.modulationShape);
    DDX_CBIndex(&dx, 1201, s_.lock);
    DDX_CBIndex(&dx, 1202, s_.ifRssi);
    DDX_CBIndex(&dx, 1020, s_.mode);
    DDX_Radio(&dx, 1267, s_.xtalExternal);
    DDX_Radio(&dx, 1249, s_.rfSelect);
    DDX_Radio(&dx, 1269, s_.aTx);
    DDX_Radio(&dx, 1271, s_.bTx);
    DDX_Radio(&dx, 1273, s_.accurate);
    DDX_Check(&dx, 1206, s_.optimal);
    DDX_Check(&dx, 1204, s_.lowLo);
    DDX_Check(&dx, 1205, s_.lowCurrent);
    DDX_CrystalFrequency(&dx, 1332, s_.crystalMHz);
    DDV_CrystalFrequency(&dx, s_.crystalMHz, kind);
    DDX_CrystalAccuracy(&dx, 1192, s_.ppm);
    DDV_CrystalAccuracy(&dx, s_.ppm);
    DDX_RFFrequency(&dx, 1193, s_.rfAMHz);
    DDV_RFFrequency(&dx, s_.rfAMHz, kind);
    DDX_RFFrequency(&dx, 1194, s_.rfBMHz);
    DDV_RFFrequency(&dx, s_.rfBMHz, kind);
    DDX_FrequencySeparation(&dx, 1195, s_.sepKHz);
    DDV_FrequencySeparation(&dx, s_.sepKHz, kind);
    DDX_DataRate(&dx, 1010, s_.rateKBaud);
    DDV_DataRate(&dx, s_.rateKBaud, kind);
    if (dx.m_bSaveAndValidate)
        GetDocument()->m_pConfig->qx9327ReceiverMode = receiverMode;
}

void CConfigViewQX9327::OnUpdate(CVantrelView*)
{
    s_ = QX9327Settings(*GetDocument()->m_pConfig);
    // With the optimal frequency chosen, B follows A. If A is 868.3 and B was stored as 869.85,
    // the form shows 868.3 in both fields. This changes s_ alone; the configuration follows with
    // the next StoreSettings.
    if (s_.optimal)
        s_.rfBMHz = s_.rfAMHz;
    UpdateData(false);
}

void CConfigViewQX9327::StoreSettings()
{
    StoreQX9327Settings(s_, *GetDocument()->m_pConfig);
}

ThreeWireOutcome CConfigViewQX9327::Calculate(CRegister& image)
{
    QX9327Regs regs = ImageA(image);
    ThreeWireOutcome out = CalcQX9327(s_, regs, currentConsumptionMa);
    for (std::size_t i = 0; i < regs.size(); ++i)
        image.SetRegA(static_cast<int>(i), regs[i]);
    // Both dividers are kept because the register printout needs them and they are not read back
    // from the image.
    referenceDivider = out.referenceDivider;
    txReferenceDivider = out.txReferenceDivider;
    return out;
}

std::vector<int> CConfigViewQX9327::StaticIds() const
{
    return {std::begin(kQX9327Statics), std::end(kQX9327Statics)};
}

void CConfigViewQX9327::OnInitialUpdate()
{
    CThreeWireView::OnInitialUpdate();
    // This must follow the base call, which loads the settings; before that, s_.optimal does not
    // yet hold the document's choice.
    EnableRfB();
}

void CConfigViewQX9327::EnableRfB()
{
    // B cannot be edited while it follows A. The state comes from s_ and not from the check box,
    // so s_ has to be up to date before the call.
    Ctrl<QLineEdit>(this, 1194)->setEnabled(!s_.optimal);
}

void CConfigViewQX9327::OnOptimalFrequency()
{
    // The first pass brings the new tick into s_, which EnableRfB then uses. The second pass reads
    // the frequencies that the first one put into the controls, so they are stored and calculated
    // from as well.
    Recalculate();
    EnableRfB();
    Recalculate();
}

void CConfigViewQX9327::OnLowLo()
{
    // Two passes for the same reason as in OnOptimalFrequency: the second takes the values shown
    // by the first as its input.
    Recalculate();
    Recalculate();
}

void CConfigViewQX9327::OnLowCurrent()
{
    UpdateData(true);
    Recalculate();
}

void CConfigViewQX9327::OnResetSettings()
{
    CThreeWireView::OnResetSettings();
    // A reset can change the optimal setting, so the state of the B field is set again.
    EnableRfB();
}

void CConfigViewQX9327::OnUpdateDevice()
{
    Recalculate();
    // Modes 0 and 1 are RX and TX in the mode list. If RX is chosen while the active frequency is
    // marked Tx, the user gets a message and no register is written. The next test covers the
    // opposite case, and modes 2 to 5 go straight on to the write.
    if (s_.mode == 0 && s_.ActiveIsTx()) {
        vnt::ui::MessageBox(this, QString::fromLatin1(kMsgRxNotActivated), CVantrelApp::Title());
        return;
    }
    if (s_.mode == 1 && !s_.ActiveIsTx()) {
        vnt::ui::MessageBox(this, QString::fromLatin1(kMsgTxNotActivated), CVantrelApp::Title());
        return;
    }
    const CRegister& image = *GetDocument()->m_pRegister;
    WriteInOrder(kQX9327WriteOrder, [&image](int i) { return image.GetRegA(i); });
}

void CConfigViewQX9327::OnCalibrate()
{
    // On this chip the calibration byte has image index 13, although Calibrate sends it with
    // register number 0x0E. Index and address must not be taken for each other.
    Calibrate(GetDocument()->m_pRegister->GetRegA(13));
}

void CConfigViewQX9327::OnChipReset()
{
    // Register 0 is read from the image as it stands, without a new calculation, so the reset
    // keeps the other bits of the last calculated value.
    ChipReset(GetDocument()->m_pRegister->GetRegA(0));
}

void CConfigViewQX9327::OnPrintSettings()
{
    const CConfig& c = *GetDocument()->m_pConfig;
    // Here the 1 separates L101 from the five match parts L32, L41, C31, C41 and C42.
    PrintTextToFile(this, QStringLiteral("Print settings to file"),
                    Summary([&c](CStdioFile& f) { c.WriteSummaryQX9327(f); }) + ComponentLines(parts_, 1));
}

void CConfigViewQX9327::OnPrintRegisters()
{
    // The dividers come from the last Calculate, as the registers do, so the listing stays
    // consistent as long as the image is changed through Calculate.
    PrintTextToFile(this, QStringLiteral("Print registers to file"),
                    QX9327RegisterText(s_, ImageA(*GetDocument()->m_pRegister), referenceDivider, txReferenceDivider));
}

} // namespace vnt::old
