/*
 * Couples a grid of check boxes and hex labels to the document's register image. A click runs
 * ApplyButtons, which copies the boxes into the image and asks the document to refresh its views;
 * OnUpdate copies the image back into boxes and labels. Writing to the device and saving to a file
 * both take the image, not the boxes, as their source.
 */
#include "oldstudio/views/wordregview.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "oldstudio/app/vantrelapp.h"
#include "oldstudio/app/vantreldoc.h"
#include "oldstudio/bus/portjob.h"
#include "oldstudio/core/regedit.h"
#include "oldstudio/views/formparts.h"
#include "oldstudio/views/regeditform.h"
#include "platform/userdialogs.h"

namespace vnt::old {

namespace {
constexpr int kBitsOnTop = 6; // the lowest bit of a word's top line
} // namespace

CRegisterView::CRegisterView(CVantrelDoc* doc, int device, QWidget* parent)
    : CVantrelView(doc, device, ViewKind::Register, parent)
{
    QVBoxLayout* form = FormLayout(this);
    auto* title = new QLabel(QStringLiteral("Configuration registers"), this);
    form->addWidget(title);
    // k = 5 gives the letter F and the binary address 101.
    for (int k = 0; k < 8; ++k) {
        const QChar letter = QLatin1Char(static_cast<char>('A' + k));
        auto* box =
            new QGroupBox(QStringLiteral("Frame %1 (Address %2)").arg(letter).arg(k, 3, 2, QLatin1Char('0')), this);
        // Thirteen bits in one line are wider than the main window: bits 12-06 over 05-00, the
        // frame value beside both lines.
        auto* grid = new QGridLayout(box);
        for (int b = 12; b >= 0; --b) {
            auto* bit = new QCheckBox(QStringLiteral("%1%2").arg(letter).arg(b, 2, 10, QLatin1Char('0')), box);
            // Bit ids stop just below the first frame id: BitId(7, 0) is 1035 + 91 + 12 = 1138.
            bit->setObjectName(QString::number(BitId(k, b)));
            // clicked comes from the user, not from setChecked, so OnUpdate can set the boxes
            // without starting ApplyButtons again.
            connect(bit, &QCheckBox::clicked, this, [this] { ApplyButtons(); });
            bits_[static_cast<std::size_t>(13 * k + (12 - b))] = bit;
            // Bits 12 to 6 fill columns 0 to 6 of row 0, bits 5 to 0 columns 0 to 5 of row 1;
            // column 7 stays free for the frame.
            grid->addWidget(bit, b >= kBitsOnTop ? 0 : 1, b >= kBitsOnTop ? 12 - b : kBitsOnTop - 1 - b);
        }
        auto* frame = new QLabel(QStringLiteral("FFFF"), box);
        frame->setObjectName(QString::number(FrameId(k)));
        frames_[static_cast<std::size_t>(k)] = frame;
        grid->addWidget(frame, 0, 7, 2, 1);
        grid->addWidget(new QLabel(QStringLiteral("hex"), box), 0, 8, 2, 1);
        // The empty column 9 takes the spare width, which keeps the bits packed to the left.
        grid->setColumnStretch(9, 1);
        form->addWidget(box);
    }
    form->addStretch(1);
}

void CRegisterView::OnUpdate(CVantrelView*)
{
    const CRegister& r = *GetDocument()->m_pRegister;
    // Word 2 holding 0123 hex shows as 4123: 2 << 13 is 4000 hex, and the word is added to it.
    for (int k = 0; k < 8; ++k) {
        for (int b = 0; b < 13; ++b)
            bits_[static_cast<std::size_t>(13 * k + (12 - b))]->setChecked(r.TestBits(k, 1u << b) != 0);
        // The frame exactly as it is sent: the register number in bits 15-13 over the word.
        frames_[static_cast<std::size_t>(k)]->setText(
            QStringLiteral("%1")
                .arg((static_cast<unsigned>(k) << 13) + r.GetWord(k), 4, 16, QLatin1Char('0'))
                .toUpper());
    }
}

void CRegisterView::ApplyButtons()
{
    CRegister& r = *GetDocument()->m_pRegister;
    for (int k = 0; k < 8; ++k)
        for (int b = 0; b < 13; ++b)
            r.SetBits(k, 1u << b, bits_[static_cast<std::size_t>(13 * k + (12 - b))]->isChecked() ? 1 : 0);
    // This view needs the refresh as well: its frame texts change in OnUpdate, not here.
    GetDocument()->UpdateAllViews(nullptr);
}

// These ids must match the cases of OnCommand.
bool CRegisterView::HandlesCommand(int id) const
{
    return id == ID_UPDATE_DEVICE || id == ID_PRINT_REGISTERS || id == ID_LOAD_REGISTERS;
}

bool CRegisterView::OnCommand(int id)
{
    switch (id) {
    case ID_UPDATE_DEVICE: {
        ApplyButtons();
        // Eight word frames take about a third of a second: they run as a job off the window.
        CRegister* image = GetDocument()->m_pRegister.get();
        // The job holds a bare pointer, so the document's image must outlive it.
        RunPortJob(window(), [image] { image->WriteToChip(0); });
        return true;
    }
    case ID_PRINT_REGISTERS: PrintRegisters(); return true;
    case ID_LOAD_REGISTERS: LoadRegisters(); return true;
    default: return false;
    }
}

bool CRegisterView::OnUpdateCommand(CCmdUI& ui)
{
    if (ui.id >= ID_FILE_MRU_FIRST && ui.id <= ID_FILE_MRU_LAST) {
        ui.Enable(false);
        return true;
    }
    return false;
}

void CRegisterView::PrintRegisters()
{
    const CRegister& r = *GetDocument()->m_pRegister;
    std::array<std::uint32_t, 8> words{};
    for (int i = 0; i < 8; ++i)
        words[static_cast<std::size_t>(i)] = r.GetWord(i);
    PrintEepFile(this, WordEepText(words));
}

void CRegisterView::LoadRegisters()
{
    std::array<std::uint32_t, 8> words{};
    // The words are decoded into a local array first, so a failed load returns with the image and
    // the boxes unchanged.
    if (!LoadEepFile(this, [&words](std::span<const std::uint8_t> data) { return ReadWordEep(data, words); }))
        return;
    CRegister& r = *GetDocument()->m_pRegister;
    for (int i = 0; i < 8; ++i)
        r.SetWord(i, words[static_cast<std::size_t>(i)]);
    // The boxes must show the loaded words before ApplyButtons reads them, or the old box states
    // would overwrite the image.
    OnInitialUpdate();
    ApplyButtons();
}

} // namespace vnt::old
