/*
 * Builds the settings form of the QX847 and QX691 and carries its values around a loop: from the
 * document's configuration into members and controls, back through a checked exchange, and on as
 * input to the calculation. A successful calculation stores eight words in the register image and
 * the parameters in the configuration; the views are then refreshed and the document is marked as
 * calculated. Updating the device takes the same path and then writes the image to the chip in a
 * port job. Parameter edits that give notice clear the mark, and with it the save and print
 * commands are disabled.
 */
#include "oldstudio/views/wordchipview.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "oldstudio/app/vantrelapp.h"
#include "oldstudio/app/vantreldoc.h"
#include "oldstudio/bus/portjob.h"
#include "oldstudio/core/config.h"
#include "oldstudio/core/stdiofile.h"
#include "oldstudio/views/ddx.h"
#include "oldstudio/views/formparts.h"
#include "platform/userdialogs.h"

namespace vnt::old {

namespace {

// The id is that of the Info button the entry belongs to. The constructor finds the button by it
// and passes over an entry that has no button.
struct Info {
    int id;
    const char* topic;
    const char* body;
};

// Help of the info buttons; the title is the chip's name and the topic.
const Info kInfo[] = {
    {1092, "Crystal frequency", "The crystal oscillator frequency, 4.000 to 13.000 MHz."},
    {1093, "Crystal accuracy",
     "The crystal accuracy, 0 to 500 ppm. It sets the frequency uncertainty the IF stage "
     "must take."},
    {1094, "RF frequency", "The RF frequency: 300 to 500 MHz for the QX847, 800 to 1000 MHz for the QX691."},
    {1095, "IF Stage", "The IF stage: 60 kHz, 200 kHz, or 455 kHz with the internal or an external filter."},
    {1096, "Frequency separation", "The FSK frequency separation, 0 to 200 kHz."},
    {1097, "Data rate", "The data rate, 0.3 to 9.6 kbit/s."},
    {1098, "Power amplifier class",
     "The power amplifier's class of operation: A, AB, B or C. Each class has its "
     "own output power range."},
    {1099, "RF output power",
     "The output power into 50 Ohm in dBm. QX847: class A -5 to 0, AB -4 to 6, B 0 to 12, C 0 to 14 dBm. QX691: "
     "class A -20 to -12, AB -15 to -5, B -8 to 1, C -8 to 4 dBm."},
    {1100, "Mode", "The operating mode: RX, TX, power down with the oscillator on or off, or RX precharging."},
    {1101, "Receiver mode", "Optimum sensitivity or optimum linearity of the receiver."},
    {1102, "LOCK indicator", "The PLL lock output: continuous, one-shot or disabled."},
    {1105, "VCO current ", "The VCO current, from 000 (maximum) to 111 (minimum)."},
    {1103, "PLL loop filter", "The loop filter components for the comparison frequency and the data rate."},
    {1104, "Input/output match", "The match components for the RF frequency and the receiver mode."},
};

// The position of an item in this and the following lists is the index kept in the members, handed
// to the calculation and stored in the document. Reordering a list would therefore change what
// stored settings mean: IF stage 2 is "Internal 455".
const QStringList kIfStages{QStringLiteral("60"), QStringLiteral("200"), QStringLiteral("Internal 455"),
                            QStringLiteral("External 455")};
const QStringList kPaClasses{QStringLiteral("Class A"), QStringLiteral("Class AB"), QStringLiteral("Class B"),
                             QStringLiteral("Class C")};
const QStringList kModes{QStringLiteral("RX"), QStringLiteral("TX"), QStringLiteral("PD (osc. on)"),
                         QStringLiteral("PD (osc. off)"), QStringLiteral("RX precharging")};
const QStringList kReceiverModes{QStringLiteral("Optimum sensitivity"), QStringLiteral("Optimum linearity")};
const QStringList kLocks{QStringLiteral("Continuous"), QStringLiteral("One-shot"), QStringLiteral("Disabled")};
// Each index equals the binary code in its text, so index 5 is "101".
const QStringList kVco{QStringLiteral("000 (Maximum)"), QStringLiteral("001"),          QStringLiteral("010"),
                       QStringLiteral("011"),           QStringLiteral("100"),          QStringLiteral("101"),
                       QStringLiteral("110"),           QStringLiteral("111 (Minimum)")};

// One row of the component values: the label's control id, the component's name and its unit. The
// form and the printed settings both run through these tables, so the two show the same rows in
// the same order.
struct Static {
    int id;
    const char* name;
    const char* unit;
};
const Static kLoopFilter[] = {{1147, "C121", "nF"},    {1148, "C122", "pF"},    {1149, "C123", "pF"},
                              {1150, "R121", "k Ohm"}, {1151, "R122", "k Ohm"}, {1152, "R123", "k Ohm"}};
// The array order sets the row order, not the ids: C61 has id 1154 but stands last.
const Static kMatch[] = {{1153, "C51", "pF"}, {1155, "L51", "nH"}, {1156, "L61", "nH"}, {1154, "C61", "pF"}};

// Gives an empty string when the control does not exist or nothing is selected, which is index -1.
std::string ComboText(QWidget* form, int id)
{
    auto* c = Ctrl<QComboBox>(form, id);
    return c && c->currentIndex() >= 0 ? c->currentText().toStdString() : std::string();
}

} // namespace

CConfigView::CConfigView(CVantrelDoc* doc, int device, QWidget* parent)
    : CVantrelView(doc, device, ViewKind::Normal, parent)
{
    QVBoxLayout* top = FormLayout(this);
    auto* sysBox = new QGroupBox(QStringLiteral("System parameters"), this);
    auto* g = new QGridLayout(sysBox);
    // The button becomes a child of the group box that carries the grid, and sits in column 3 of
    // the given row.
    auto info = [](QGridLayout* grid, int row, int id) {
        grid->addWidget(AddButton(grid->parentWidget(), id, QStringLiteral("Info")), row, 3);
    };
    struct Row {
        int id;
        const char* label;
        const char* unit;
        int info;
        const char* tip;
    };
    const Row edits[] = {
        {1000, "X-tal frequency", "MHz", 1092, "Enter crystal oscillator frequency"},
        {1002, "X-tal accuracy", "ppm", 1093, "Enter crystal accuracy"},
        {1004, "RF frequency", "MHz", 1094, "Enter radio operation frequency"},
        {1008, "Frequency separation", "kHz", 1096, "Enter FSK frequency separation"},
        {1010, "Data rate", "kbit/s", 1097, "Enter data rate in kbit per second"},
        {1018, "RF output power", "dBm", 1099, "RF output power to be delivered into 50 Ohm in dBm"},
    };
    const struct {
        int id;
        const char* label;
        const QStringList* items;
        int info;
        const char* tip;
    } combos[] = {
        {1006, "IF stage", &kIfStages, 1095, "Select IF stage"},
        {1016, "Power amplifier class", &kPaClasses, 1098, "Select power amplifier operation class"},
        {1020, "Mode", &kModes, 1100, "Select transceiver operation mode"},
        {1023, "Receiver mode", &kReceiverModes, 1101, "Select receiver mode"},
        {1022, "LOCK indicator", &kLocks, 1102, "Select PLL lock indicator mode"},
        {1024, "VCO current", &kVco, 1105, "Select VCO gain"},
    };
    // One counter runs through both loops: the edits take rows 0 to 5 and the combos go on with
    // rows 6 to 11.
    int row = 0;
    for (const Row& e : edits) {
        QLineEdit* edit = AddEdit(g, row, QString::fromLatin1(e.label), e.id, QString::fromLatin1(e.unit));
        edit->setToolTip(QString::fromLatin1(e.tip));
        info(g, row++, e.info);
        // textEdited, like activated for the combos below, reports only what the user does.
        // Filling the form from the document therefore does not clear the calculated mark.
        connect(edit, &QLineEdit::textEdited, this, &CConfigView::OnParameterChanged);
    }
    for (const auto& c : combos) {
        QComboBox* combo = AddCombo(g, row, QString::fromLatin1(c.label), c.id, *c.items);
        combo->setToolTip(QString::fromLatin1(c.tip));
        info(g, row++, c.info);
        // The VCO current has no change notification.
        if (c.id != 1024)
            connect(combo, &QComboBox::activated, this, &CConfigView::OnParameterChanged);
    }
    top->addWidget(sysBox);

    auto* parts = new QGroupBox(QStringLiteral("Component values"), this);
    auto* pl = new QHBoxLayout(parts);
    auto* loopBox = new QGroupBox(QStringLiteral("PLL loop filter"), parts);
    auto* lg = new QGridLayout(loopBox);
    row = 0;
    for (const Static& s : kLoopFilter)
        AddStatic(lg, row++, QString::fromLatin1(s.name), s.id, QString::fromLatin1(s.unit));
    // One button serves the whole box, so it stands in the first row only.
    info(lg, 0, 1103);
    auto* matchBox = new QGroupBox(QStringLiteral("Input/output match"), parts);
    auto* mg = new QGridLayout(matchBox);
    row = 0;
    for (const Static& s : kMatch)
        AddStatic(mg, row++, QString::fromLatin1(s.name), s.id, QString::fromLatin1(s.unit));
    info(mg, 0, 1104);
    pl->addWidget(loopBox);
    pl->addWidget(matchBox);
    top->addWidget(parts);
    top->addStretch();

    // Has to come after all the buttons are made, as they are looked up by id. The chip's name is
    // chosen at the click, because SetDevice can switch the view to the other chip after
    // construction.
    for (const Info& i : kInfo)
        if (auto* b = Ctrl<QPushButton>(this, i.id))
            connect(b, &QPushButton::clicked, this, [this, i] {
                ShowInfo(this, QStringLiteral("%1: %2\n%3")
                                   .arg(IsQX691() ? QStringLiteral("QX691") : QStringLiteral("QX847"),
                                        QString::fromLatin1(i.topic), QString::fromLatin1(i.body)));
            });
}

// Runs in both directions. When reading, a refused value leaves by an exception that UpdateData
// catches: members handled before it already have their new values, those after it keep the old
// ones. Each check directly follows the transfer of its value, so that the control UpdateData
// sends the focus to is the one refused.
void CConfigView::DoDataExchange(CDataExchange& dx)
{
    // The view's own chip selects the ranges, not the document's code.
    double code = IsQX691() ? 9.0 : 4.0;
    DDX_CBIndex(&dx, 1006, ifStage_);
    DDX_CBIndex(&dx, 1016, paClass_);
    DDX_CBIndex(&dx, 1020, mode_);
    DDX_CBIndex(&dx, 1022, lock_);
    DDX_CBIndex(&dx, 1023, receiverMode_);
    DDX_CBIndex(&dx, 1024, vco_);
    DDX_CrystalFrequency(&dx, 1000, crystalMHz_);
    DDV_CrystalFrequency(&dx, crystalMHz_, code);
    DDX_DataRate(&dx, 1010, rateKbps_);
    DDV_DataRate(&dx, rateKbps_, code);
    DDX_RFFrequency(&dx, 1004, rfMHz_);
    DDV_RFFrequency(&dx, rfMHz_, code);
    DDX_CrystalAccuracy(&dx, 1002, accuracyPpm_);
    DDV_CrystalAccuracy(&dx, accuracyPpm_);
    DDX_FrequencySeparation(&dx, 1008, sepKHz_);
    DDV_FrequencySeparation(&dx, sepKHz_, code);
    DDX_OutputPower(&dx, 1018, powerDbm_);
}

// The document keeps Hz, bit/s and a plain fraction, the form MHz, kHz, kbit/s and ppm: an
// accuracy of 0.00002 is shown as 20. The sender is ignored, so the view also refreshes after its
// own changes, and text typed but not yet read is overwritten.
void CConfigView::OnUpdate(CVantrelView*)
{
    const CConfig& c = *GetDocument()->m_pConfig;
    crystalMHz_ = c.wordXtalHz * 1e-6;
    accuracyPpm_ = c.wordXtalAccuracy * 1e6;
    rfMHz_ = c.wordRfHz * 1e-6;
    sepKHz_ = c.wordFreqSepHz * 0.001;
    rateKbps_ = c.wordDataRateBps * 0.001;
    powerDbm_ = c.wordOutputPowerDbm;
    ifStage_ = c.wordIfStage;
    paClass_ = c.wordPaClass;
    mode_ = c.wordMode;
    receiverMode_ = c.wordReceiverMode;
    lock_ = c.wordLockIndicator;
    vco_ = c.wordVcoCurrent;
    UpdateData(false);
}

void CConfigView::OnInitialUpdate()
{
    // The base calls OnUpdate, which fills members and controls from the document; the first
    // calculation needs them filled.
    CVantrelView::OnInitialUpdate();
    FirstCalculation(this);
}

// Undoes the unit conversion of OnUpdate: 868 MHz becomes 868000000 Hz and 1.2 kbit/s becomes 1200
// bit/s. It reads the members, not the controls, so an edit counts only after UpdateData(true) has
// succeeded.
WordChipInput CConfigView::Input() const
{
    WordChipInput in;
    in.qx691 = IsQX691();
    in.crystalHz = crystalMHz_ * 1e6;
    in.accuracy = accuracyPpm_ * 1e-6;
    in.rfHz = rfMHz_ * 1e6;
    in.separationHz = sepKHz_ * 1000;
    in.rateBps = rateKbps_ * 1000;
    in.ifStage = ifStage_;
    in.paClass = paClass_;
    in.outputDbm = powerDbm_;
    in.mode = mode_;
    in.receiverMode = receiverMode_;
    in.lock = lock_;
    in.vcoCurrent = vco_;
    return in;
}

void CConfigView::ShowStatics(const WordChipResult& r)
{
    // Pairs each label with its text by id. The ids run C51, C61, L51, L61 here, unlike the row
    // order of kMatch.
    const std::pair<int, const std::string*> texts[] = {
        {1147, &r.c121}, {1148, &r.c122}, {1149, &r.c123}, {1150, &r.r121}, {1151, &r.r122},
        {1152, &r.r123}, {1153, &r.c51},  {1154, &r.c61},  {1155, &r.l51},  {1156, &r.l61}};
    for (const auto& [id, text] : texts)
        if (auto* l = Ctrl<QLabel>(this, id))
            l->setText(QString::fromStdString(*text));
}

// On false the document, the register image and the labels stay as they were, though the members
// may already hold newly read values. Callers refresh the views and set the calculated mark
// themselves, and only after true.
bool CConfigView::Calculate()
{
    if (!UpdateData(true))
        return false;
    const WordChipInput in = Input();
    const WordChipResult r = CalcWordChip(in);
    // The messages come before the test of the result, so those that accompany a successful
    // calculation are shown too.
    for (const std::string& m : r.messages)
        vnt::ui::MessageBox(this, QString::fromStdString(m), CVantrelApp::Title());
    if (!r.ok)
        return false;
    ShowStatics(r);
    currentConsumptionMa = r.currentMa;
    CVantrelDoc* doc = GetDocument();
    // This fills the image only; the chip gets the words in OnUpdateDevice.
    for (int i = 0; i < 8; ++i)
        doc->m_pRegister->SetWord(i, r.reg.words[static_cast<std::size_t>(i)]);
    CConfig& c = *doc->m_pConfig;
    // Stored in the units of the calculation input, which are the ones OnUpdate converts from.
    c.wordXtalHz = in.crystalHz;
    c.wordXtalAccuracy = in.accuracy;
    c.wordRfHz = in.rfHz;
    c.wordFreqSepHz = in.separationHz;
    c.wordDataRateBps = in.rateBps;
    c.wordOutputPowerDbm = in.outputDbm;
    c.wordIfStage = ifStage_;
    c.wordPaClass = paClass_;
    c.wordMode = mode_;
    c.wordReceiverMode = receiverMode_;
    c.wordLockIndicator = lock_;
    c.wordVcoCurrent = vco_;
    // The selected texts are stored beside the indices, so both must be set from the same state of
    // the combos.
    c.wordIfStageText = ComboText(this, 1006);
    c.wordPaClassText = ComboText(this, 1016);
    c.wordModeText = ComboText(this, 1020);
    c.wordReceiverModeText = ComboText(this, 1023);
    c.wordLockText = ComboText(this, 1022);
    c.wordVcoText = ComboText(this, 1024);
    return true;
}

// A refused value or failed calculation ends here without touching the calculated mark. The mark
// is set last, after the views have taken over the new values.
void CConfigView::Recalculate()
{
    if (!Calculate())
        return;
    GetDocument()->UpdateAllViews(nullptr);
    GetDocument()->SetCalculated(true);
}

// The modified flag is set here and not in Recalculate, because the device selection also runs
// Recalculate, without the user having asked for a change.
void CConfigView::OnRecalculate()
{
    Recalculate();
    GetDocument()->SetModifiedFlag(true);
}

void CConfigView::OnUpdateDevice()
{
    // Settings that do not pass stop here, before any port job is started.
    if (!Calculate())
        return;
    CVantrelDoc* doc = GetDocument();
    doc->SetModifiedFlag(true);
    doc->UpdateAllViews(nullptr);
    doc->SetCalculated(true);
    // Eight word frames take about a third of a second: they run as a job off the window.
    CRegister* image = doc->m_pRegister.get();
    // The job gets a plain pointer while the document keeps ownership, so the image must exist
    // until the job has finished.
    RunPortJob(window(), [image] { image->WriteToChip(0); });
}

// Nothing is recalculated here: the image and the configuration keep the values of the last
// successful calculation until the next one.
void CConfigView::OnParameterChanged()
{
    GetDocument()->SetCalculated(false);
}

void CConfigView::OnResetSettings()
{
    ResetSettings(this);
}

// Joins two sources: the summary comes from the stored configuration, the component values from
// the labels that the last successful calculation filled.
void CConfigView::OnPrintSettings()
{
    CStdioFile summary({});
    GetDocument()->m_pConfig->WriteSummaryWordChips(summary);
    std::string text = summary.Text();
    // The lines added below end in a bare newline, so the summary's carriage returns are removed
    // to give one kind of line end throughout.
    std::erase(text, '\r');
    auto lines = [this, &text](const Static* first, const Static* last) {
        for (const Static* s = first; s != last; ++s) {
            if (s->id == 1154 && IsQX691())
                continue; // the QX691 has no C61
            // The constructor makes a label for each entry of both tables, and the lookup relies
            // on that. A label showing 10 for C121 gives the line "C121 = 10 nF".
            const QString value = Ctrl<QLabel>(this, s->id)->text();
            text += std::string(s->name) + " = " + value.toStdString() + " " + s->unit + "\n";
        }
    };
    text += "\nComponent values, PLL loop filter:\n";
    lines(std::begin(kLoopFilter), std::end(kLoopFilter));
    text += "\nComponent values, Input/output match:\n";
    lines(std::begin(kMatch), std::end(kMatch));
    PrintTextToFile(this, QStringLiteral("Print settings to file"), text);
}

// The text is worked out anew from the members, not read from the register image. Messages from
// that calculation appear before the text is handed on for printing.
void CConfigView::OnPrintRegisters()
{
    std::vector<std::string> messages;
    const std::string text = WordChipRegisterText(Input(), messages);
    for (const std::string& m : messages)
        vnt::ui::MessageBox(this, QString::fromStdString(m), CVantrelApp::Title());
    PrintTextToFile(this, QStringLiteral("Print registers to file"), text);
}

// Must name the same ids as OnCommand, so a command added to one has to be added to the other.
bool CConfigView::HandlesCommand(int id) const
{
    switch (id) {
    case ID_UPDATE_DEVICE:
    case ID_RECALCULATE:
    case ID_NO_OPERATION:
    case ID_RESET_SETTINGS:
    case ID_PRINT_SETTINGS:
    case ID_PRINT_REGISTERS: return true;
    default: return false;
    }
}

bool CConfigView::OnCommand(int id)
{
    switch (id) {
    case ID_UPDATE_DEVICE: OnUpdateDevice(); return true;
    case ID_RECALCULATE: OnRecalculate(); return true;
    // Reported as handled although nothing is done, so the command counts as dealt with by this
    // view.
    case ID_NO_OPERATION: return true;
    case ID_RESET_SETTINGS: OnResetSettings(); return true;
    case ID_PRINT_SETTINGS: OnPrintSettings(); return true;
    case ID_PRINT_REGISTERS: OnPrintRegisters(); return true;
    default: return false;
    }
}

// The save commands appear here but not in OnCommand: the view decides only whether they are
// enabled and leaves carrying them out to others. Update and recalculate are not tied to the
// calculated mark, since they are what sets it again.
bool CConfigView::OnUpdateCommand(CCmdUI& ui)
{
    switch (ui.id) {
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
    case ID_PRINT_SETTINGS:
    case ID_PRINT_REGISTERS: ui.Enable(GetDocument()->IsCalculated()); return true;
    default: return false;
    }
}

} // namespace vnt::old
