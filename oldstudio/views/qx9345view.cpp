/*
 * Builds the settings form of the QX9345 and carries its values between controls, document and
 * chip. DoDataExchange fills s_ and the three built-in-test fields; these are stored in the
 * document's CConfig and calculated into its register image, from which device writes take their
 * values. Port traffic runs through RunPortJob, except for the programming dialog and the error
 * counter reads, which hold a PortClaim. Updating the device first verifies the chip's adapter
 * program against a hex file while the application has that check pending, and writes registers
 * only once it passes. A timer polls the error counter while the test is enabled.
 */
#include "oldstudio/views/qx9345view.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <filesystem>

#include "framework/controls/uiclock.h"
#include "oldstudio/app/vantrelapp.h"
#include "oldstudio/app/vantreldoc.h"
#include "oldstudio/bus/parallelport.h"
#include "oldstudio/bus/portjob.h"
#include "oldstudio/core/config.h"
#include "oldstudio/core/registerimage.h"
#include "oldstudio/core/stdiofile.h"
#include "oldstudio/views/ddx.h"
#include "oldstudio/views/formparts.h"
#include "platform/paths.h"
#include "platform/portio/parallelport.h"
#include "platform/userdialogs.h"
#include "pport/qxpport.h"

namespace vnt::old {

namespace {

// These values equal the list positions of the first three entries of the Mode combo 1020, because
// DDX_CBIndex stores the index in s_.mode. Reordering that combo would break the comparisons
// below. The three partial power-up entries come after them as 3 to 5.
enum { RX = 0, TX = 1, PD = 2 };

// The ids stand in the order of the form's rows (L101, L32, L41, C31, C41, C42), not in numeric
// order: 1323 is C42 and comes last. StaticIds hands them out in this same order.
const int kStatics[] = {1320, 1321, 1322, 1324, 1325, 1323};

// Ties a help text to the id of its info button. The constructor attaches the texts in one loop,
// so an id listed in kInfo needs a button with that id on the form.
struct Info {
    int id;
    const char* text;
};

// The help texts of the info buttons (1187, modulation shaping, is hidden with its list).
const Info kInfo[] = {
    {1179, "QX9345: Crystal frequency\nThe reference crystal frequency of your Development\nKit test module is 14.7456 "
           "MHz. Changing the reference\nfrequency shall not be done when using this module. If\nyou are using this "
           "program to generate configuration data\nfor your special application, the following frequencies "
           "can\nbe used:\n\t3-4 MHz\n\t6-8 MHz\n\t9-24 MHz\n\nRecommended frequencies are: 3.6864, 7.3728, "
           "11.0592, 14.7456,\n18.4320 and 22.1184 MHz giving exact data rates up to 19.2 kbaud.\n\nPlease have in "
           "mind that the crystal frequency must be higher\nthan 12 MHz in order to get a higher data rate than "
           "19.2 kbaud."},
    {1180, "QX9345: Crystal Accuracy\nEnter the total crystal accuracy between 0 and 500 ppm,\nincluding initial "
           "tolerance, temperature stability,\nloading and ageing. If you are using a trimming capacitor\nto adjust "
           "the crystal oscillator, the initial tolerance will\nbe zero. The crystal stability has an influence on "
           "the maximum data \nrate and frequency separation that can be used to stay in the passband\nof the "
           "internal IF filter bandwidth. For highest possible data rate\nor separation it is an advantage to use a "
           "crystal with high\nfrequency accuracy (<20 ppm). For low cost applications, this\ncan be a "
           "trade-off.\n"},
    {1181, "QX9345: RF frequencies\nThere are two sets of frequency registers that can be programmed\nand either "
           "used for two TX channels, two RX channels, or one TX\nand one RX channel. QX9345 can operate at "
           "frequencies between 300\nand 1000 MHz. Your Development Kit test module is optimised for\noperation in "
           "the ISM band at 868 or 433 MHz. However, it is possible to\nuse the test module for frequencies outside "
           "this ISM band with the restriction\nof the VCO inductor. Choosing a frequency outside this range will "
           "not work for\nthis test module and should only be done for generation of\nconfiguration data to be used "
           "in other applications."},
    {1182, "QX9345: Frequency separation\nThe frequency separation dF can be between 0 and 65 kHz.\nThis is the "
           "difference between the frequency transmitted for\na \u20180\u2019 (F0) and a \u20181\u2019 (F1). That "
           "is, F0 = Fc- dF/2 and F1= Fc+ dF/2,\nwhere Fc is the carrier frequency entered in the \u2018RF "
           "frequency\u2019 field.\nThe total occupied signal bandwidth can be approximated by Carson\u2019s\nrule: "
           "BW =  dF + 2 Fm, where Fm is the modulation frequency. Using\nNRZ coding the baud rate is equal to the "
           "bit rate. Using Manchester\ncoding the modulation frequency (in kHz) will be equal to the bit rate\n(in "
           "kbit/s) and the baud rate is twice the bit rate."},
    {1183, "QX9345: Data Rate\nThe data rate can be set between 0.6 and 76.8 kBaud.\nUsing NRZ mode, the data rate "
           "in kbits/s is equal to\nthe Baud rate. Using Manchester code, the Baud rate\nis twice the bit rate. The "
           "demodulator, data slicer\nand bit synchroniser is optimised according to the\nselected data "
           "rate.\n\nPlease have in mind that the crystal frequency must be\n14.745600  MHz in order to get the "
           "maximum standard\ndata rate of 76.8 kbaud."},
    {1184, "QX9345: Data format\nQX9345 can be configured for three different data formats: Synchronous "
           "\u2018NRZ\u2019,\nSynchronous \u2018Manchester\u2019 or \u2018Asynchronous UART\u2019.  The data formats "
           "refer to\nthe encoding used when modulating the signal, either NRZ (Non-Return-to-Zero)\ndata or "
           "Manchester encoded data (also known as bi-phase-level) can be used.\nIn the synchronous modes QX9345 "
           "provide the data clock at DCLK. \n\nWhen Manchester mode is selected, the output signal will be "
           "modulated even if\nno signal is connected to the DIO line. This is because of the Manchester\ncoding of "
           "the data is done by the QX9345. Therefore the DIO signal should\nbe NRZ coded even when Manchester mode "
           "is selected.\n\nThe selection between Fast and Accurate controls the settling time of the\naveraging "
           "filter in the demodulator. Please see the data sheet for details.\n"},
    {1185, "QX9345: RF Output power\nThe output RF power can be set in 1 dB steps between -20 and\nup to 10/4 dBm. "
           "Corresponding current consumption is shown in\nthe status bar. Power in dBm is 10 log (P) where P is in "
           "mW"},
    {1186, "QX9345: RX mode\nThe QX9345 have some RF frequencies that gives a more optimal sensitivity than "
           "others.\nBy selecting the optimal frequency, Vantrel studio will find the closest RX channel that\ngives "
           "this optimal sensitivity frequency.\n\nVantrel Studio use high side LO when mixing down to the "
           "intermediate frequency in RX mode.\nWhen low LO is selected, this down converting is based on low side "
           "LO. The data on DIO in\nRX mode is inverted using high side LO."},
    {1187, "QX9345: Modulation shaping\nThe QX9345 has the unique possibility of modulation\nshaping and dithering. "
           "The inherent abrupt frequency\nchange using FSK modulation gives a broad RF spectrum.\nBy using a smooth "
           "frequency shift, the spectrum\nbroadening can be reduced. This smooth frequency shift\ncan be "
           "implemented by stepping through several\nintermediate frequencies between the two FSK "
           "frequencies.\nQX9345 use 16 intermediate frequencies that are specified\nin the seven FSHAPE registers. "
           "The frequency steps are\nmade anti-symmetrical, hence only seven values are\nspecified to define the 16 "
           "steps. This feature can\nonly be used for frequency separations giving the register\nFSEP<64 (dec).The "
           "recommended values correspond to a\nraised cosine function. Dithering of the PLL can be used\nto reduce "
           "spurious signals originating from internal\nreference frequencies."},
    {1188, "QX9345: Lock indicator\nQX9345 provide information of the LOCK_CONTINUOUS bit\nin the LOCK register to "
           "the Vantrel Studio status\ninformation frame. You can optionally disable this feature."},
    {1189, "QX9345: IF / RSSI\nThe AD2 pin can be configured for an external IF or RSSI.\nChosing external IF, an "
           "10.7 MHz IF signal will be available\non the AD2 pin. RSSI enable gives an analogue voltage\ninversely "
           "proportional to the received signal strength\non the AD2 pin. See datasheet for details."},
    {1190, "QX9345: Mode\nThe chip can be set in RX (receive), TX (transmit) or PD (power down) mode.\nYou can also "
           "power up selected parts of the chip; the crystal oscillator\ncore, the bias module and the synthesiser. "
           "These modes can be used to\nevaluate performance during a power up sequence. Please refer to the "
           "data\nsheet for further information on power-on sequencing."},
    {1212, "QX9345: VCO Inductor\nVCO Inductor the component reference numbers refer to the application "
           "circuit\nshown in the datasheet.\n\n Please have in mind that due to layout parasitics, minor tuning of "
           "the VCO inductor given in\nVantrel Studio should be done in order to get your operating frequency in "
           "the middle of the\nVCO tuning range."},
    {1213, "QX9345: Input / output match\nThe component reference numbers refer to the application circuit\nshown "
           "in the datasheet. Using the specified component values will\ngive an optimum match at the specified "
           "operating frequency. Minor\ntuning of the component values may be necessary to compensate "
           "for\nlayout parasitics."},
    {1214, "QX9345: Built in test\nA built-in BER-estimator and signal generator is implemented in the\n Vantrel "
           "Studio adapter program.In RX mode the BER-estimator can be\nused in conjunction with an RF signal "
           "generator connected to the DIO\nconnector. The selected signal type (SIGTYPE) is then provided on "
           "the\nDIO pin and is used as a reference sequence. The BER-estimator will\nmake use of the preamble "
           "detection and byte synchronisation mechanisms.\nThe BER-estimator locks onto the received signal and "
           "then compares it\nto the signal transmitted on DIO, measuring the BER over a configurable\nnumber of "
           "transmitted bits given by BER window (BERWIN). When this\nmeasurement window is complete, the numbers of "
           "bits in error are\ntransferred to Vantrel Studio together with the estimated BER. In\nTX mode the "
           "selected signal type is transmitted over the RF link."},
};

constexpr double kCrystalKind = 11.0;
// Passed to the range checks of both RF frequency A and the frequency separation, so changing it
// affects the two together.
constexpr double kRfKind = 1.0;

const char* const kMsgAdapterFile =
    "Unable to read the Vantrel embedded adapter program,\n\"vantrel_adapter.hex\" for the QX9345.\nThus, Vantrel "
    "Studio is not able to verify that this program\nis loaded into the QX9345 currently being tested.";

// Lets the config write its summary into a CStdioFile opened on an empty path and takes the text
// back out of it. Carriage returns are dropped, so the lines end in "\n" alone before the
// component lines are appended for printing.
std::string Summary(const CConfig& c)
{
    CStdioFile f({});
    c.WriteSummaryQX9345(f);
    std::string text = f.Text();
    std::erase(text, '\r');
    return text;
}

// An explicitly hidden Qt widget stays hidden when its parent is shown, so this can run while the
// form is still being built. The property marks the widget as hidden on purpose, which plain
// visibility can't tell before the form is shown.
void Hide(QWidget* w)
{
    w->setVisible(false);
    w->setProperty("hiddenControl", true);
}

// The flag belongs to the application, not to the view, so one passed check also counts for a view
// opened later. Without an application object the check counts as due.
bool CheckDue()
{
    CVantrelApp* app = CVantrelApp::Instance();
    return !app || app->adapterCheckDue;
}

// Called only after a successful verify. Every other outcome leaves the flag set, so the next
// device update checks again.
void CheckDone()
{
    if (CVantrelApp* app = CVantrelApp::Instance())
        app->adapterCheckDue = false;
}

using Image = std::shared_ptr<Mem8051>;

// The adapter program's image with 128-byte pages; null when the file cannot be read.
Image ReadImage(const std::string& path)
{
    // The page size is given as a power of two: 7 means 1 << 7 = 128 bytes. An empty path, which
    // FindAdapterHex returns when it finds nothing, gives null without calling the library.
    Mem8051* mem = path.empty() ? nullptr : qxpportReadHexFile(path.c_str(), 7);
    if (!mem)
        return nullptr;
    // The image needs two steps to release: Mem8051Destroy on the structure, then free for the
    // structure itself, so a plain delete would not do. Shared ownership lets a port job keep the
    // image alive after the function that read it has returned.
    return Image(mem, [](Mem8051* m) {
        Mem8051Destroy(m);
        std::free(m);
    });
}

// The verify session against the image, on the port of `base`.
std::uint32_t Verify(Mem8051* mem, std::uint16_t base)
{
    // The clock is a fixed 14.7456 MHz given in Hz, whatever crystal frequency the form holds. The
    // returned code is what AfterVerify branches on.
    return qxpportQX9345SPItransaction(mem, base, 14745600.0f, 100000, QXPPORT_ACTION_VERIFY, 0, nullptr, nullptr);
}

} // namespace

QX9345Regs ImageQX9345(const CRegister& image)
{
    // The result is a copy, so a caller can change it or hand it to a port job without touching
    // the document. Changes reach the image only where the caller writes them back with SetRegA.
    QX9345Regs regs{};
    for (std::size_t i = 0; i < regs.size(); ++i)
        regs[i] = image.GetRegA(static_cast<int>(i));
    return regs;
}

std::string FindAdapterHex()
{
    // A backend that brings its own adapter program (the simulator's stand-in) serves it.
    if (const std::filesystem::path own = vnt::portio::CurrentBackend()->AdapterProgramFile(); !own.empty())
        return own.string();
    // The data directory is tried before the share directory, so a file in the former hides one in
    // the latter. The error_code overload makes an unreadable directory count as "not found"
    // instead of throwing. If neither has the file the result is empty, and the caller ends up
    // showing the adapter file message.
    for (const std::filesystem::path& dir : {vnt::paths::DataDir(), vnt::paths::ShareDir()}) {
        std::error_code ec;
        const std::filesystem::path p = dir / "vantrel_adapter.hex";
        if (std::filesystem::is_regular_file(p, ec))
            return p.string();
    }
    return {};
}

// The controls are identified by numeric object names, which Ctrl and the DDX functions look up.
// An id used here must therefore match the one in DoDataExchange and in the connections at the
// end. Controls have to exist before they are hidden, given help texts or connected, which fixes
// the order of the sections.
CConfigViewQX9345::CConfigViewQX9345(CVantrelDoc* doc, QWidget* parent)
    : CThreeWireView(doc, kQX9345, ViewKind::Normal, parent)
{
    QVBoxLayout* top = FormLayout(this);
    auto* sysBox = new QGroupBox(QStringLiteral("System parameters"), this);
    auto* g = new QGridLayout(sysBox);
    // Puts an info button in column 3 of a row. It has no text yet; that is attached near the end
    // of the constructor.
    auto info = [](QGridLayout* grid, int row, int id) {
        grid->addWidget(AddButton(grid->parentWidget(), id, QStringLiteral("info")), row, 3);
    };
    // The last argument makes this combo editable. Its two parts are reached separately later: the
    // text field as 1332 and the drop-down list as "1332list".
    AddCombo(g, 0, QStringLiteral("X-tal frequency"), 1332,
             {QStringLiteral("3.686400"), QStringLiteral("7.372800"), QStringLiteral("11.059200"),
              QStringLiteral("14.745600"), QStringLiteral("18.432000"), QStringLiteral("22.118400")},
             true);
    info(g, 0, 1179);
    // The order of the buttons gives the stored value, since DDX_Radio binds the group through its
    // first id: Int is 0 and Ext is 1 in s_.xtalExternal. The Rx/Tx, A/B and Fast/Accurate groups
    // follow the same pattern.
    AddRadios(sysBox, g, 1, QString(), {{1267, "Int"}, {1268, "Ext"}});
    AddEdit(g, 2, QStringLiteral("X-tal accuracy +/-"), 1192, QStringLiteral("ppm"));
    info(g, 2, 1180);
    AddEdit(g, 3, QStringLiteral("RF freq. A"), 1193, QStringLiteral("MHz"));
    info(g, 3, 1181);
    AddRadios(sysBox, g, 4, QStringLiteral("A"), {{1269, "Rx"}, {1270, "Tx"}});
    AddEdit(g, 5, QStringLiteral("RF freq. B"), 1194, QStringLiteral("MHz"));
    AddRadios(sysBox, g, 6, QStringLiteral("B"), {{1271, "Rx"}, {1272, "Tx"}});
    AddRadios(sysBox, g, 7, QString(), {{1249, "A"}, {1250, "B"}});
    auto* rxBox = new QGroupBox(QStringLiteral("RX Mode"), sysBox);
    auto* rx = new QHBoxLayout(rxBox);
    for (auto [id, text] :
         {std::pair{1206, "Optimal freq"}, std::pair{1204, "Low LO"}, std::pair{1205, "Low Current"}}) {
        auto* box = new QCheckBox(QString::fromLatin1(text), rxBox);
        box->setObjectName(QString::number(id));
        rx->addWidget(box);
    }
    // The box is hidden rather than left out because DoDataExchange and the click connection below
    // still look up 1205 by its id.
    Hide(Ctrl<QCheckBox>(rxBox, 1205));
    g->addWidget(rxBox, 8, 1, 1, 2);
    info(g, 8, 1186);
    AddEdit(g, 9, QStringLiteral("Freq. separation"), 1195, QStringLiteral("kHz"));
    info(g, 9, 1182);
    AddEdit(g, 10, QStringLiteral("Data rate"), 1010, QStringLiteral("kBaud"));
    info(g, 10, 1183);
    AddRadios(sysBox, g, 11, QString(), {{1273, "Fast"}, {1274, "Accurate"}});
    // The positions in this list are the values of s_.dataFormat, so NRZ is 0 and UART is 3.
    // Entries can't be reordered without changing what the stored index means.
    AddCombo(
        g, 12, QStringLiteral("Data Format"), 1198,
        {QStringLiteral("NRZ"), QStringLiteral("Manchester"), QStringLiteral("Transparent"), QStringLiteral("UART")});
    info(g, 12, 1184);
    AddEdit(g, 13, QStringLiteral("RF Output Power"), 1197, QStringLiteral("dBm"));
    info(g, 13, 1185);
    AddCombo(g, 14, QStringLiteral("Modulation Shape"), 1200,
             {QStringLiteral("Disabled"), QStringLiteral("Raised cosine"), QStringLiteral("Dithering"),
              QStringLiteral("Raised cosine & dithering")});
    info(g, 14, 1187);
    AddCombo(g, 15, QStringLiteral("Lock Indicator"), 1201, {QStringLiteral("Disable"), QStringLiteral("Enable")});
    info(g, 15, 1188);
    AddCombo(g, 16, QStringLiteral("IF/RSSI"), 1202,
             {QStringLiteral("RSSI Enabled"), QStringLiteral("External 10.7MHz IF"), QStringLiteral("Disabled")});
    info(g, 16, 1189);
    AddCombo(g, 17, QStringLiteral("Mode"), 1020,
             {QStringLiteral("RX"), QStringLiteral("TX"), QStringLiteral("PD"), QStringLiteral("XOSC Core Only"),
              QStringLiteral("XOSC Core & Bias"), QStringLiteral("XOSC Core, Bias & Synth")});
    info(g, 17, 1190);
    // Hides the whole modulation shaping row. The combo stays on the form because its index still
    // takes part in the data exchange. A column may be empty or hold a layout instead of a widget,
    // hence the two tests.
    for (int col = 0; col < 4; ++col)
        if (QLayoutItem* item = g->itemAtPosition(14, col); item && item->widget())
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
    // Placeholder text until component values are shown.
    for (int id : kStatics)
        Ctrl<QLabel>(this, id)->setText(QStringLiteral("TBD"));
    top->addWidget(partsBox);

    auto* testBox = new QGroupBox(QStringLiteral("Built in test"), this);
    auto* tg = new QGridLayout(testBox);
    auto* enable = new QCheckBox(QStringLiteral("enable"), testBox);
    enable->setObjectName(QStringLiteral("1210"));
    tg->addWidget(enable, 0, 1);
    tg->addWidget(AddButton(testBox, 1214, QStringLiteral("info")), 0, 3);
    AddCombo(tg, 1, QStringLiteral("BERWIN"), 1199,
             {QStringLiteral("1024 bits"), QStringLiteral("4096 bits"), QStringLiteral("16384 bits"),
              QStringLiteral("65636 bits")});
    AddCombo(tg, 2, QStringLiteral("SIGTYPE"), 1203,
             {QStringLiteral("2 bit period square"), QStringLiteral("4 bit period square"),
              QStringLiteral("Pseudo-Random (PN-9)"), QStringLiteral("Pseudo-Random (PN-15)")});
    // The two result fields are read-only because their text comes from SetBerFields, which the
    // polling timer calls.
    AddEdit(tg, 3, QStringLiteral("error bits"), 1196)->setReadOnly(true);
    AddEdit(tg, 4, QStringLiteral("BER"), 1191, QStringLiteral("[10E-3]"))->setReadOnly(true);
    top->addWidget(testBox);

    auto* boardBox = new QGroupBox(QStringLiteral("Evaluation Board Control"), this);
    auto* bl = new QHBoxLayout(boardBox);
    QPushButton* reset = AddButton(boardBox, 1216, QStringLiteral("&HW Reset"));
    QPushButton* cal = AddButton(boardBox, 1215, QStringLiteral("&Calibrate"));
    QPushButton* read = AddButton(boardBox, 1217, QStringLiteral("Read"));
    read->setEnabled(false);
    for (QPushButton* b : {reset, cal, read})
        bl->addWidget(b);
    bl->addStretch();
    top->addWidget(boardBox);
    top->addStretch();

    // Runs after all sections are built, since the buttons are found by id. The texts contain
    // typographic quotes, so they are converted as UTF-8; fromLatin1 would garble them.
    for (const Info& i : kInfo)
        InfoButton(i.id, QString::fromUtf8(i.text));
    connect(cal, &QPushButton::clicked, this, &CConfigViewQX9345::OnCalibrate);
    connect(reset, &QPushButton::clicked, this, &CConfigViewQX9345::OnHwReset);
    // The signals used here and below (activated, clicked, editingFinished) come from user action
    // and not from code setting a control. UpdateData(false) can therefore fill the form without
    // starting a recalculation for each field.
    for (int id : {1020, 1198, 1200, 1201, 1202})
        connect(Ctrl<QComboBox>(this, id), &QComboBox::activated, this, [this] { Recalculate(); });
    connect(findChild<QComboBox*>(QStringLiteral("1332list")), &QComboBox::activated, this, [this] { Recalculate(); });
    connect(Ctrl<QLineEdit>(this, 1332), &QLineEdit::editingFinished, this, [this] { Recalculate(); });
    connect(Ctrl<QLineEdit>(this, 1192), &QLineEdit::editingFinished, this, [this] { Recalculate(); });
    for (int id : {1249, 1250, 1267, 1268, 1269, 1270, 1271, 1272, 1273, 1274})
        connect(Ctrl<QAbstractButton>(this, id), &QAbstractButton::clicked, this, [this] { Recalculate(); });
    // These three boxes have handlers of their own because they need two calculation passes, where
    // the other settings take one.
    connect(Ctrl<QCheckBox>(this, 1206), &QCheckBox::clicked, this, &CConfigViewQX9345::OnOptimalFrequency);
    connect(Ctrl<QCheckBox>(this, 1204), &QCheckBox::clicked, this, &CConfigViewQX9345::OnLowLo);
    connect(Ctrl<QCheckBox>(this, 1205), &QCheckBox::clicked, this, &CConfigViewQX9345::OnLowLo);
    connect(enable, &QCheckBox::clicked, this, &CConfigViewQX9345::OnBerEnable);
    for (int id : {1199, 1203})
        connect(Ctrl<QComboBox>(this, id), &QComboBox::activated, this, &CConfigViewQX9345::OnBerChoice);
    // Unlike editingFinished, textChanged also fires when code sets the text. Each BER reading
    // that differs from the one shown thus clears the document's calculated state.
    connect(Ctrl<QLineEdit>(this, 1191), &QLineEdit::textChanged, this,
            [this] { GetDocument()->SetCalculated(false); });

    // The estimator polls while the view lives; a new view starts with it off.
    berTimer_ = vnt::ui::Clock::Current().MakeTimer();
    berTimer_->timeout = [this] { OnBerTimer(); };
}

CConfigViewQX9345::~CConfigViewQX9345()
{
    // The timeout callback captures this view, so no tick may come once destruction has begun.
    berTimer_->Stop();
}

// One body serves both directions: with m_bSaveAndValidate set, controls are read into the
// members, otherwise the members are shown. A DDV line has to follow the DDX line of its field, or
// it would check the previous value. The test fields go to members of the view, not to s_.
void CConfigViewQX9345::DoDataExchange(CDataExchange& dx)
{
    double crystalKind = kCrystalKind;
    double rfKind = kRfKind;
    DDX_CBIndex(&dx, 1198, s_.dataFormat);
    DDX_OutputPower(&dx, 1197, s_.outputPowerDbm);
    // Checked only when reading from the form. A loaded power outside -20 to 10 dBm is displayed
    // without passing this test.
    if (dx.m_bSaveAndValidate)
        DDV_MinMaxDouble(&dx, s_.outputPowerDbm, -20, 10);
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
    DDX_Check(&dx, 1210, berEnable);
    DDX_CBIndex(&dx, 1199, berWindow);
    DDX_CBIndex(&dx, 1203, sigType);
    DDX_CrystalFrequency(&dx, 1332, s_.crystalMHz);
    DDV_CrystalFrequency(&dx, s_.crystalMHz, crystalKind);
    DDX_CrystalAccuracy(&dx, 1192, s_.ppm);
    DDV_CrystalAccuracy(&dx, s_.ppm);
    DDX_RFFrequency(&dx, 1193, s_.rfAMHz);
    DDV_RFFrequency(&dx, s_.rfAMHz, rfKind);
    DDX_RFFrequency(&dx, 1194, s_.rfBMHz);
    DDX_FrequencySeparation(&dx, 1195, s_.sepKHz);
    DDV_FrequencySeparation(&dx, s_.sepKHz, rfKind);
    DDX_DataRate(&dx, 1010, s_.rateKBaud);
    DDV_DataRate(&dx, s_.rateKBaud, 1.0);
}

// Joins the common settings in s_ with the three built-in-test values the view holds separately.
// Storing, calculating, checking and printing all start from this result, so they see the same
// state.
QX9345Settings CConfigViewQX9345::Full() const
{
    QX9345Settings s;
    // Assigns only the base part of s; the test fields are filled in below.
    static_cast<ThreeWireSettings&>(s) = s_;
    s.berEnable = berEnable;
    s.berWindow = berWindow;
    s.sigType = sigType;
    return s;
}

void CConfigViewQX9345::OnUpdate(CVantrelView*)
{
    // The opposite direction of StoreSettings: the document's config replaces s_. The
    // built-in-test members are not reloaded, so UpdateData shows them as the view last held them.
    s_ = QX9345SettingsOf(*GetDocument()->m_pConfig);
    // With the optimal frequency option on, field B is disabled and starts out equal to A: a
    // stored A of 868 MHz and B of 433 MHz show as 868 in both. Only s_ changes here, not the
    // config.
    if (s_.optimal)
        s_.rfBMHz = s_.rfAMHz;
    UpdateData(false);
}

void CConfigViewQX9345::StoreSettings()
{
    StoreQX9345Settings(Full(), *GetDocument()->m_pConfig);
}

ThreeWireOutcome CConfigViewQX9345::Calculate(CRegister& image)
{
    // The calculation works on a copy that starts with the present image, so registers it leaves
    // alone keep their values. The whole set is then written back, without looking at the outcome.
    QX9345Regs regs = ImageQX9345(image);
    ThreeWireOutcome out = CalcQX9345(Full(), regs, currentConsumptionMa);
    for (std::size_t i = 0; i < regs.size(); ++i)
        image.SetRegA(static_cast<int>(i), regs[i]);
    // The reference dividers are kept because the registers printout needs them and takes them
    // from here instead of calculating them again.
    refDivRx = out.referenceDivider;
    refDivTx = out.txReferenceDivider;
    return out;
}

std::vector<int> CConfigViewQX9345::StaticIds() const
{
    return {std::begin(kStatics), std::end(kStatics)};
}

void CConfigViewQX9345::OnInitialUpdate()
{
    // The base class goes first, as EnableRfB goes by s_.optimal and needs the settings in place.
    CThreeWireView::OnInitialUpdate();
    EnableRfB();
}

void CConfigViewQX9345::EnableRfB()
{
    // Follows s_.optimal, not the check box itself, so s_ has to be up to date before the call.
    Ctrl<QLineEdit>(this, 1194)->setEnabled(!s_.optimal);
}

void CConfigViewQX9345::OnOptimalFrequency()
{
    // The first pass brings the clicked state into the settings, on which EnableRfB depends. The
    // second then calculates from the settings and register image the first one left behind.
    Recalculate();
    EnableRfB();
    Recalculate();
}

void CConfigViewQX9345::OnLowLo()
{
    // Two passes again, as for the optimal frequency: Calculate takes the current image as its
    // input, so the second pass starts from the result of the first.
    Recalculate();
    Recalculate();
}

void CConfigViewQX9345::OnResetSettings()
{
    CThreeWireView::OnResetSettings();
    // A reset may have switched the optimal frequency option, so the state of field B is brought
    // in line with it.
    EnableRfB();
    // The parameters are recalculated whatever the answer.
    Recalculate();
}

void CConfigViewQX9345::OnUpdateDevice()
{
    // The mode must agree with the direction of the active frequency. With mode RX and an active
    // frequency set to Tx, the user gets a message and nothing is calculated or written. PD and
    // the partial power-up modes pass both tests.
    if (s_.mode == RX && s_.ActiveIsTx()) {
        vnt::ui::MessageBox(this, QString::fromLatin1(kMsgRxNotActivated), CVantrelApp::Title());
        return;
    }
    if (s_.mode == TX && !s_.ActiveIsTx()) {
        vnt::ui::MessageBox(this, QString::fromLatin1(kMsgTxNotActivated), CVantrelApp::Title());
        return;
    }
    Recalculate();
    // This is a reminder only; the power-down registers are still written afterwards.
    if (s_.mode == PD)
        vnt::ui::MessageBox(this,
                            QStringLiteral("Please have in mind that you have to HW Reset\nQX9345 in order to wake it "
                                           "up from PD."),
                            CVantrelApp::Title());
    // Once the adapter program has been verified, later updates go straight to the register
    // writes.
    if (!CheckDue()) {
        WriteDeviceRegisters();
        return;
    }
    CheckAdapterThenWrite();
}

void CConfigViewQX9345::CheckAdapterThenWrite()
{
    // The file is read here, on the window's thread: the library reports a bad file in a box.
    hexPath_ = FindAdapterHex();
    const Image image = ReadImage(hexPath_);
    if (!image) {
        vnt::ui::MessageBox(this, QString::fromLatin1(kMsgAdapterFile), QStringLiteral("File Error!"));
        return;
    }
    // Both lambdas share this value: the job stores the result and the completion reads it. It is
    // not a local variable because they may run after this function has returned.
    auto result = std::make_shared<std::uint32_t>(0);
    // Fetched before the job starts, so the verify itself uses nothing of the view.
    const std::uint16_t base = bus_.GetPortBase();
    RunPortJob(
        window(), [result, image, base] { *result = Verify(image.get(), base); },
        [this, result] { AfterVerify(*result, false); });
}

// Decides what follows a verify. Success clears the pending check and writes the registers, and a
// missing device ends with a message. Other results open the programming dialog and verify once
// more with afterDialog set, which limits the sequence to one dialog per update.
void CConfigViewQX9345::AfterVerify(std::uint32_t result, bool afterDialog)
{
    if (result == QXPPORT_SUCCESS) {
        CheckDone();
        WriteDeviceRegisters();
        return;
    }
    if (result == QXPPORT_NO_DEVICE) {
        vnt::ui::MessageBox(this, QStringLiteral("Unable to find a QX9345 device to communicate with!"),
                            QStringLiteral("Communication Error!"));
        return;
    }
    // A chip that still differs after the dialog (cancelled or failed) gets no registers; the
    // next update checks again.
    if (afterDialog)
        return;
    const std::uint16_t base = bus_.GetPortBase();
    const int count = qxpportGetNumParPorts();
    // Ports are numbered from 1. With three ports and the base address at the second, n becomes 2;
    // if none matches, it stays at count + 1 = 4, which the test below recognises as not found.
    int n = count + 1;
    for (int i = 1; i <= count; ++i)
        if (qxpportGetParPortBaseAdr(i) == base) {
            n = i;
            break;
        }
    // The search moves the library's current port; the studio's stays where it was.
    if (n <= count)
        qxpportGetParPortBaseAdr(n);
    {
        // The claim covers just the dialog: the BER timer sees the port as busy and skips its
        // ticks meanwhile. The braces release it before the second verify starts its own job.
        PortClaim claim;
        qxpportProgramDialog(1, 0, hexPath_.c_str(), n, 14.7456f, 0, 0, 0, 0, 0, 0, 1);
    }
    // The file is read again, so the second verify compares the chip with its content as it is
    // after the dialog.
    const Image image = ReadImage(hexPath_);
    if (!image) {
        vnt::ui::MessageBox(this, QString::fromLatin1(kMsgAdapterFile), QStringLiteral("File Error!"));
        return;
    }
    auto again = std::make_shared<std::uint32_t>(0);
    RunPortJob(
        window(), [again, image, base] { *again = Verify(image.get(), base); },
        [this, again] { AfterVerify(*again, true); });
}

void CConfigViewQX9345::WriteDeviceRegisters()
{
    // The list of writes is complete before the job starts and is copied into it, so later changes
    // to the image don't affect a running transfer. The job holds a plain pointer to bus_, a
    // member of this view, which must therefore outlive the job. The pairs are sent in list order.
    const auto writes = QX9345Writes(s_.mode, ImageQX9345(*GetDocument()->m_pRegister));
    CChipBus* bus = &bus_;
    RunPortJob(window(), [bus, writes] {
        for (const auto& [sfr, value] : writes)
            bus->WriteAdapterSpi(sfr, value);
    });
}

void CConfigViewQX9345::OnCalibrate()
{
    // The calibration value comes from the register image, not from the chip, and the image itself
    // is left unchanged.
    const std::uint32_t cal = GetDocument()->m_pRegister->GetRegA(kQX9345Cal);
    CChipBus* bus = &bus_;
    RunPortJob(window(), [bus, cal] { bus->CalibratePulse(RegisterPort::Adapter, kSfrCal, cal); });
}

void CConfigViewQX9345::OnHwReset()
{
    CChipBus* bus = &bus_;
    RunPortJob(window(), [bus] { bus->ResetAdapterSpi(); });
}

void CConfigViewQX9345::WriteSigBer()
{
    CRegister& image = *GetDocument()->m_pRegister;
    // One value goes both to the image and to the chip, so a later printout or full register write
    // agrees with what was sent here.
    const std::uint32_t v = QX9345SigBer(berEnable, berWindow, sigType);
    image.SetRegA(kQX9345SigBer, v);
    CChipBus* bus = &bus_;
    RunPortJob(window(), [bus, v] { bus->WriteAdapterSpi(kSfrSigBer, v); });
}

void CConfigViewQX9345::OnBerEnable()
{
    // If the form can't be read, nothing changes: image, timer and chip stay as they were.
    if (!UpdateData(true))
        return;
    CRegister& image = *GetDocument()->m_pRegister;
    // The new value has to be in the image before the copy is taken, because QX9345Tests works on
    // that copy. Of its results only the Test4 and Test6 registers go back to the image; the job
    // at the end sends just the SigBer register.
    image.SetRegA(kQX9345SigBer, QX9345SigBer(berEnable, berWindow, sigType));
    QX9345Regs regs = ImageQX9345(image);
    QX9345Tests(s_.mode, regs);
    image.SetRegA(kQX9345Test4, regs[kQX9345Test4]);
    image.SetRegA(kQX9345Test6, regs[kQX9345Test6]);
    ShowMessages(QX9345Checks(Full()));
    if (!berEnable) {
        berTimer_->Stop();
        SetBerFields({}, {});
    } else {
        // The timer starts in any mode. Outside RX its ticks only blank the fields, so readings
        // begin when the mode changes to RX, without enabling the test again.
        berTimer_->Start(500);
    }
    WriteSigBer();
}

void CConfigViewQX9345::OnBerChoice()
{
    if (!UpdateData(true))
        return;
    WriteSigBer();
}

void CConfigViewQX9345::SetBerFields(const QString& ber, const QString& bits)
{
    // Keeps the shown text in the view as well. Two empty strings clear the display.
    berText = ber;
    Ctrl<QLineEdit>(this, 1191)->setText(ber);
    Ctrl<QLineEdit>(this, 1196)->setText(bits);
}

void CConfigViewQX9345::OnBerTimer()
{
    // The error counter is read in RX mode alone. In other modes the fields are emptied, so an old
    // reading doesn't stay on display.
    if (s_.mode != RX) {
        SetBerFields({}, {});
        return;
    }
    // A job holds the port (a verify, the programming dialog, the register writes): skip this tick.
    if (PortClaim::Busy() || PortJobRunning())
        return;
    unsigned n = 0;
    {
        // The read happens directly in the tick, not in a port job, so it claims the port itself.
        // The claim ends before the fields are updated.
        PortClaim claim;
        // The counter is 16 bits wide and arrives as two bytes, high one first: 0x01 and 0x2C give
        // 0x012C = 300 error bits. The selected window is needed as well to turn this count into a
        // rate.
        n = static_cast<unsigned>(bus_.ReadAdapterSpi(kSfrErrCntH)) << 8;
        n |= bus_.ReadAdapterSpi(kSfrErrCntL);
    }
    const auto [ber, bits] = QX9345BerTexts(n, berWindow);
    SetBerFields(QString::fromStdString(ber), QString::fromStdString(bits));
}

void CConfigViewQX9345::OnPrintSettings()
{
    // The text comes from the document's config, not from the controls, so an entry that hasn't
    // been stored yet is not printed.
    PrintTextToFile(this, QStringLiteral("Print settings to file"),
                    Summary(*GetDocument()->m_pConfig) + ComponentLines(parts_, 1));
}

void CConfigViewQX9345::OnPrintRegisters()
{
    // Prints the calculated image, not values read from the chip, with the reference dividers of
    // the last calculation.
    PrintTextToFile(this, QStringLiteral("Print registers to file"),
                    QX9345RegisterText(Full(), ImageQX9345(*GetDocument()->m_pRegister), refDivRx, refDivTx));
}

} // namespace vnt::old
