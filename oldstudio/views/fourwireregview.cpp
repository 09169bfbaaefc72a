/*
 * Builds a form of hex edits from a per-chip class table and moves values between the edits, the
 * view's registerValues and the chip. Update, Reset and Calibrate first pull the edits in through
 * ApplyEdits, then copy the numbers they need into a port job, whose bus work uses no widget.
 * Read, Diagnose and the image-rejection search gather results in shared memory, which the job's
 * closing step puts on screen. The edits and the table's rows share one index, so both must keep
 * the same order.
 */
#include "oldstudio/views/fourwireregview.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>
#include <memory>

#include "oldstudio/app/vantrelapp.h"
#include "oldstudio/app/vantreldoc.h"
#include "oldstudio/bus/parallelport.h"
#include "oldstudio/bus/portjob.h"
#include "oldstudio/calc/imagerejection.h"
#include "oldstudio/core/regedit.h"
#include "oldstudio/core/registerimage.h"
#include "oldstudio/views/formparts.h"
#include "oldstudio/views/regeditform.h"
#include "platform/userdialogs.h"

namespace vnt::old {

namespace {

// A device that is neither kQX9361 nor kQX9383 gets the QX9356 class, so a further device needs
// its own case here.
FourWireChip ChipOf(int device)
{
    return device == kQX9361 ? FourWireChip::QX9361 : device == kQX9383 ? FourWireChip::QX9383 : FourWireChip::QX9356;
}

constexpr int kRowsPerColumn = 11;
constexpr int kTestRowsPerColumn = 4;
// Splits the rows between the two boxes and also the sources of the start values: the register
// image up to here, testStart above.
constexpr std::uint32_t kLastConfigAddress = 0x20;

} // namespace

// The class table is looked up twice because the base, which needs the slot count, is constructed
// before class_ is set.
CFourWireRegisterView::CFourWireRegisterView(CVantrelDoc* doc, int device, QWidget* parent)
    : CRegisterEditView(doc, device, static_cast<std::size_t>(FourWireRegisterClass(ChipOf(device)).slots), parent),
      class_(FourWireRegisterClass(ChipOf(device)))
{
    QVBoxLayout* form = FormLayout(this);
    auto* config = new QGroupBox(QStringLiteral("Configuration registers"), this);
    auto* test = new QGroupBox(QStringLiteral("Test registers"), this);
    auto* configGrid = new QGridLayout(config);
    auto* testGrid = new QGridLayout(test);
    form->addWidget(config);
    auto* row = new QHBoxLayout;
    form->addLayout(row);
    row->addWidget(test);
    int configRows = 0, testRows = 0;
    for (const FourWireRegRow& r : class_.rows) {
        const bool isConfig = r.address <= kLastConfigAddress;
        QGroupBox* box = isConfig ? config : test;
        QGridLayout* grid = isConfig ? configGrid : testGrid;
        const int n = isConfig ? configRows++ : testRows++;
        const int perColumn = isConfig ? kRowsPerColumn : kTestRowsPerColumn;
        const int line = n % perColumn, column = 3 * (n / perColumn);
        grid->addWidget(new QLabel(QString::fromLatin1(r.label), box), line, column);
        QLineEdit* edit = MakeRegisterEdit(box, r.edit);
        edits_.push_back(edit);
        grid->addWidget(edit, line, column + 1);
        QPushButton* update = AddButton(box, r.button, QStringLiteral("Update"));
        update->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        update->setFixedWidth(update->fontMetrics().horizontalAdvance(update->text()) + 16);
        // The handler gets the button's id and UpdateButtonAddress turns it back into an address,
        // so the table's ids must fit that mapping: 1190 gives 1190 - 1179 = 11, register 0x0B.
        const int id = r.button;
        connect(update, &QPushButton::clicked, this, [this, id] { OnUpdateRegister(id); });
        grid->addWidget(update, line, column + 2);
    }
    auto* board = new QGroupBox(QStringLiteral("Board control"), this);
    auto* buttons = new QVBoxLayout(board);
    auto button = [&](int id, const char* text, void (CFourWireRegisterView::*handler)()) {
        QPushButton* b = AddButton(board, id, QString::fromLatin1(text));
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b);
    };
    button(1390, "&Reset", &CFourWireRegisterView::OnReset);
    button(1391, "&Calibrate", &CFourWireRegisterView::OnCalibrate);
    button(1395, "R&ead", &CFourWireRegisterView::OnRead);
    button(1393, "&Diagnose", &CFourWireRegisterView::OnDiagnose);
    if (class_.calibrateIr)
        button(1409, "C&alibrate IR", &CFourWireRegisterView::OnCalibrateIR);
    auto* boardColumn = new QVBoxLayout;
    boardColumn->addWidget(board);
    boardColumn->addStretch(1);
    row->addLayout(boardColumn);
    row->addStretch(1);
    form->addStretch(1);
}

