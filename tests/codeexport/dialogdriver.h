#pragma once
// Drives the export dialog's controls by their object names, as a user would.
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "codeexport/codeexport.h"
#include "tests/support/codeexportcapture.h"

namespace vnt::test {

template <class W>
W* Control(QWidget* dlg, const char* name)
{
    W* w = dlg->findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

inline void Click(QWidget* dlg, const char* name)
{
    if (auto* b = Control<QPushButton>(dlg, name))
        b->click();
}

inline void SetLine(QWidget* dlg, const char* name, const QString& text)
{
    if (auto* e = Control<QLineEdit>(dlg, name))
        e->setText(text);
}

inline void SetMulti(QWidget* dlg, const char* name, const QString& text)
{
    if (auto* e = Control<QPlainTextEdit>(dlg, name))
        e->setPlainText(text);
}

inline void SetCheck(QWidget* dlg, const char* name, bool on)
{
    if (auto* c = Control<QCheckBox>(dlg, name))
        c->setChecked(on);
}

inline QString Line(QWidget* dlg, const char* name)
{
    auto* e = Control<QLineEdit>(dlg, name);
    return e ? e->text() : QString();
}

inline QStringList ListEntries(QWidget* dlg)
{
    QStringList out;
    if (auto* l = Control<QListWidget>(dlg, "templates"))
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
    return out;
}

// Selects a list entry and double-clicks it (load), or only selects it.
inline bool SelectEntry(QWidget* dlg, const QString& text, bool doubleClick)
{
    auto* l = Control<QListWidget>(dlg, "templates");
    if (!l)
        return false;
    const auto found = l->findItems(text, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    l->setCurrentItem(found.front());
    if (doubleClick)
        Q_EMIT l->itemDoubleClicked(found.front());
    return true;
}

inline void PressKey(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

// What a plug-in handed the open dialog, with its output in a plain form ("//" comments, the Normal
// View summary, no header or footer, a "name=value" line per register); the dialog is closed.
inline CodeExportCapture ReadPlainExport(CCodeExportDlg* d)
{
    CodeExportCapture seen;
    seen.opened = d->isVisible();
    seen.registers = d->Registers();
    seen.chipType = d->ChipType();
    SetLine(d, "commentStart", "//");
    SetCheck(d, "normalViewSummary", true);
    SetMulti(d, "header", "");
    SetMulti(d, "footer", "");
    SetLine(d, "registerFormat", "@RN@=@VH@");
    seen.output = d->OutputText();
    Click(d, "close");
    return seen;
}

} // namespace vnt::test
