/*
 * Builds the studio's main dialog, with the device pages laid over a tab control, and keeps their
 * lists in step with the boards attached. A discovery pass goes from OnTimer to
 * StartDiscoveryPass, whose worker thread fills one DiscoveryPass and posts a message; event then
 * calls DiscoveryPassDone, which joins the worker and gives the result to the pages on the
 * dialog's thread. Two flags keep passes from overlapping, and m_ezUsbMask remembers which EZ-USB
 * boards have been taken. Tab changes go through OnSelchangeTab, which shows the right page and
 * saves the choice.
 */
#include "devmgr/devicemanagerdlg.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <array>
#include <memory>

#include "boards/koralebinfo.h"
#include "devmgr/ezusbboardpage.h"
#include "devmgr/fileversionsdlg.h"
#include "devmgr/hovertips.h"
#include "devmgr/legacypages.h"
#include "devmgr/probeboardpage.h"
#include "devmgr/usbboardpage.h"
#include "framework/controls/listctrlex.h"
#include "framework/controls/tabctrlex.h"
#include "platform/devicechange.h"
#include "platform/settings.h"
#include "platform/userdialogs.h"

namespace {

constexpr int kPictureWidth = 172;
constexpr int kMargin = 12;
// Room under the tab control for the File versions button: a gap of 12, the button's 22 and
// another 12 make 46.
constexpr int kBottomMargin = 46;

// The picture at the dialog's left edge.
class CSidePicture : public QWidget {
public:
    explicit CSidePicture(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0, 60, 120));
        g.setColorAt(1, QColor(0, 140, 170));
        p.fillRect(rect(), g);
        const QPixmap icon(QStringLiteral(":/vantrel/controls/vantrel32.png"));
        if (!icon.isNull())
            p.drawPixmap((width() - 64) / 2, 24, 64, 64, icon);
        p.setPen(Qt::white);
        QFont f = font();
        f.setPointSize(f.pointSize() + 5);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 100, width(), 30), Qt::AlignHCenter, QStringLiteral("Vantrel\u00AE"));
        f.setPointSize(f.pointSize() - 3);
        f.setBold(false);
        p.setFont(f);
        p.drawText(QRect(0, 130, width(), 24), Qt::AlignHCenter, QStringLiteral("Studio"));
    }
};

struct TabRow {
    const char* title;
    const char* tip;
};
// The position here is the tab's index: the constructor adds the rows by number and TabTip looks a
// tip up by the same number, so a row moved here must move there too.
const std::array<TabRow, 6> kTabs = {{
    {"Vantrel\u00AE 01 DK", "Vantrel\u00AE 01 Development Kit:\r\nQX847\r\nQX691"},
    {"Vantrel\u00AE 02 DK",
     "Vantrel\u00AE 02 Development Kit:\r\nQX9327\r\nQX9345\r\nQX9356\r\nQX9372\r\nQX9361\r\nQX9383"},
    {"Vantrel\u00AE 03 DK", "Vantrel\u00AE 03 Development Kit:\r\nQX6546\r\nQX6559"},
    {"Vantrel\u00AE 04 DK",
     "Vantrel\u00AE 04 Development Kit:\r\nQX8203\r\nQX7302\r\nQX8255\r\nQX7372\r\nQX8214\r\nQX8203E\r\nQX8238\r\n"
     "QX7318\r\nQX6583\r\nQX6586\r\nQX7319\r\nQX8241"},
    {"Vantrel\u00AE 05 DK", "Vantrel\u00AE 05 Development Kit:\r\n\r\nQX6592\r\nQX6593"},
    {"Tornel", "Vantrel\u00AE Tornel Development Kit:\r\n\r\nQX583"},
}};

} // namespace

CRegDwordSetting::CRegDwordSetting(const QString& keyPath, const QString& valueName)
    : m_keyPath(keyPath), m_valueName(valueName)
{
}

bool CRegDwordSetting::DoExchange(Exchange what)
{
    switch (what) {
    case Exchange::Read: m_value = vnt::settings::GetDword(m_valueName, 0); return true;
    case Exchange::Write: return vnt::settings::SetDword(m_valueName, m_value);
    case Exchange::Reset: m_value = 0; return true;
    }
    return false;
}

void CRegDwordSetting::Read()
{
    if (!DoExchange(Exchange::Read))
        DoExchange(Exchange::Reset);
    AfterRead();
}

// BeforeWrite runs first, so a subclass can still set m_value; a failed write gives 1.
long CRegDwordSetting::Write()
{
    BeforeWrite();
    return DoExchange(Exchange::Write) ? 0 : 1;
}

