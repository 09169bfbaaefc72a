/*
 * Builds the tabbed pane and keeps its Notes text within a fixed-size record. OnInitDialog creates
 * the pages and must run before tabs can be selected or tips shown; until then the pane's methods
 * find null pointers and do nothing. The order in which it adds tabs fixes the indexes that tab
 * changes, tips and page lookups rely on. Notes text takes a separate path: each edit passes
 * through LimitText, and the save and load methods translate between the editor's LF text and the
 * record's CR LF bytes.
 */
#include "plugins/kit/shell/viewtabdlg.h"

#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabBar>
#include <algorithm>
#include <cstring>

#include "framework/controls/tabctrlex.h"
#include "framework/controls/tooltipctrlex.h"
#include "framework/controls/uiclock.h"
#include "framework/registers/registerviewpage.h"
#include "plugins/kit/shell/chipstatuspanel.h"
#include "plugins/kit/shell/kitnormalview.h"
#include "plugins/kit/shell/pluginfamily.h"
#include "plugins/kit/shell/pluginwindow.h"

namespace {

// Entries 0 and 1 match the tab indexes of the first two views. Entry 2 belongs to Notes wherever
// that tab stands, so it must not be looked up by tab index.
const char* const kTabTips[] = {
    "System configuration parameters. All other settings configured\r\nautomatically in each test mode (i.e.: Simple "
    "and Packet RX/TX).\r\nThe registers that need to be modified after reset in a MCU-\r\nprogram, are displayed to "
    "the right and in the test tabs below.",
    "This view allows manual access to the chip registers, FIFO, etc.\r\nChanges in Normal View will not affect "
    "register entry-fields in Register View\r\n(unless applying \"Copy settings to Register View\").",
    "Text editor.",
};

} // namespace

// --- Notes ---

CNotesPage::CNotesPage(IPluginWindow* window, QWidget* parent) : CPluginPanel(window, parent)
{
    setObjectName(QStringLiteral("CNotesPage"));
    edit_ = new QPlainTextEdit(this);
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(8);
    edit_->setFont(font);
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Loading a record also sets the text and so runs the limit check, just as typing and pasting
    // do.
    connect(edit_, &QPlainTextEdit::textChanged, this, [this] { LimitText(); });
}

// Typing stops at the limit, counted as the record holds the text (a line break is CR LF): text
// beyond it is taken back at once.
void CNotesPage::LimitText()
{
    const QString text = edit_->toPlainText();
    // Each LF counts twice because SaveSettings turns it into two bytes: 32,760 characters of
    // which 7 are line breaks come to exactly 32,767 and pass.
    if (text.size() + text.count(QLatin1Char('\n')) <= kMaxLength)
        return;
    // Finds the longest prefix that fits, never splitting a line break: with 32,766 used, a letter
    // still fits but a line break costs 2 and ends the loop.
    qsizetype keep = 0;
    int used = 0;
    while (keep < text.size()) {
        const int cost = text[keep] == QLatin1Char('\n') ? 2 : 1;
        if (used + cost > kMaxLength)
            break;
        used += cost;
        ++keep;
    }
    // Read before setPlainText, which puts the cursor back at the start; the clamp keeps the
    // position inside the shortened text.
    const int pos = std::min(edit_->textCursor().position(), static_cast<int>(keep));
    // Without the block, setPlainText would emit textChanged and enter LimitText again from within
    // itself.
    QSignalBlocker block(edit_);
    edit_->setPlainText(text.left(keep));
    QTextCursor cursor = edit_->textCursor();
    cursor.setPosition(pos);
    edit_->setTextCursor(cursor);
}

vnt::io::Bytes CNotesPage::SaveSettings()
{
    vnt::io::Bytes out(kRecordSize, 0);
    // Windows text: CR LF line ends, single-byte characters.
    QString text = edit_->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray bytes = text.toLatin1();
    // The last byte is left out of the copy, so the zero fill guarantees a terminating NUL even
    // for a full-length text.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(bytes.size()), kRecordSize - 1);
    std::memcpy(out.data(), bytes.constData(), n);
    return out;
}

bool CNotesPage::LoadSettings(const std::uint8_t* record, std::size_t size)
{
    // A short record is refused before the editor is touched, so the present text stays. A longer
    // one is accepted and its extra bytes are ignored.
    if (!record || size < kRecordSize)
        return false;
    const auto* text = reinterpret_cast<const char*>(record);
    // The bound keeps the scan inside the record when it holds no NUL at all.
    const std::size_t n = strnlen(text, kRecordSize - 1);
    QString s = QString::fromLatin1(text, static_cast<qsizetype>(n));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    edit_->setPlainText(s);
    return true;
}

void CNotesPage::resizeEvent(QResizeEvent* e)
{
    CPluginPanel::resizeEvent(e);
    edit_->setGeometry(rect());
}

void CNotesPage::keyPressEvent(QKeyEvent* e)
{
    // Accepting Escape ends its way up the parent chain, where a dialog would take it as a request
    // to close.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    CPluginPanel::keyPressEvent(e);
}

// --- view tabs ---

CViewTabDlg::CViewTabDlg(IPluginWindow* window, QWidget* parent) : QWidget(parent), window_(window)
{
    setObjectName(QStringLiteral("CViewTabDlg"));
}

CViewTabDlg::~CViewTabDlg()
{
    // The tooltip is constructed without a parent, so it is deleted here; the pointer is still
    // null if OnInitDialog never ran.
    delete tooltip_;
}

