// A test agent loaded into a real program of the studio as a Qt generic plug-in
// (QT_QPA_GENERIC_PLUGINS=vantrelguiagent), so that a test driving the program with real input
// can ask where a control is on the screen and what it shows. It answers one request per line on
// the local socket named by VANTREL_GUI_AGENT; it never changes anything in the program.
//
// Requests (fields separated by TAB):
//   windows                   one line per visible top-level window: title, its X window id
//   rect WINDOW SELECTOR      the control's rectangle in its top-level window's client area, and
//                             that window's X window id: "x y w h ID", or "none"
//   text WINDOW SELECTOR      the control's text (line edit, label, combo box, button, text box,
//                             the current tab of a tab bar)
//   state WINDOW SELECTOR     "enabled|disabled visible|hidden down|up"
//   layout WINDOW             what a person sees cut or covered in the window as it is now, one
//                             line each (nothing when all shows whole):
//                               overlap A | B     two visible sibling controls cover each other
//                               cut A | PARENT    a control reaches out of its parent's area
//                               clipped A: TEXT   a text is wider (or taller) than its control
//                                                 has room for (labels, buttons, combo box items,
//                                                 edit boxes, column heads, list cells, tabs)
//                             A control that elides its text itself and shows it whole in its tip
//                             says so with the property "elidesText".
//   tabs WINDOW               the texts of every visible tab bar's tabs, one bar a line, TAB between
//   size WINDOW               the window's size and its smallest size: "w h minimum-w minimum-h"
//   busy WINDOW               "busy" while the window's job holds its input (a command's board
//                             exchanges under way), "idle" otherwise
//   tip                       the text of the tooltip window shown now, or "" when none is shown
//   requests DID              the simulated board's logged vendor requests: "dir request value index
//                             hex-bytes", one per line
//   clearlog DID              empties that log
// WINDOW is the start of a window title. SELECTOR is a path of steps separated by '/', each
// searched among the visible descendants of the previous one: name:OBJECTNAME, button:TEXT-START,
// class:CLASSNAME[:N], tab:TEXT, toolbutton:N, row:TEXT-START. Replies end with a line ".".
// Where a window lies on the screen is the X server's to say, not the program's: until the
// window manager's notice of its frame has come in, Qt still has the window where it asked for
// it, so the test adds the window's place as the server has it (tests/gui/xsession.h).
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGenericPlugin>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <optional>

#include "framework/controls/listctrlex.h"
#include "framework/controls/tooltipctrlex.h"
#include "sim/simbus.h"

namespace {

struct Target {
    QWidget* widget = nullptr;
    QRect rect; // in the client area of the widget's top-level window
};

QRect WindowRect(const QWidget* w, const QRect& local)
{
    return QRect(w->mapTo(w->window(), local.topLeft()), local.size());
}

QString PlainText(QString s)
{
    return s.remove(u'&');
}

QList<QWidget*> VisibleDescendants(QWidget* root)
{
    QList<QWidget*> out;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (w->isVisible())
            out << w;
    return out;
}

std::optional<Target> Step(const Target& from, const QString& step)
{
    const int colon = step.indexOf(u':');
    const QString kind = step.left(colon);
    const QString arg = step.mid(colon + 1);
    const QList<QWidget*> all = VisibleDescendants(from.widget);
    if (kind == u"name") {
        for (QWidget* w : all)
            if (w->objectName() == arg)
                return Target{w, WindowRect(w, w->rect())};
    } else if (kind == u"button") {
        for (QWidget* w : all)
            if (auto* b = qobject_cast<QAbstractButton*>(w); b && PlainText(b->text()).startsWith(arg))
                return Target{w, WindowRect(w, w->rect())};
    } else if (kind == u"class") {
        const QStringList parts = arg.split(u':');
        int n = parts.size() > 1 ? parts[1].toInt() : 0;
        for (QWidget* w : all)
            if (w->inherits(parts[0].toLatin1().constData()) && n-- == 0)
                return Target{w, WindowRect(w, w->rect())};
    } else if (kind == u"tab") {
        for (QWidget* w : all)
            if (auto* bar = qobject_cast<QTabBar*>(w))
                for (int i = 0; i < bar->count(); ++i)
                    if (PlainText(bar->tabText(i)) == arg)
                        return Target{bar, WindowRect(bar, bar->tabRect(i))};
    } else if (kind == u"toolbutton") {
        for (QWidget* w : all)
            if (auto* bar = qobject_cast<QToolBar*>(w)) {
                const QList<QAction*> actions = bar->actions();
                const int i = arg.toInt();
                if (i < 0 || i >= actions.size())
                    return std::nullopt;
                if (QWidget* b = bar->widgetForAction(actions[i]))
                    return Target{b, WindowRect(b, b->rect())};
            }
    } else if (kind == u"row") {
        for (QWidget* w : all)
            if (auto* list = qobject_cast<CListCtrlEx*>(w))
                for (int row = 0; row < list->GetItemCount(); ++row)
                    if (list->GetItemText(row).startsWith(arg)) {
                        const QRect cell = list->CellRect(row, 0);
                        QWidget* vp = list->viewport();
                        return Target{vp, WindowRect(vp, QRect(0, cell.top(), vp->width(), cell.height()))};
                    }
    }
    return std::nullopt;
}

std::optional<Target> Find(const QString& window, const QString& selector)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || !top->windowTitle().startsWith(window))
            continue;
        std::optional<Target> t = Target{top, top->rect()};
        for (const QString& step : selector.split(u'/', Qt::SkipEmptyParts)) {
            t = Step(*t, step);
            if (!t)
                break;
        }
        if (t)
            return t;
    }
    return std::nullopt;
}

