/*
 * Shows a chip's settings or registers as read-only text and carries out the few commands that
 * need no input form. OnUpdate rebuilds the whole text from the document: a normal view gets the
 * summary of m_pConfig, a register view a hex listing of m_pRegister. Resetting or recalculating
 * changes the document and then asks it to update its views, so the new text comes back through
 * OnUpdate. HandlesCommand says which commands are open, and OnCommand asks it before acting.
 */
#include "oldstudio/views/standinview.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "oldstudio/app/vantrelapp.h"
#include "oldstudio/app/vantreldoc.h"
#include "oldstudio/bus/portjob.h"
#include "oldstudio/core/stdiofile.h"
#include "oldstudio/views/viewtable.h"
#include "platform/fileio.h"
#include "platform/userdialogs.h"

namespace vnt::old {

CStandInView::CStandInView(CVantrelDoc* doc, int device, ViewKind kind, QWidget* parent)
    : CVantrelView(doc, device, kind, parent)
{
    auto* layout = new QVBoxLayout(this);
    title_ = new QLabel(this);
    text_ = new QPlainTextEdit(this);
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFont(QFont(QStringLiteral("Monospace")));
    layout->addWidget(title_);
    layout->addWidget(text_, 1);
}

void CStandInView::WriteSummary(CStdioFile& f) const
{
    const CConfig& c = *GetDocument()->m_pConfig;
    switch (Device()) {
    case kQX847:
    case kQX691: c.WriteSummaryWordChips(f); break;
    case kQX9327: c.WriteSummaryQX9327(f); break;
    case kQX9372: c.WriteSummaryQX9372(f); break;
    case kQX9345: c.WriteSummaryQX9345(f); break;
    case kQX9356: c.WriteSummaryQX9356(f); break;
    case kQX9361: c.WriteSummaryQX9361(f); break;
    // A device without a case of its own gets this summary, so a new chip needs a case here and a
    // look at the bank choice in Registers.
    default: c.WriteSummaryQX9383(f); break;
    }
}

std::string CStandInView::Registers() const
{
    const CRegister& r = *GetDocument()->m_pRegister;
    std::string out;
    if (IsWordChip()) {
        // The index goes into the top three bits of a 16-bit frame. With i = 3 and a word of
        // 0x0123, 3 << 13 is 0x6000 and the line reads "D 6123".
        for (int i = 0; i < 8; ++i)
            out += vnt::io::CFormat("%c %04X\n", 'A' + i, static_cast<unsigned>((i << 13) | r.GetWord(i)));
        return out;
    }
    // The index is padded to two places so that A[ 3] and A[12] line up.
    const auto list = [&out](const char* array, int n, auto get) {
        for (int i = 0; i < n; ++i)
            out += vnt::io::CFormat("%s[%2d] %02X\n", array, i, static_cast<unsigned>(get(i)));
    };
    if (Device() == kQX9327 || Device() == kQX9345)
        list("A", static_cast<int>(CRegister::kRegA), [&r](int i) { return r.GetRegA(i); });
    else if (Device() == kQX9372)
        list("B", static_cast<int>(CRegister::kRegB), [&r](int i) { return r.GetRegB(i); });
    else
        list("C", static_cast<int>(CRegister::kRegC), [&r](int i) { return r.GetRegC(i); });
    return out;
}

QString CStandInView::Text() const
{
    return text_->toPlainText();
}

void CStandInView::OnUpdate(CVantrelView*)
{
    title_->setText(QStringLiteral("%1 %2 view")
                        .arg(DeviceName(Device()),
                             Kind() == ViewKind::Normal ? QStringLiteral("normal") : QStringLiteral("register")));
    std::string text = Registers();
    if (Kind() == ViewKind::Normal) {
        // This file object is given no path and is read back through Text(), so the screen shares
        // its writer with PrintSettings.
        CStdioFile summary({});
        WriteSummary(summary);
        text = summary.Text();
        std::erase(text, '\r');
    }
    text_->setPlainText(QString::fromLatin1(text));
}

void CStandInView::Recalculate()
{
    // Nothing to calculate here: the parameters stand as they are.
    GetDocument()->SetCalculated(true);
    GetDocument()->UpdateAllViews(nullptr);
}

bool CStandInView::HandlesCommand(int id) const
{
    // Update Device depends on the chip and is open in both kinds of view; the other three depend
    // on the view kind.
    switch (id) {
    case ID_UPDATE_DEVICE: return IsWordChip();
    case ID_RESET_SETTINGS:
    case ID_RECALCULATE:
    case ID_PRINT_SETTINGS: return Kind() == ViewKind::Normal;
    default: return false;
    }
}

bool CStandInView::OnCommand(int id)
{
    if (!HandlesCommand(id))
        return false;
    CVantrelDoc* doc = GetDocument();
    switch (id) {
    case ID_UPDATE_DEVICE: {
        // Eight word frames take about a third of a second: they run as a job off the window.
        CRegister* image = doc->m_pRegister.get();
        // The job holds a bare pointer, so the document must keep its register image alive until
        // the job has ended.
        RunPortJob(window(), [image] { image->WriteToChip(0); });
        break;
    }
    case ID_RESET_SETTINGS:
        doc->m_pConfig->SetDefaults();
        doc->UpdateAllViews(nullptr);
        break;
    case ID_RECALCULATE: Recalculate(); break;
    case ID_PRINT_SETTINGS: PrintSettings(); break;
    default: break;
    }
    return true;
}

void CStandInView::PrintSettings()
{
    const auto path =
        vnt::ui::GetSaveFileName(this, QStringLiteral("Print settings to file"), QString(),
                                 QStringLiteral("Text Files (*.txt);;All Files (*)"), QStringLiteral("txt"));
    if (!path)
        return;
    CStdioFile f(path->toStdString());
    WriteSummary(f);
    // The result of closing decides whether the user is told that the file could not be written.
    if (!f.Close())
        vnt::ui::MessageBox(this, QStringLiteral("Could not write %1.").arg(*path), CVantrelApp::Title(),
                            vnt::ui::MB_OK | vnt::ui::MB_ICONWARNING);
}

} // namespace vnt::old