CDeviceManagerDlg::CDeviceManagerDlg(QWidget* parent)
    : QDialog(parent), m_picture(new CSidePicture(this)), m_tab(new CTabCtrlEx(this)),
      m_fileVersions(new QPushButton(QStringLiteral("File versions..."), this)),
      m_activePanel(QStringLiteral("Software\\Corvane\\Vantrel Studio\\Settings"), QStringLiteral("activePanel")),
      m_tips(new vnt::devmgr::HoverTips(this)), m_deviceChange(new vnt::DeviceChangeNotifier(this))
{
    setWindowTitle(QStringLiteral("Vantrel\u00AE Studio"));
    setWindowIcon(QIcon(QStringLiteral(":/vantrel/controls/vantrel32.png")));

    // The tab control draws only its tabs and frame; the pages lie over it.
    auto addTab = [this](int i) {
        m_tab->addTab(new QWidget(), QString::fromUtf8(kTabs[static_cast<std::size_t>(i)].title));
        return m_tab->count() - 1;
    };
    addTab(0);
    m_legacyDk01 = new CLegacyDk01Page(this);
    m_legacyDk01->m_tabIndex = 0;
    addTab(1);
    m_legacyDk02 = new CLegacyDk02Page(this);
    m_legacyDk02->m_tabIndex = m_tab->count() - 1;
    m_ezUsb = new CEzUsbBoardPage(this);
    m_ezUsb->m_tabIndex = addTab(2);
    m_ezUsb->show();
    m_usb = new CUsbBoardPage(this);
    m_usb->m_tab04 = addTab(3);
    m_usb->show();
    m_usb->m_tab05 = addTab(4);
    m_probe = new CProbeBoardPage(this);
    m_probe->m_tabIndex = addTab(5);
    m_probe->show();

    m_tips->Add(m_tab->tabBar(), [this](QPoint local, int* region) {
        *region = m_tab->tabBar()->tabAt(local);
        return TabTip(*region);
    });

    connect(m_tab, &QTabWidget::currentChanged, this, [this](int) { OnSelchangeTab(); });
    connect(m_fileVersions, &QPushButton::clicked, this, &CDeviceManagerDlg::OnFileVersions);
    connect(m_deviceChange, &vnt::DeviceChangeNotifier::deviceChanged, this, &CDeviceManagerDlg::OnDeviceChange);

    m_activePanel.Read();
    {
        // Without the blocker, restoring the tab could run OnSelchangeTab here and again below.
        const QSignalBlocker block(m_tab);
        // A saved number past the last tab is ignored: with six tabs 5 is restored, while 6 leaves
        // the current tab.
        if (m_activePanel.m_value < static_cast<std::uint32_t>(m_tab->count()))
            m_tab->setCurrentIndex(static_cast<int>(m_activePanel.m_value));
    }
    // Smallest: every tab whole and each page's controls side by side.
    QSize page;
    for (QWidget* p : std::initializer_list<QWidget*>{m_legacyDk01, m_legacyDk02, m_ezUsb, m_usb, m_probe})
        page = page.expandedTo(p->minimumSizeHint());
    const int header = m_tab->tabBar()->sizeHint().height();
    // Mirrors the arithmetic of Layout. With a page 400 wide and tabs 380 wide the width is 172 +
    // 24 + 424 = 620; with a page 200 high and tabs 25 high the height is 12 + 46 + 25 + 24 + 200
    // = 307.
    setMinimumSize(kPictureWidth + 2 * kMargin +
                       std::max(page.width() + 2 * kMargin, m_tab->tabBar()->sizeHint().width()),
                   kMargin + kBottomMargin + header + 2 * kMargin + page.height());
    resize(900, 480);
    // Called by hand, since the signal was blocked while the tab was restored: it hides the pages
    // of the other tabs.
    OnSelchangeTab();
    Layout();
    vnt::RegisterMessageTarget(this);
    OnTimer(kDiscoveryTimer);
}

CDeviceManagerDlg::~CDeviceManagerDlg()
{
    // The worker touches no record or page; its pass ends within its own time-outs.
    if (m_passWorker.joinable())
        m_passWorker.join();
}

QString CDeviceManagerDlg::TabTip(int tab)
{
    if (tab < 0 || tab >= static_cast<int>(kTabs.size()))
        return QString();
    return QString::fromUtf8(kTabs[static_cast<std::size_t>(tab)].tip);
}