QString TextOf(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* t = qobject_cast<QPlainTextEdit*>(w))
        return t->toPlainText();
    if (auto* bar = qobject_cast<QTabBar*>(w))
        return PlainText(bar->tabText(bar->currentIndex()));
    if (auto* t = qobject_cast<QTextEdit*>(w))
        return t->toPlainText();
    return w->windowTitle();
}

// How a fault names a control: its class, object name and the start of its text.
QString Describe(QWidget* w)
{
    QString d = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        d += QStringLiteral(" name:") + w->objectName();
    const QString text = PlainText(TextOf(w)).left(40).replace(u'\n', u' ');
    if (!text.isEmpty())
        d += QStringLiteral(" \"") + text + u'"';
    return d;
}

// Containers whose children are their own parts, laid out by Qt; a fault there is Qt's, not ours.
bool OwnParts(const QWidget* w)
{
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QToolBar*>(w) || qobject_cast<const QMenuBar*>(w) || qobject_cast<const QSplitter*>(w) ||
           qobject_cast<const QStatusBar*>(w) || qobject_cast<const QLineEdit*>(w);
}

bool ShowsNothing(const QWidget* w)
{
    if (w->width() <= 0 || w->height() <= 0)
        return true;
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text().isEmpty() && l->pixmap().isNull() && l->frameShape() == QFrame::NoFrame;
    return false;
}

// A frame drawn around others (a group box, a boxed frame with nothing of its own inside).
bool Encloses(const QWidget* w)
{
    if (qobject_cast<const QGroupBox*>(w) || qobject_cast<const QTabWidget*>(w))
        return true;
    auto* f = qobject_cast<const QFrame*>(w);
    return f && f->metaObject() == &QFrame::staticMetaObject && f->frameShape() != QFrame::NoFrame;
}

