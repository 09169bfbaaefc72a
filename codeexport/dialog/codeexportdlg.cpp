/*
 * Builds the export dialog in code and turns the registers into text through an editable template.
 * The caller supplies registers, summary and chip type before DoModal, whose start-up step reads
 * them. Edits to the template fields lead to GenerateOutput, which collects the fields, has
 * RenderExport produce the text and keeps it in m_outputText. Copying and writing to file use that
 * string with its CR LF line ends, not the LF text shown in the box. Templates are listed, loaded,
 * saved and deleted by name, where a leading '*' in the list marks a chip-specific one.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWindow>

#include "codeexport/codeexport.h"
#include "codeexport/dialog/helptext.h"
#include "codeexport/files/templatefiles.h"
#include "platform/fileio.h"
#include "platform/userdialogs.h"

using namespace vnt::codeexport;

namespace {

// The template list sorts as users know from other sorted lists: ignoring case.
class TemplateListItem : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    // Called by QListWidget when it sorts. Names that differ only in case fall back to an exact
    // comparison, so their order is fixed: "ABC" comes before "abc".
    bool operator<(const QListWidgetItem& other) const override
    {
        const int byCase = text().compare(other.text(), Qt::CaseInsensitive);
        return byCase != 0 ? byCase < 0 : text() < other.text();
    }
};

// Template and output texts are single-byte.
std::string Latin1(const QString& s)
{
    // Characters outside Latin-1 do not survive this conversion.
    return s.toLatin1().toStdString();
}

QString FromLatin1(const std::string& s)
{
    // The explicit size keeps null bytes inside the text from ending it early.
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// Multi-line fields hold LF; the engine and the template files take CR LF.
std::string ToCrLf(const QString& s)
{
    // "a\nb" becomes "a\r\nb". The input must hold bare LF, as QPlainTextEdit returns it; an
    // existing CR LF would get a second CR.
    std::string out;
    for (char c : Latin1(s)) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

QString FromCrLf(const std::string& s)
{
    // Only CR LF pairs are changed; a lone CR or LF stays.
    QString t = FromLatin1(s);
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return t;
}

// The save dialog's file types, most likely first.
const char* const kFilterSniffer =
    "Packet sniffer radio settings (*.prs);;C/C++ Header File (*.h);;C File (*.c);;All Files (*)";
const char* const kFilterAll =
    "All Files (*);;C/C++ Header File (*.h);;C File (*.c);;Packet sniffer radio settings (*.prs)";

// Draws a small page with four text lines. Odd rows (3 and 9) run to column 11 and even rows (6
// and 12) to column 9.
QIcon DialogIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::white);
    p.drawRect(2, 0, 11, 15);
    p.setPen(QColor(0, 70, 160));
    for (int y = 3; y <= 12; y += 3)
        p.drawLine(4, y, y % 2 ? 11 : 9, y);
    return QIcon(pm);
}

// The button has no parent yet; the dialog takes ownership once the layout holding it is
// installed.
QPushButton* Button(const QString& text, const char* name)
{
    auto* b = new QPushButton(text);
    b->setObjectName(QLatin1String(name));
    // No button is the default: Enter in a field must not press one.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace

CCodeExportDlg::CCodeExportDlg(QWidget* parent) : QDialog(parent)
{
    BuildControls();
}

CCodeExportDlg::~CCodeExportDlg() = default;

// Widgets are created without a parent and become children of the dialog through the outer layout.
// Signals are connected last, because the first change already makes GenerateOutput read all the
// fields.
void CCodeExportDlg::BuildControls()
{
    setWindowTitle(QStringLiteral("Vantrel\u00AE Studio Code Export"));

    m_edtTemplateName = new QLineEdit;
    m_edtTemplateName->setObjectName("templateName");
    QPushButton* btnSave = Button("&Save", "save");
    m_chkChipSpecific = new QCheckBox("Make chip specific");
    m_chkChipSpecific->setObjectName("chipSpecific");
    m_chkNormalViewSummary = new QCheckBox("Normal View summary");
    m_chkNormalViewSummary->setObjectName("normalViewSummary");
    m_edtCommentStart = new QLineEdit;
    m_edtCommentStart->setObjectName("commentStart");
    m_edtCommentEnd = new QLineEdit;
    m_edtCommentEnd->setObjectName("commentEnd");
    m_edtHeader = new QPlainTextEdit;
    m_edtHeader->setObjectName("header");
    m_edtRegisterFormat = new QLineEdit;
    m_edtRegisterFormat->setObjectName("registerFormat");
    m_edtFooter = new QPlainTextEdit;
    m_edtFooter->setObjectName("footer");
    for (QPlainTextEdit* e : {m_edtHeader, m_edtFooter}) {
        e->setLineWrapMode(QPlainTextEdit::NoWrap);
        // Tab moves to the next control instead of being typed into the text.
        e->setTabChangesFocus(true);
        e->setFixedHeight(e->fontMetrics().lineSpacing() * 4 + 12);
    }

    m_lstTemplates = new QListWidget;
    m_lstTemplates->setObjectName("templates");
    // Items are placed by TemplateListItem's comparison as they are added.
    m_lstTemplates->setSortingEnabled(true);
    QPushButton* btnRefresh = Button("&Refresh list", "refreshList");
    QPushButton* btnDelete = Button("Delete", "delete");

    m_tab = new QTabBar;
    m_tab->setObjectName("tabs");
    m_tab->addTab("Output");
    m_tab->addTab("Help");
    m_tab->setExpanding(false);
    m_edtOutput = new QPlainTextEdit;
    m_edtOutput->setObjectName("output");
    m_edtHelp = new QPlainTextEdit;
    m_edtHelp->setObjectName("help");
    for (QPlainTextEdit* e : {m_edtOutput, m_edtHelp}) {
        e->setReadOnly(true);
        e->setLineWrapMode(QPlainTextEdit::NoWrap);
    }
    // Overrides the loop above: help is running text and wraps, while output lines keep their
    // length.
    m_edtHelp->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPushButton* btnCopy = Button("&Copy to clipboard", "copyToClipboard");
    QPushButton* btnWrite = Button("&Write to file", "writeToFile");
    m_edtFileName = new QLineEdit;
    m_edtFileName->setObjectName("fileName");
    QPushButton* btnClose = Button("Close", "close");

    // Format section.
    auto* format = new QGridLayout;
    format->addWidget(new QLabel("Template name:"), 0, 0);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(m_edtTemplateName, 1);
    nameRow->addWidget(btnSave);
    nameRow->addWidget(m_chkChipSpecific);
    format->addLayout(nameRow, 0, 1);
    auto* commentRow = new QHBoxLayout;
    commentRow->addWidget(m_chkNormalViewSummary);
    commentRow->addSpacing(16);
    commentRow->addWidget(new QLabel("Comment delimiters:"));
    commentRow->addWidget(m_edtCommentStart);
    commentRow->addWidget(m_edtCommentEnd);
    format->addLayout(commentRow, 1, 1);
    format->addWidget(new QLabel("Header:"), 2, 0, Qt::AlignTop);
    format->addWidget(m_edtHeader, 2, 1);

    // Pairs a button's caption and object name with its handler. Object names differ only in case
    // for some tags, such as tagRD, tagRd and tagrd, so lookups must respect case.
    struct TagButton {
        const char* text;
        const char* name;
        void (CCodeExportDlg::*handler)();
    };
    static const TagButton kTags[] = {
        {"RN", "tagRN", &CCodeExportDlg::OnBtnRnUpper}, {"rn", "tagrn", &CCodeExportDlg::OnBtnRnLower},
        {"RD", "tagRD", &CCodeExportDlg::OnBtnRdUpper}, {"Rd", "tagRd", &CCodeExportDlg::OnBtnRd},
        {"rd", "tagrd", &CCodeExportDlg::OnBtnRdLower}, {"AH", "tagAH", &CCodeExportDlg::OnBtnAhUpper},
        {"ah", "tagah", &CCodeExportDlg::OnBtnAhLower}, {"AD", "tagAD", &CCodeExportDlg::OnBtnAd},
        {"VH", "tagVH", &CCodeExportDlg::OnBtnVhUpper}, {"vh", "tagvh", &CCodeExportDlg::OnBtnVhLower},
        {"VD", "tagVD", &CCodeExportDlg::OnBtnVd},      {"<<", "tagAlign", &CCodeExportDlg::OnBtnLeftAlign},
    };
    auto* tagRow = new QHBoxLayout;
    tagRow->setSpacing(2);
    for (const TagButton& t : kTags) {
        QPushButton* b = Button(QLatin1String(t.text), t.name);
        // The register template keeps the focus and its selection while a tag is inserted.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedWidth(32);
        connect(b, &QPushButton::clicked, this, t.handler);
        tagRow->addWidget(b);
    }
    tagRow->addStretch(1);
    format->addLayout(tagRow, 3, 1);
    format->addWidget(new QLabel("For each register:"), 4, 0);
    format->addWidget(m_edtRegisterFormat, 4, 1);
    format->addWidget(new QLabel("Footer:"), 5, 0, Qt::AlignTop);
    format->addWidget(m_edtFooter, 5, 1);

    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(m_lstTemplates, 1);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(btnRefresh);
    listButtons->addWidget(btnDelete);
    listColumn->addLayout(listButtons);

    auto* top = new QHBoxLayout;
    top->addLayout(format, 3);
    top->addLayout(listColumn, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnCopy);
    bottom->addWidget(btnWrite);
    bottom->addSpacing(12);
    bottom->addWidget(new QLabel("Filename:"));
    bottom->addWidget(m_edtFileName, 1);
    bottom->addSpacing(12);
    bottom->addWidget(btnClose);

    // Installing the layout on the dialog gives the widgets in the nested layouts their parent.
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(m_tab);
    outer->addWidget(m_edtOutput, 1);
    outer->addWidget(m_edtHelp, 1);
    outer->addLayout(bottom);
    // Output and Help occupy the same area; OnSelchangeTab shows one of them at a time.
    m_edtHelp->hide();
    resize(820, 680);

    connect(m_tab, &QTabBar::currentChanged, this, &CCodeExportDlg::OnSelchangeTab);
    // textChanged also fires when code sets a field, so AddTag and the loading of a template
    // render without a call of their own.
    connect(m_edtRegisterFormat, &QLineEdit::textChanged, this, &CCodeExportDlg::OnChangeEdtRegisterFormat);
    connect(m_edtFooter, &QPlainTextEdit::textChanged, this, &CCodeExportDlg::OnChangeEdtFooter);
    connect(m_edtHeader, &QPlainTextEdit::textChanged, this, &CCodeExportDlg::OnChangeEdtHeader);
    connect(m_edtCommentStart, &QLineEdit::textChanged, this, &CCodeExportDlg::OnChangeEdtCommentStart);
    connect(m_edtCommentEnd, &QLineEdit::textChanged, this, &CCodeExportDlg::OnChangeEdtCommentEnd);
    // clicked fires for the user only, not for setChecked, so code that sets this box must render
    // by itself.
    connect(m_chkNormalViewSummary, &QCheckBox::clicked, this, &CCodeExportDlg::OnChkNormalViewSummary);
    connect(btnSave, &QPushButton::clicked, this, &CCodeExportDlg::OnBtnSave);
    connect(btnRefresh, &QPushButton::clicked, this, &CCodeExportDlg::OnBtnRefreshList);
    connect(m_lstTemplates, &QListWidget::itemDoubleClicked, this, &CCodeExportDlg::OnDblclkLstTemplates);
    connect(btnDelete, &QPushButton::clicked, this, &CCodeExportDlg::OnBtnDelete);
    connect(btnWrite, &QPushButton::clicked, this, &CCodeExportDlg::OnWriteToFile);
    connect(btnCopy, &QPushButton::clicked, this, &CCodeExportDlg::OnBtnCopyToClipboard);
    // Closing goes through reject, because accept is overridden to do nothing.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Registers keep the order of the calls, and duplicates are kept too. Nothing is rendered here;
// the new entry appears with the next render.
void CCodeExportDlg::AddRegister(const char* name, const char* description, std::uint32_t address,
                                 std::int32_t addressBytes, std::uint32_t value, std::int32_t valueBytes)
{
    m_registers.push_back({name ? name : "", description ? description : "", address, addressBytes, value, valueBytes});
}

// Call it before DoModal: OnInitDialog decides from this text whether the summary box is enabled.
void CCodeExportDlg::SetNormalViewSummary(const char* text)
{
    m_summary = text ? text : "";
}

void CCodeExportDlg::SetChipType(const char* text)
{
    m_chipType = text ? text : "";
}

void CCodeExportDlg::ResetRegisters()
{
    m_registers.clear();
    // clear alone keeps the capacity; this asks for the memory back. The text already rendered is
    // left as it is.
    m_registers.shrink_to_fit();
}

int CCodeExportDlg::DoModal()
{
    OnInitDialog();
    // Made without a parent by the export functions: it belongs to the window the export was
    // chosen in and blocks that window alone (that window does not own it, so closing it never
    // deletes the dialog under its caller).
    QWidget* owner = parentWidget() ? nullptr : QApplication::activeWindow();
    // Without an active window that has a native handle, or when the dialog has a parent, RunModal
    // below is used instead.
    if (owner && owner != this && owner->windowHandle()) {
        // Forces the native window into existence; before that windowHandle() may be null, and the
        // next line would dereference it.
        winId();
        windowHandle()->setTransientParent(owner->windowHandle());
        // Has to be set while the dialog is still hidden, as Qt does not apply a modality change
        // to a visible window.
        setWindowModality(Qt::WindowModal);
        return exec();
    }
    return vnt::ui::RunModal(*this);
}

// Runs at each DoModal, after the caller has set the chip type and summary. It does not render, so
// a new dialog shows no output until a field changes or a template is loaded.
void CCodeExportDlg::OnInitDialog()
{
    setWindowIcon(DialogIcon());
    m_tab->setCurrentIndex(0);
    // Called directly because setCurrentIndex emits no signal when tab 0 is already current.
    OnSelchangeTab();
    m_edtHelp->setPlainText(FromCrLf(kHelpText));
    QFont font(QStringLiteral("Courier New"), 9);
    font.setStyleHint(QFont::TypeWriter);
    // Where Courier New is not installed, the system's fixed-width font keeps aligned output in
    // columns.
    if (!QFontDatabase::hasFamily(font.family()))
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Repeated because the system font brings its own size.
    font.setPointSize(9);
    m_edtOutput->setFont(font);
    m_chkNormalViewSummary->setEnabled(!m_summary.empty());
    OnBtnRefreshList();
}

// Index 0 is Output and any other index counts as Help. The hidden box is also disabled.
void CCodeExportDlg::OnSelchangeTab()
{
    const bool output = m_tab->currentIndex() == 0;
    m_edtOutput->setVisible(output);
    m_edtOutput->setEnabled(output);
    m_edtHelp->setVisible(!output);
    m_edtHelp->setEnabled(!output);
}

// This and the next handlers each insert one fixed tag. Letter case is part of the tag: @RD@, @Rd@
// and @rd@ are three different ones.
void CCodeExportDlg::OnBtnRnUpper()
{
    AddTag("@RN@");
}
void CCodeExportDlg::OnBtnRnLower()
{
    AddTag("@rn@");
}
void CCodeExportDlg::OnBtnRdUpper()
{
    AddTag("@RD@");
}
void CCodeExportDlg::OnBtnRd()
{
    AddTag("@Rd@");
}
void CCodeExportDlg::OnBtnRdLower()
{
    AddTag("@rd@");
}
void CCodeExportDlg::OnBtnAhUpper()
{
    AddTag("@AH@");
}
void CCodeExportDlg::OnBtnAhLower()
{
    AddTag("@ah@");
}
void CCodeExportDlg::OnBtnAd()
{
    AddTag("@AD@");
}
void CCodeExportDlg::OnBtnVhUpper()
{
    AddTag("@VH@");
}
void CCodeExportDlg::OnBtnVhLower()
{
    AddTag("@vh@");
}
void CCodeExportDlg::OnBtnVd()
{
    AddTag("@VD@");
}
void CCodeExportDlg::OnBtnLeftAlign()
{
    AddTag("@<<@");
}

// With "b" selected in "a = b", start is 4 and length 1, so the tag @VH@ gives "a = @VH@" with the
// cursor at 8. Without a selection the length is 0 and the tag is inserted at the cursor. Null
// inserts nothing.
void CCodeExportDlg::AddTag(const char* tag)
{
    const QString t = QLatin1String(tag ? tag : "");
    QString text = m_edtRegisterFormat->text();
    qsizetype start = m_edtRegisterFormat->cursorPosition();
    qsizetype length = 0;
    if (m_edtRegisterFormat->hasSelectedText()) {
        start = m_edtRegisterFormat->selectionStart();
        length = m_edtRegisterFormat->selectedText().size();
    }
    text.replace(start, length, t);
    // Replaces the whole field, which renders the output through textChanged and moves the cursor
    // to the end; the cursor is therefore set again below.
    m_edtRegisterFormat->setText(text);
    m_edtRegisterFormat->setFocus();
    m_edtRegisterFormat->setCursorPosition(static_cast<int>(start + t.size()));
}

void CCodeExportDlg::OnChangeEdtRegisterFormat()
{
    // The result is ignored: while a tag is being typed the number of '@' is odd for a moment, and
    // that is no reason for a message.
    GenerateOutput();
}

// Rebuilds everything from the current fields on each call, so no state carries over from the
// previous render. The stored tokens, lines and text are replaced even when the result is 0.
int CCodeExportDlg::GenerateOutput()
{
    ExportTexts texts;
    texts.registerTemplate = Latin1(m_edtRegisterFormat->text());
    // Only the multi-line fields need line-end conversion; the others hold a single line.
    texts.header = ToCrLf(m_edtHeader->toPlainText());
    texts.footer = ToCrLf(m_edtFooter->toPlainText());
    texts.commentStart = Latin1(m_edtCommentStart->text());
    texts.commentEnd = Latin1(m_edtCommentEnd->text());
    // A loaded template can tick the box although it is disabled for lack of a summary, so both
    // states count.
    texts.withSummary = m_chkNormalViewSummary->isEnabled() && m_chkNormalViewSummary->isChecked();
    texts.summary = m_summary;
    texts.chipType = m_chipType;
    ExportOutput out = RenderExport(texts, m_registers);
    m_tokens = std::move(out.tokens);
    m_outputLines = std::move(out.lines);
    m_outputText = std::move(out.text);
    // The box gets LF text, while m_outputText keeps CR LF for the clipboard and the file.
    m_edtOutput->setPlainText(FromCrLf(m_outputText));
    return out.result;
}

void CCodeExportDlg::OnBtnSave()
{
    const QString name = m_edtTemplateName->text();
    // Without a name there is no file to write, so the click does nothing.
    if (name.isEmpty())
        return;
    TemplateFile t;
    t.commentStart = Latin1(m_edtCommentStart->text());
    t.commentEnd = Latin1(m_edtCommentEnd->text());
    // Stores the tick even when the box is disabled, so that saving a template without a summary
    // at hand does not lose the setting.
    t.summaryFlag = m_chkNormalViewSummary->isChecked() ? 1 : 0;
    t.header = ToCrLf(m_edtHeader->toPlainText());
    t.registerTemplate = Latin1(m_edtRegisterFormat->text());
    t.footer = ToCrLf(m_edtFooter->toPlainText());
    t.outputFileName = Latin1(m_edtFileName->text());
    // The name is passed as UTF-8, unlike the template's contents, which are Latin-1.
    if (SaveTemplate(name.toStdString(), m_chkChipSpecific->isChecked(), m_chipType, t) != TemplateStatus::Ok) {
        vnt::ui::MessageBox(this,
                            "The template name is used directly to name the template file. The file could not be "
                            "opened for write access, most likely because the file name contains illegal characters.",
                            "Error", vnt::ui::MB_OK | vnt::ui::MB_ICONERROR);
        return;
    }
    // Makes a newly saved template appear in the list.
    OnBtnRefreshList();
}

void CCodeExportDlg::OnBtnRefreshList()
{
    // Deletes the items, so item pointers taken earlier must not be used after a refresh.
    m_lstTemplates->clear();
    for (const std::string& entry : ListTemplates(m_chipType))
        m_lstTemplates->addItem(new TemplateListItem(QString::fromStdString(entry)));
}

void CCodeExportDlg::OnDblclkLstTemplates()
{
    const QListWidgetItem* item = m_lstTemplates->currentItem();
    if (!item)
        return;
    QString name = item->text();
    // The '*' belongs to the list entry, not to the name: "*My regs" loads "My regs" as a
    // chip-specific template.
    const bool chipSpecific = name.startsWith('*');
    if (chipSpecific)
        name.remove(0, 1);
    // The kind follows from the template's name, with the packet sniffer test first; names
    // matching neither text give "h".
    m_outputKind = name.contains("Packet sniffer settings") ? "prs" : name.contains("RF settings SoC") ? "c" : "h";

    TemplateFile t;
    const TemplateStatus status = LoadTemplate(name.toStdString(), chipSpecific, m_chipType, t);
    // Both failure branches return before any field is touched, so the text being edited survives
    // a failed load.
    if (status == TemplateStatus::Damaged) {
        vnt::ui::MessageBox(this, "The template file is damaged and could not be loaded.", "Error",
                            vnt::ui::MB_OK | vnt::ui::MB_ICONERROR);
        return;
    }
    if (status != TemplateStatus::Ok) {
        vnt::ui::MessageBox(this, "The template file could not be opened for read access.", "Error",
                            vnt::ui::MB_OK | vnt::ui::MB_ICONERROR);
        return;
    }
    // The fields change one after another, and each changed text field renders a mix of old and
    // new values. Only the final GenerateOutput sees the complete template, including the tick,
    // which triggers no render.
    m_edtTemplateName->setText(name);
    m_chkChipSpecific->setChecked(chipSpecific);
    m_edtCommentStart->setText(FromLatin1(t.commentStart));
    m_edtCommentEnd->setText(FromLatin1(t.commentEnd));
    m_chkNormalViewSummary->setChecked(t.summaryFlag != 0);
    m_edtHeader->setPlainText(FromCrLf(t.header));
    m_edtRegisterFormat->setText(FromLatin1(t.registerTemplate));
    m_edtFooter->setPlainText(FromCrLf(t.footer));
    // A template without a stored file name clears the field, so that the name from the previous
    // template does not remain.
    m_edtFileName->setText(t.outputFileName ? FromLatin1(*t.outputFileName) : QString());
    GenerateOutput();
}

void CCodeExportDlg::OnBtnDelete()
{
    const QListWidgetItem* item = m_lstTemplates->currentItem();
    // An item can be current without being selected; deleting requires the visible selection.
    if (!item || !item->isSelected())
        return;
    // Any answer other than Yes leaves the file alone.
    if (vnt::ui::MessageBox(this, "Are you sure that you want to delete this template file from the disk?",
                            "Confirmation required", vnt::ui::MB_YESNO | vnt::ui::MB_ICONQUESTION) != vnt::ui::IDYES)
        return;
    // A copy of the text, stripped of the '*' mark just as when loading.
    QString name = item->text();
    const bool chipSpecific = name.startsWith('*');
    if (chipSpecific)
        name.remove(0, 1);
    switch (DeleteTemplate(name.toStdString(), chipSpecific, m_chipType)) {
    case TemplateStatus::Ok: break;
    case TemplateStatus::Shipped:
        vnt::ui::MessageBox(this, "Templates installed with Vantrel Studio cannot be deleted.", "Error",
                            vnt::ui::MB_OK | vnt::ui::MB_ICONERROR);
        break;
    default:
        vnt::ui::MessageBox(this, "The template file could not be deleted.", "Error",
                            vnt::ui::MB_OK | vnt::ui::MB_ICONERROR);
        break;
    }
    // Runs after a failure as well, so the list shows what ListTemplates finds now.
    OnBtnRefreshList();
}

void CCodeExportDlg::OnWriteToFile()
{
    const QString suggested = FromLatin1(ReplaceChipId(Latin1(m_edtFileName->text()), m_chipType));
    // Looks for the literal text "*.prs": a pattern such as "*.prs" offers the sniffer type first,
    // but "a.prs" does not.
    const char* filter = suggested.contains("*.prs") ? kFilterSniffer : kFilterAll;
    const auto path = vnt::ui::GetSaveFileName(this, "Save As", suggested, QLatin1String(filter));
    // No value or an empty path means that no file was chosen, and nothing is written.
    if (!path || path->isEmpty())
        return;
    // Writes the text as last rendered, with CR LF line ends.
    if (!vnt::io::WriteFileAtomic(path->toStdString(), m_outputText))
        vnt::ui::MessageBox(this, "Could not open the specified file for write access!", "Error",
                            vnt::ui::MB_OK | vnt::ui::MB_ICONERROR);
}

void CCodeExportDlg::OnBtnCopyToClipboard()
{
    // Only shows the user what was copied; the clipboard text comes from m_outputText and so keeps
    // its CR LF.
    m_edtOutput->selectAll();
    // An empty selection copies nothing: the clipboard keeps what it held.
    if (!m_outputText.empty())
        QApplication::clipboard()->setText(FromLatin1(m_outputText));
}