void CDeviceManagerDlg::OnSelchangeTab()
{
    const int sel = m_tab->currentIndex();
    m_activePanel.m_value = static_cast<std::uint32_t>(sel);
    m_activePanel.Write();
    m_legacyDk01->setVisible(sel == m_legacyDk01->m_tabIndex);
    m_legacyDk02->setVisible(sel == m_legacyDk02->m_tabIndex);
    m_ezUsb->setVisible(sel == m_ezUsb->m_tabIndex);
    const bool usb = sel == m_usb->m_tab04 || sel == m_usb->m_tab05;
    m_usb->setVisible(usb);
    if (usb)
        m_usb->ShowList(sel);
    m_probe->Show(sel == m_probe->m_tabIndex);
}

// What one pass carries between the threads. The worker alone touches it from the thread's start
// to its join; afterwards the dialog's thread reads it. In the masks bit n stands for board n,
// whose kind is kinds[n].
struct CDeviceManagerDlg::DiscoveryPass {
    // The EZ-USB boards of the previous pass, as the pass was started.
    std::uint32_t knownEzUsb = 0;
    std::uint32_t ezUsbMask = 0;
    std::uint16_t kinds[32] = {};
    CEzUsbBoardPage::PreparedBoards prepared;
    std::array<CKoralEbInfo, 16> infos;
    int count = 0;
    std::array<KoralDeniedEb, 16> denied;
    int deniedCount = 0;

    // The pass's board exchanges, in the order the pages take their results.
    void AskBoards()
    {
        ezUsbMask = CEzUsbBoardPage::FindBoards(kinds);
        // Goes in as the room in the array and comes back as the number of entries, which Discover
        // is then given; the same holds for deniedCount.
        count = static_cast<int>(infos.size());
        deniedCount = static_cast<int>(denied.size());
        KoralEnumEbsEx(infos.data(), &count, KORAL_EBTYPE_ALL, denied.data(), &deniedCount);
        // Only boards new to this pass are set up, as the known ones have been taken already. With
        // boards 0 and 2 found (0x5) and board 0 known (0x1), only board 2 is prepared.
        for (std::uint32_t bit = 0; bit < 32; ++bit) {
            const std::uint32_t b = 1u << bit;
            if (!(ezUsbMask & b) || (knownEzUsb & b))
                continue;
            if (kinds[bit] == 0x6546)
                prepared[bit] = CEzUsbBoardPage::PrepareBoard(CEzUsbBoardPage::kKindQx6546, static_cast<int>(bit));
            else if (kinds[bit] == 0x6559)
                prepared[bit] = CEzUsbBoardPage::PrepareBoard(CEzUsbBoardPage::kKindQx6559, static_cast<int>(bit));
        }
    }
};

void CDeviceManagerDlg::OnTimer(int id)
{
    if (id != kDiscoveryTimer)
        return;
    // One pass at a time: changes seen while a pass runs are all taken by one pass after it.
    if (m_passRunning) {
        m_passAgain = true;
        return;
    }
    StartDiscoveryPass();
}

void CDeviceManagerDlg::StartDiscoveryPass()
{
    m_passRunning = true;
    m_passAgain = false;
    ++m_passesStarted;
    m_pass = std::make_unique<DiscoveryPass>();
    // A copy, so the worker never reads a field the dialog's thread may change.
    m_pass->knownEzUsb = m_ezUsbMask;
    // The worker holds a bare pointer, so m_pass must keep the object until the join. The previous
    // thread must be joined before this assignment, or std::thread ends the program.
    m_passWorker = std::thread([this, pass = m_pass.get()] {
        pass->AskBoards();
        vnt::PostMessage(this, UWM_DISCOVERY_DONE, 0, 0);
    });
}

void CDeviceManagerDlg::DiscoveryPassDone()
{
    if (!m_passRunning)
        return;
    // The worker has posted its last word: the join waits for its return only.
    m_passWorker.join();
    const std::unique_ptr<DiscoveryPass> pass = std::move(m_pass);
    const std::uint32_t number = m_passesStarted;
    // m_passRunning stays set while the pages work, so a device change that arrives in a nested
    // event loop only sets m_passAgain.
    m_usb->Discover(pass->infos.data(), pass->count, pass->denied.data(), pass->deniedCount);
    m_probe->RefreshList();
    ApplyEzUsbPresence(pass->ezUsbMask, pass->kinds, &pass->prepared);
    m_passesApplied = number;
    m_passRunning = false;
    if (m_passAgain)
        StartDiscoveryPass();
}