void CheckText(QWidget* w, QStringList& faults)
{
    if (w->property("elidesText").toBool())
        return;
    const QFontMetrics fm = w->fontMetrics();
    auto clipped = [&](const QString& text) { faults << QStringLiteral("clipped %1: %2").arg(Describe(w), text); };
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().isEmpty() || !l->pixmap().isNull())
            return;
        // A plain text is measured as the label draws it; a rich one (a link) by its size hint.
        const bool rich =
            l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        const QRect room =
            l->contentsRect().marginsRemoved(QMargins(l->margin(), l->margin(), l->margin(), l->margin()));
        const int need = rich ? l->sizeHint().width() - (l->width() - room.width())
                              : fm.size(Qt::TextShowMnemonic, l->text()).width();
        if (l->wordWrap() ? l->heightForWidth(l->width()) > l->height()
                          : need > room.width() || fm.height() > l->height())
            clipped(l->text());
    } else if (auto* b = qobject_cast<QPushButton*>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        const int iconWidth = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
        if (fm.horizontalAdvance(PlainText(b->text())) + iconWidth > room.width())
            clipped(b->text());
    } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        auto* box = static_cast<QAbstractButton*>(w);
        QStyleOptionButton opt;
        opt.initFrom(box);
        opt.text = box->text();
        const bool check = qobject_cast<QCheckBox*>(w) != nullptr;
        const QRect room = box->style()->subElementRect(
            check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, box);
        if (!box->text().isEmpty() &&
            (fm.horizontalAdvance(PlainText(box->text())) > room.width() || fm.height() > box->height()))
            clipped(box->text());
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        // The style draws the label a pixel in from each side of the edit field.
        const QRect room = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        for (int i = 0; i < c->count(); ++i)
            if (fm.horizontalAdvance(c->itemText(i)) > room.width() - 2) {
                clipped(c->itemText(i));
                break;
            }
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        const QMargins m = e->textMargins();
        const QRect room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
        // QLineEdit keeps 2 pixels free on each side of its text. A long string of values (packet
        // data) scrolls in its box as it does in any edit; one value must show whole.
        const bool dataString = e->text().size() > 32 && e->text().contains(u' ');
        if (!dataString && fm.horizontalAdvance(e->displayText()) > room.width() - m.left() - m.right() - 4)
            clipped(e->text());
    } else if (auto* h = qobject_cast<QHeaderView*>(w)) {
        const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        for (int i = 0; i < h->count(); ++i) {
            const QString text = h->model()->headerData(i, h->orientation()).toString();
            if (!h->isSectionHidden(i) && fm.horizontalAdvance(text) + 2 * margin > h->sectionSize(i))
                clipped(text);
        }
    } else if (auto* list = qobject_cast<CListCtrlEx*>(w)) {
        for (int col = 0; col < list->GetColumnCount(); ++col) {
            // The list draws a title 3 pixels in from the left, 2 from the right, a cell 3 in.
            const QRect head = list->HeaderRect(col);
            if (fm.horizontalAdvance(list->GetColumnTitle(col)) > head.width() - 5 ||
                fm.height() > CListCtrlEx::kHeaderHeight - 1)
                clipped(list->GetColumnTitle(col));
            for (int row = 0; row < list->GetItemCount(); ++row) {
                const QString cell = list->GetItemText(row).section(u'\t', col, col);
                int percent = 0;
                if (!CListCtrlEx::ParseBar(cell, &percent) && fm.horizontalAdvance(cell) > head.width() - 3) {
                    clipped(cell);
                    break;
                }
            }
        }
    } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
        for (int i = 0; i < bar->count(); ++i) {
            const QRect r = bar->tabRect(i);
            if (r.right() >= bar->width() || r.left() < 0 ||
                fm.horizontalAdvance(PlainText(bar->tabText(i))) > r.width() - 8)
                clipped(bar->tabText(i));
        }
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        if (fm.horizontalAdvance(PlainText(g->title())) > g->width() - 16)
            clipped(g->title());
    }
}

QStringList LayoutFaults(QWidget* window)
{
    QStringList faults;
    QList<QWidget*> all = VisibleDescendants(window);
    all.prepend(window);
    for (QWidget* w : all) {
        if (w != window && w->isWindow())
            continue;
        CheckText(w, faults);
        if (OwnParts(w))
            continue;
        QList<QWidget*> children;
        for (QObject* o : w->children())
            if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow() && c->isVisible() && !ShowsNothing(c))
                children << c;
        const bool scrolls = w->parentWidget() && qobject_cast<QAbstractScrollArea*>(w->parentWidget());
        for (int i = 0; i < children.size(); ++i) {
            QWidget* a = children[i];
            if (!scrolls && !w->rect().contains(a->geometry()))
                faults << QStringLiteral("cut %1 | %2").arg(Describe(a), Describe(w));
            for (int j = i + 1; j < children.size(); ++j) {
                QWidget* b = children[j];
                if (!a->geometry().intersects(b->geometry()))
                    continue;
                if ((Encloses(a) && a->geometry().contains(b->geometry())) ||
                    (Encloses(b) && b->geometry().contains(a->geometry())))
                    continue;
                faults << QStringLiteral("overlap %1 | %2").arg(Describe(a), Describe(b));
            }
        }
    }
    return faults;
}

