#pragma once
// VNTS, the older studio: start-up and shut-down, the one parallel port, the single document, the
// normal views of the eight chips and the choice of chip.
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

#include "oldstudio/app/commands.h"

class QWidget;

namespace vnt::old {

class CParallelPort;
class CVantrelDoc;
class CVantrelView;
class CMainFrame;

class CVantrelApp : public QObject, public CCmdTarget {
    Q_OBJECT
public:
    CVantrelApp();
    ~CVantrelApp() override;

    static CVantrelApp* Instance() { return instance_; }
    static QString Title() { return QStringLiteral("Vantrel Studio"); }
    // The application's port; every bus drives it. Without an application (tests of the bus
    // alone) a port on LPT1's classic base stands in.
    static CParallelPort* GetParallelPort();
    static QWidget* MainWindow();
    static void AddToRecentFileList(const QString& path);

    // Opens the port library and the port; false (after "Not able to initiate paralell port.")
    // ends the program.
    bool InitApplication();
    // Builds the document, the main window and the normal views, processes the command line (a
    // file to open) and shows the window; the device selection follows as a queued call. False
    // when the named file cannot be opened.
    bool InitInstance(const QStringList& args);
    // Waits for a running port job and lets go of the port library.
    void ExitInstance();

    CVantrelDoc* Document() const { return doc_; }
    CMainFrame* Frame() const { return frame_; }
    // The normal views made at start-up, word chips first, then QX9327, QX9372, QX9345, QX9356,
    // QX9383, QX9361; they name live views only until the first view switch.
    const std::array<CVantrelView*, 7>& NormalViews() const { return views_; }

    // Shows `view` in place of the active view; returns the view shown before.
    CVantrelView* SwapView(CVantrelView* view);
    // The device selection's work: the chip's normal view, title, code and defaults, DeviceDefault.
    void SelectDevice(int index);
    // Opens a document by path: reopening the current, modified document asks to save first.
    bool OpenDocumentFile(const QString& path);
    void RunProgrammingDialog();

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CCmdUI& ui) override;
    bool HandlesCommand(int id) const override;

    QStringList RecentFiles() const { return recent_; }

    // The QX9345's adapter program is checked once per run, at the first update that reached a
    // chip that verifies.
    bool adapterCheckDue = true;

private:
    void OnFileNew();
    void OnFileOpen();
    void LoadRecentFiles();
    void StoreRecentFiles();

    static CVantrelApp* instance_;
    std::unique_ptr<CParallelPort> port_;
    CVantrelDoc* doc_ = nullptr;
    CMainFrame* frame_ = nullptr;
    std::array<CVantrelView*, 7> views_{};
    QStringList recent_;
    bool portOpen_ = false;
};

} // namespace vnt::old