// Call once, with makers.normalView set, since it is called unchecked; makers.extraPage may be
// empty.
void CViewTabDlg::OnInitDialog(const PageMakers& makers)
{
    tooltip_ = new CToolTipCtrlEx();
    tooltip_->Create(this);
    tabs_ = new CTabCtrlEx(this);
    tabs_->setObjectName(QStringLiteral("tab6023"));
    normalView_ = makers.normalView(tabs_);
    registerView_ = new CRegisterViewPage(window_, tabs_);
    const std::vector<ViewTabDecl>& extra = window_->Family().Declaration().extraViewTabs;
    // A missing page still takes a slot as null, which keeps page indexes in step with the
    // declared tabs and makes NotesTab() come out right.
    for (std::size_t i = 0; i < extra.size(); ++i)
        extraPages_.push_back(makers.extraPage ? makers.extraPage(static_cast<int>(i), tabs_) : nullptr);
    notes_ = new CNotesPage(window_, tabs_);
    tabs_->addTab(normalView_, QStringLiteral("Normal View"));
    tabs_->addTab(registerView_, QStringLiteral("Register View"));
    // A null page gets a blank widget as its tab. With two extra tabs they land at 2 and 3, and
    // Notes at 4.
    for (std::size_t i = 0; i < extra.size(); ++i)
        tabs_->addTab(extraPages_[i] ? static_cast<QWidget*>(extraPages_[i]) : new QWidget(tabs_), extra[i].title);
    tabs_->addTab(notes_, QStringLiteral("Notes"));
    tabs_->setCurrentIndex(VIEW_TAB_NORMAL);
    // Connected after the first selection, so building the tabs does not reach OnSelchangeTab.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) { OnSelchangeTab(tab); });
    // Tracking makes the bar report moves with no button held, which the tips depend on.
    tabs_->tabBar()->setMouseTracking(true);
    tabs_->tabBar()->installEventFilter(this);
    // Resize events that came before the tabs existed were ignored, so the size is applied now.
    LayoutPages();
}

CPluginPanel* CViewTabDlg::ExtraPage(int index) const
{
    return index >= 0 && index < ExtraPageCount() ? extraPages_[static_cast<std::size_t>(index)] : nullptr;
}

int CViewTabDlg::CurrentTab() const
{
    return tabs_ ? tabs_->currentIndex() : -1;
}

void CViewTabDlg::SelectTab(int tab)
{
    if (tabs_)
        tabs_->setCurrentIndex(tab);
}

void CViewTabDlg::SetUIState(int state)
{
    // Only the bar is disabled: SelectTab can still change the page from code during a test. Notes
    // is not told of the state and stays editable.
    if (tabs_)
        tabs_->tabBar()->setEnabled(state != UI_STATE_PACKET_TEST && state != UI_STATE_SIMPLE_TEST);
    if (normalView_)
        normalView_->SetUIState(state);
    if (registerView_)
        registerView_->SetUIState(state);
    for (CPluginPanel* page : extraPages_)
        if (page)
            page->EnableControls(state);
}

void CViewTabDlg::OnSelchangeTab(int tab)
{
    // Moving to any tab but the Normal View puts the status panel's test mode back to 0; returning
    // to the Normal View does not restore the former mode. A negative index means that no tab is
    // selected.
    if (tab != VIEW_TAB_NORMAL && tab >= 0 && window_->StatusPanel())
        window_->StatusPanel()->SetTestMode(0);
}

void CViewTabDlg::LayoutPages()
{
    if (!tabs_)
        return;
    // An 8-pixel margin on each side: a 400 by 300 pane gives tabs of 384 by 284. The clamp
    // prevents a negative size in a pane narrower or lower than 16.
    tabs_->setGeometry(8, 8, std::max(0, width() - 16), std::max(0, height() - 16));
}

void CViewTabDlg::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    LayoutPages();
}

void CViewTabDlg::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool CViewTabDlg::eventFilter(QObject* watched, QEvent* e)
{
    // The position comes from the UI clock, not from the event, so both event types are handled
    // alike. The event itself is passed on to the bar.
    if (e->type() == QEvent::MouseMove || e->type() == QEvent::HoverMove)
        OnMouseMove(vnt::ui::Clock::Current().CursorPos());
    return QWidget::eventFilter(watched, e);
}

void CViewTabDlg::OnMouseMove(QPoint globalPos)
{
    if (!tooltip_->IsTracking())
        tooltip_->SetTracking(true);
    QWidget* bar = tabs_->tabBar();
    const int tab = tabs_->HitTestScreen(globalPos);
    // The tabs share one window: each tab is a region of its own, so each shows its own text.
    if (!(tooltip_->isVisible() && tooltip_->GetRegionId() == tab))
        tooltip_->Hide();
    QString tip;
    // With one extra tab NotesTab() is 3: tab 2 takes the family's entry 0 and tab 3 the Notes
    // text. An index outside the tabs leaves the tip empty, so nothing is shown.
    if (tab == VIEW_TAB_NORMAL || tab == VIEW_TAB_REGISTER)
        tip = QString::fromUtf8(kTabTips[tab]);
    else if (tab == NotesTab())
        tip = QString::fromUtf8(kTabTips[2]);
    else if (tab > VIEW_TAB_REGISTER && tab < NotesTab())
        tip = window_->Family().Declaration().extraViewTabs[static_cast<std::size_t>(tab - VIEW_TAB_NOTES)].tip;
    if (!tip.isEmpty())
        tooltip_->ShowDelayed(bar, globalPos.x(), globalPos.y(),
                              tip.replace(QStringLiteral("\r\n"), QStringLiteral("\n")), 400, true, tab);
    lastUnderCursor_ = bar;
}