bool CDeviceManagerDlg::event(QEvent* e)
{
    if (const vnt::WindowMessageEvent* m = vnt::AsWindowMessage(e); m && m->msg == UWM_DISCOVERY_DONE) {
        DiscoveryPassDone();
        return true;
    }
    return QDialog::event(e);
}

// Compares the boards found with those known, bit by bit. Known 0x5 and found 0x6 means board 0 is
// reported lost, board 1 is added, board 2 is left alone and m_ezUsbMask ends as 0x6.
void CDeviceManagerDlg::ApplyEzUsbPresence(std::uint32_t mask, const std::uint16_t kinds[32],
                                           const CEzUsbBoardPage::PreparedBoards* prepared)
{
    if (mask == m_ezUsbMask)
        return;
    for (std::uint32_t bit = 0; bit < 32; ++bit) {
        const std::uint32_t b = 1u << bit;
        if ((mask & b) && !(m_ezUsbMask & b)) {
            const CEzUsbBoardPage::BoardCells* cells = prepared && (*prepared)[bit] ? &*(*prepared)[bit] : nullptr;
            if (kinds[bit] == 0x6546)
                m_ezUsb->AddDevice(bit, 0, CEzUsbBoardPage::kKindQx6546, cells);
            else if (kinds[bit] == 0x6559)
                m_ezUsb->AddDevice(bit, 0, CEzUsbBoardPage::kKindQx6559, cells);
            m_ezUsbMask |= b;
        } else if (!(mask & b) && (m_ezUsbMask & b)) {
            // SetDeviceState may free the record, so r is not used after it.
            if (vnt_dlg_data_t* r = m_ezUsb->FindRecord(bit))
                m_ezUsb->SetDeviceState(r, VNT_STATE_LOST);
            m_ezUsbMask &= ~b;
        }
    }
}

void CDeviceManagerDlg::OnDeviceChange()
{
    OnTimer(kDiscoveryTimer);
}

void CDeviceManagerDlg::OnFileVersions()
{
    CFileVersionsDlg dlg(this);
    vnt::ui::RunModal(dlg);
}

// Asks the three board pages; if one refuses, the dialog beeps and stays. The base class's reject
// is named outright, since a plain reject() would come back here without end.
void CDeviceManagerDlg::OnCancel()
{
    if (m_ezUsb->CanClose() && m_usb->CanClose() && m_probe->CanClose()) {
        QDialog::reject();
        return;
    }
    vnt::ui::MessageBeep(0xFFFFFFFF);
}

// QDialog's close handling calls reject(), so the close box comes through the same check.
void CDeviceManagerDlg::reject()
{
    OnCancel();
}

void CDeviceManagerDlg::keyPressEvent(QKeyEvent* e)
{
    // Escape never closes the dialog; only the close box does.
    if (e->key() == Qt::Key_Escape)
        return;
    // Enter on a device list starts its selected row, as a double click and Start do (the dialog
    // would otherwise press its default button).
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        if (auto* list = qobject_cast<CListCtrlEx*>(focusWidget())) {
            if (auto* page = qobject_cast<CBoardPage*>(list->parentWidget()))
                page->OnStart();
            else if (auto* legacy = qobject_cast<CLegacyDkPage*>(list->parentWidget()))
                legacy->OnStart();
            // The key ends here even when nothing could be started, so the default button is not
            // pressed.
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

void CDeviceManagerDlg::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    Layout();
}

// At 900 by 480 the tab control lies at 184, 12 and measures 704 by 422. It ends at 434, so the
// button starts at 446 and ends at 468, 12 above the bottom edge.
void CDeviceManagerDlg::Layout()
{
    const QRect client = rect();
    m_picture->setGeometry(0, 0, kPictureWidth, client.height());
    const QRect tab(client.left() + kPictureWidth + kMargin, client.top() + kMargin,
                    client.width() - kPictureWidth - 2 * kMargin, client.height() - kMargin - kBottomMargin);
    m_tab->setGeometry(tab);
    const int header = m_tab->tabBar()->sizeHint().height();
    const QRect page = tab.adjusted(kMargin, kMargin + header, -kMargin, -kMargin);
    for (QWidget* p : std::initializer_list<QWidget*>{m_legacyDk01, m_legacyDk02, m_ezUsb, m_usb, m_probe}) {
        p->setGeometry(page);
        // The pages are siblings of the tab control, not its children, so they must be raised to
        // lie over it.
        p->raise();
    }
    m_fileVersions->setGeometry(tab.left(), tab.bottom() + 1 + kMargin, tab.width(), 22);
}
