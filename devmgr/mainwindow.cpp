/*
 * Builds the main dialog around an empty tab widget, which callers reach through Tabs() to fill.
 */
#include "devmgr/mainwindow.h"

#include <QTabWidget>
#include <QVBoxLayout>

CVantrelStudioDlg::CVantrelStudioDlg(QWidget* parent) : QDialog(parent), tabs_(new QTabWidget(this))
{
    setWindowTitle(QStringLiteral("Vantrel Studio"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    resize(640, 420);
}