void CFourWireRegisterView::OnInitialUpdate()
{
    const CRegister& image = *GetDocument()->m_pRegister;
    // Slots that neither source below fills stay 0. testStart may hold up to slots - 0x21 values:
    // 7 for 40 slots, 8 for 41.
    std::fill(registerValues.begin(), registerValues.end(), 0u);
    for (std::uint32_t a = 0; a <= kLastConfigAddress; ++a)
        registerValues[a] = image.GetRegC(static_cast<int>(a));
    for (std::size_t i = 0; i < class_.testStart.size(); ++i)
        registerValues[kLastConfigAddress + 1 + i] = class_.testStart[i];
    ShowRegisters();
}

void CFourWireRegisterView::ReadEdits()
{
    for (std::size_t i = 0; i < class_.rows.size(); ++i) {
        const std::uint32_t a = class_.rows[i].address;
        std::uint32_t v = TakeHexEdit(edits_[i]->text().toStdString(), registerValues[a]);
        // Masking on the way in keeps the cleared bits out of the slot, and so out of the edit and
        // the chip as well. With a mask of 0x7F, for instance, FF would be stored as 7F.
        if (a == 0x10)
            v &= class_.filterMask;
        registerValues[a] = v;
    }
}

void CFourWireRegisterView::ShowRegisters()
{
    for (std::size_t i = 0; i < class_.rows.size(); ++i)
        edits_[i]->setText(QString::fromStdString(HexByteText(registerValues[class_.rows[i].address])));
}

// The redraw after the read puts the stored value back over an entry that was not accepted and
// shows masked bits as cleared, so the form matches what is about to be sent.
void CFourWireRegisterView::ApplyEdits()
{
    ReadEdits();
    ShowRegisters();
}

void CFourWireRegisterView::OnUpdateDevice()
{
    ApplyEdits();
    CChipBus* bus = &chipBus;
    RunPortJob(window(), [bus, values = registerValues] {
        // Slots go out in rising address order, register 0 first, with the low byte of each.
        for (std::uint32_t a = 0; a < values.size(); ++a)
            bus->WriteFourWire(values[a] & 0xFFu, a);
    });
}

void CFourWireRegisterView::OnUpdateRegister(int buttonId)
{
    ApplyEdits();
    const int a = UpdateButtonAddress(buttonId);
    // Guards the index into registerValues: an id that maps outside the chip's slots writes
    // nothing.
    if (a < 0 || a >= class_.slots)
        return;
    const std::uint32_t v = registerValues[static_cast<std::size_t>(a)] & 0xFFu;
    CChipBus* bus = &chipBus;
    RunPortJob(window(), [bus, v, a] { bus->WriteFourWire(v, static_cast<std::uint32_t>(a)); });
}

// Takes bit 0 of register 0 low and then high, with the other seven bits as the form has them: an
// entry of E1 sends E0, then E1. The chip ends with bit 0 set even if the form's entry has it
// clear.
void CFourWireRegisterView::OnReset()
{
    ApplyEdits();
    const std::uint32_t v = registerValues[0] & 0xFEu;
    CChipBus* bus = &chipBus;
    RunPortJob(window(), [bus, v] {
        bus->WriteFourWire(v, 0);
        bus->WriteFourWire(v | 0x01u, 0);
    });
}