QString Answer(const QString& line)
{
    const QStringList f = line.split(u'\t');
    const QString& what = f[0];
    if (what == u"windows") {
        QStringList out;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && !top->windowTitle().isEmpty())
                out << QStringLiteral("%1\t%2").arg(top->windowTitle()).arg(top->winId());
        return out.join(u'\n');
    }
    if ((what == u"rect" || what == u"text" || what == u"state") && f.size() == 3) {
        const std::optional<Target> t = Find(f[1], f[2]);
        if (!t)
            return QStringLiteral("none");
        if (what == u"rect")
            return QStringLiteral("%1 %2 %3 %4 %5")
                .arg(t->rect.x())
                .arg(t->rect.y())
                .arg(t->rect.width())
                .arg(t->rect.height())
                .arg(t->widget->window()->winId());
        if (what == u"text")
            return TextOf(t->widget).replace(u'\n', QStringLiteral("\\n"));
        auto* b = qobject_cast<QAbstractButton*>(t->widget);
        return QStringLiteral("%1 %2 %3")
            .arg(t->widget->isEnabled() ? u"enabled" : u"disabled")
            .arg(t->widget->isVisible() ? u"visible" : u"hidden")
            .arg(b && b->isDown() ? u"down" : u"up");
    }
    if (what == u"tabs" && f.size() == 2) {
        QStringList out;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowTitle().startsWith(f[1]))
                for (QWidget* w : VisibleDescendants(top))
                    if (auto* bar = qobject_cast<QTabBar*>(w)) {
                        QStringList tabs;
                        for (int i = 0; i < bar->count(); ++i)
                            tabs << PlainText(bar->tabText(i));
                        out << tabs.join(u'\t');
                    }
        return out.join(u'\n');
    }
    if (what == u"size" && f.size() == 2) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowTitle().startsWith(f[1]))
                return QStringLiteral("%1 %2 %3 %4")
                    .arg(top->width())
                    .arg(top->height())
                    .arg(top->minimumWidth())
                    .arg(top->minimumHeight());
        return QStringLiteral("none");
    }
    if (what == u"layout" && f.size() == 2) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowTitle().startsWith(f[1]))
                return LayoutFaults(top).join(u'\n');
        return QStringLiteral("none");
    }
    if (what == u"busy" && f.size() == 2) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowTitle().startsWith(f[1])) {
                const QObject* job = top->findChild<QObject*>(QStringLiteral("windowJob"));
                return job && job->property("inputBlocked").toBool() ? QStringLiteral("busy") : QStringLiteral("idle");
            }
        return QStringLiteral("none");
    }
    if (what == u"active") {
        const QWidget* active = QApplication::activeWindow();
        return active ? active->windowTitle() : QString();
    }
    if (what == u"tip") {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* tip = qobject_cast<CToolTipCtrlEx*>(top); tip && tip->isVisible())
                return tip->GetText().replace(u'\n', QStringLiteral("\\n")).remove(u'\r');
        return QString();
    }
    if ((what == u"requests" || what == u"clearlog") && f.size() == 2) {
        const auto did = static_cast<std::uint16_t>(f[1].toUInt(nullptr, 16));
        QStringList out;
        for (const auto& board : vnt::sim::SimBus::Instance().Boards()) {
            if (board->Config().deviceId != did)
                continue;
            if (what == u"clearlog") {
                // A kit's boards keep no log until asked to.
                board->SetLogging(true);
                board->ClearLog();
                continue;
            }
            for (const auto& r : board->Requests()) {
                QString bytes;
                for (std::uint8_t b : r.data)
                    bytes += QString::asprintf("%02X", b);
                out << QString::asprintf("%s %02X %04X %04X ", r.dir == vnt::usb::Direction::In ? "in" : "out",
                                         r.request, r.value, r.index) +
                           bytes;
            }
        }
        return out.join(u'\n');
    }
    return QStringLiteral("error: ") + line;
}

class GuiAgent : public QObject {
public:
    explicit GuiAgent(const QString& name)
    {
        QTimer::singleShot(0, this, [this, name] {
            QLocalServer::removeServer(name);
            server_.listen(name);
            connect(&server_, &QLocalServer::newConnection, this, [this] {
                while (QLocalSocket* s = server_.nextPendingConnection()) {
                    connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
                    connect(s, &QLocalSocket::readyRead, s, [s] {
                        while (s->canReadLine()) {
                            const QString line = QString::fromUtf8(s->readLine()).chopped(1);
                            QString reply = Answer(line);
                            if (!reply.isEmpty())
                                reply += u'\n';
                            s->write((reply + QStringLiteral(".\n")).toUtf8());
                        }
                    });
                }
            });
        });
    }

private:
    QLocalServer server_;
};

} // namespace

class GuiAgentPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "guiagent.json")
public:
    QObject* create(const QString& key, const QString&) override
    {
        const QString name = qEnvironmentVariable("VANTREL_GUI_AGENT");
        if (key != QLatin1String("vantrelguiagent") || name.isEmpty())
            return nullptr;
        return new GuiAgent(name);
    }
};

#include "guiagent.moc"
