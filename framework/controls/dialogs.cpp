/*
 * Builds three modal dialogs in code, each a vertical layout that ends in the same Close button.
 * Every widget gets the dialog as its parent, which deletes it, so the pointers kept as members
 * are not owned by them. Two of the dialogs derive their content: About turns a chip id into a
 * name, and the revision history joins version blocks into one CR LF text before it is shown.
 */
#include "framework/controls/dialogs.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/controls/colorref.h"
#include "framework/controls/hyperlink.h"

namespace {

// The dialog's one "Close" button (id 1).
void AddCloseButton(QDialog* dlg, QBoxLayout* layout)
{
    auto* box = new QDialogButtonBox(dlg);
    QPushButton* close = box->addButton(QStringLiteral("Close"), QDialogButtonBox::AcceptRole);
    // The Enter key closes the dialog too.
    close->setDefault(true);
    // The accept role makes the box emit accepted, which ends the dialog with the result Accepted.
    QObject::connect(box, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
    layout->addWidget(box);
}

QLabel* Text(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Plain text keeps Qt from reading markup characters in a text as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

CAboutDlg::CAboutDlg(std::uint32_t chipId, QWidget* parent, const QString& title) : QDialog(parent)
{
    setWindowTitle(title);
    setModal(true);
    // Passing the dialog installs this as its layout; the inner layouts have no parent until
    // addLayout hands them over.
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap(QStringLiteral(":/vantrel/controls/vantrel32.png")));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    auto* texts = new QVBoxLayout;
    product_ = Text(QStringLiteral("Vantrel Studio for %1").arg(ChipNameFor(chipId)), this);
    QFont bold = product_->font();
    bold.setBold(true);
    product_->setFont(bold);
    texts->addWidget(product_);
    texts->addWidget(Text(QStringLiteral("Made by Corvane."), this));
    texts->addWidget(Text(QStringLiteral("Product information, data sheets and application notes are found on "
                                         "Corvane's web pages (Help > Contact)."),
                          this));
    texts->addWidget(Text(QStringLiteral("This software may be copied and given away free of charge, unchanged "
                                         "and together with this notice, for use with Corvane's chips and "
                                         "evaluation boards."),
                          this));
    texts->addWidget(Text(QStringLiteral("Disclaimer: the software is provided \"as is\", without warranty of any "
                                         "kind. Corvane is not liable for any damage arising from its use."),
                          this));
    // The stretch of 1 gives extra width to the texts, not to the icon.
    top->addLayout(texts, 1);
    outer->addLayout(top);
    AddCloseButton(this, outer);
    // The notices wrap: at the narrowest width they take the most lines, and the dialog may not
    // get lower than that (a layout's own minimum leaves wrapped lines out).
    constexpr int kMinimumWidth = 380;
    // Has to follow the last widget, because the height is worked out from what the layout holds
    // by now.
    setMinimumSize(kMinimumWidth, outer->totalHeightForWidth(kMinimumWidth));
}

QString CAboutDlg::ChipNameFor(std::uint32_t chipId)
{
    // This id does not follow the naming rule below, which would give "QX8217".
    if (chipId == 0x8217)
        return QStringLiteral("QX583");
    // The hex digits of the id are the model number: 0x7302 gives "QX7302".
    return QStringLiteral("QX%1").arg(chipId, 0, 16);
}

QString CAboutDlg::GetProductText() const
{
    return product_->text();
}

CContactDlg::CContactDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Contact"));
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(Text(QStringLiteral("Corvane\nVantrel Studio support\nP.O. Box 1234\n0000 Example City"), this));
    support_ = new CHyperLink(this, 6131);
    product_ = new CHyperLink(this, 6128);
    // The table copies the two pointers, so both links must exist before it is filled.
    const struct {
        CHyperLink* link;
        const char* text;
        const char* url;
    } links[] = {
        {support_, "Technical support", kSupportUrl},
        {product_, "Products and documentation", kProductUrl},
    };
    for (const auto& l : links) {
        l.link->SetLinkText(QString::fromLatin1(l.text));
        l.link->SetURL(QString::fromLatin1(l.url));
        l.link->SetLinkColor(vnt::RGB(0, 0, 255));
        l.link->SetHoverColor(vnt::RGB(255, 0, 0));
        l.link->SetVisitedColor(vnt::RGB(5, 34, 143));
        l.link->EnableToolTip(true);
        // The link shows a description, so the tip is where the user sees the address it leads to.
        l.link->SetToolTipText(QString::fromLatin1(l.url));
        outer->addWidget(l.link);
    }
    AddCloseButton(this, outer);
    setMinimumWidth(300);
}

// The text opens with an empty line and the sentence naming the chips. Each block then adds a
// heading with module and version, followed by its lines. An empty block list leaves just the
// opening.
QString CRevisionHistoryDlg::BuildText(const QString& chips, const QString& module,
                                       const std::vector<RevisionBlock>& blocks)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = crlf;
    text += QStringLiteral("This revision history applies to %1.").arg(chips) + crlf;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // An empty line separates blocks, so there is none before the first heading or after the
        // last block.
        if (i > 0)
            text += crlf;
        // Both values go into one arg call, which fills the places in a single pass: a "%2" inside
        // the module name would stay as it is.
        text += QStringLiteral("- - - - - - - - %1 %2 - - - - - - - -").arg(module, blocks[i].version) + crlf;
        for (const QString& line : blocks[i].lines)
            text += line + crlf;
    }
    return text;
}

// BuildText can run here, before the base class is constructed, because it is static.
CRevisionHistoryDlg::CRevisionHistoryDlg(const QString& chips, const QString& module,
                                         const std::vector<RevisionBlock>& blocks, QWidget* parent)
    : CRevisionHistoryDlg(BuildText(chips, module, blocks), parent)
{
}

CRevisionHistoryDlg::CRevisionHistoryDlg(const QString& text, QWidget* parent) : QDialog(parent), text_(text)
{
    setWindowTitle(QStringLiteral("Revision History"));
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    edit_ = new QPlainTextEdit(this);
    edit_->setReadOnly(true);
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Long lines scroll sideways instead of wrapping, so the indentation of continuation lines
    // stays readable.
    edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Only this copy gets bare line feeds; text_ keeps its CR LF for GetText.
    QString shown = text_;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    edit_->setPlainText(shown);
    outer->addWidget(edit_, 1);
    AddCloseButton(this, outer);
    resize(560, 400);
}