void CFourWireRegisterView::OnCalibrate()
{
    ApplyEdits();
    const std::uint32_t cal = registerValues[0x1B] & 0xFFu;
    CChipBus* bus = &chipBus;
    RunPortJob(window(), [bus, cal] {
        // Register 0 is read from the chip, so its current bits survive: bit 5 is cleared and bit
        // 4 set for the calibration, and both are cleared at the end. A reading of E1 is written
        // as D1, then C1 if the second read returns D1. Bit 7 of 0x1B is set in the write alone,
        // not in the form's slot.
        std::uint32_t m = bus->ReadFourWire(0);
        bus->WriteFourWire((m & 0xDFu) | 0x10u, 0);
        bus->WriteFourWire(cal | 0x80u, 0x1B);
        m = bus->ReadFourWire(0);
        bus->WriteFourWire(m & 0xCFu, 0);
    });
}

void CFourWireRegisterView::OnRead()
{
    CChipBus* bus = &chipBus;
    // Both lambdas hold this vector, so it lives until the listing is shown. The readings do not
    // replace registerValues or the edits.
    auto values = std::make_shared<std::vector<std::uint32_t>>(registerValues.size());
    RunPortJob(
        window(),
        [bus, values] {
            for (std::uint32_t a = 0; a < values->size(); ++a)
                (*values)[a] = bus->ReadFourWire(a);
        },
        [this, values] { ShowListing(this, ReadListing(class_, *values)); });
}

void CFourWireRegisterView::OnDiagnose()
{
    CChipBus* bus = &chipBus;
    auto status = std::make_shared<std::array<std::uint32_t, kFourWireStatusCount>>();
    RunPortJob(
        window(),
        [bus, status] {
            for (std::uint32_t i = 0; i < kFourWireStatusCount; ++i)
                (*status)[i] = bus->ReadFourWire(0x40 + i);
        },
        [this, status] { ShowListing(this, DiagnoseListing(class_, *status)); });
}

void CFourWireRegisterView::OnCalibrateIR()
{
    const QString caption = QString::fromLatin1(kImageRejectionCaption);
    if (vnt::ui::MessageBox(this, QString::fromLatin1(kImageRejectionIntro), caption, vnt::ui::MB_OKCANCEL) !=
        vnt::ui::IDOK)
        return;
    // Seventy measurements of about 20 ms each: the search runs as a job with the window disabled.
    CChipBus* bus = &chipBus;
    auto result = std::make_shared<ImageRejectionResult>();
    RunPortJob(
        window(),
        [bus, result] {
            ImageRejectionIo io;
            io.write = [bus](std::uint32_t address, std::uint32_t value) { bus->WriteFourWire(value, address); };
            io.readRss = [bus] { return bus->ReadFourWire(kRssAddress); };
            io.sleepMs = [bus](std::uint32_t ms) { bus->port->SleepMs(ms); };
            *result = CalibrateImageRejection(io);
        },
        [this, result, caption] {
            // The slots hold bytes, so a negative correction is kept in two's complement: -3
            // becomes 0xFD.
            registerValues[kPhaseCompAddress] = static_cast<std::uint32_t>(result->phase) & 0xFFu;
            registerValues[kGainCompAddress] = static_cast<std::uint32_t>(result->gain) & 0xFFu;
            ShowRegisters();
            vnt::ui::MessageBox(this, QString::fromStdString(ImageRejectionResultText(*result)), caption);
        });
}

void CFourWireRegisterView::OnPrintRegisters()
{
    // Slots 0x00-0x27 in every view: the transmitter's 0x28 is not saved.
    PrintEepFile(this, EepRecordsText(std::span<const std::uint32_t>(registerValues).first(40)));
}

void CFourWireRegisterView::OnLoadRegisters()
{
    // The span lets the reader fill registerValues in place. On a 41-slot chip, 0x28 lies outside
    // it and keeps its value.
    const std::span<std::uint32_t> slots = std::span<std::uint32_t>(registerValues).first(40);
    if (LoadEepFile(this, [slots](std::span<const std::uint8_t> data) { return ReadEepRecords(data, slots); }))
        ShowRegisters();
}

} // namespace vnt::old
