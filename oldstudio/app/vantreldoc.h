#pragma once
// The older studio's single document: the parameter model (saved as the .vnt file), the register
// image (never saved), the calculated flag the views keep, and the selections of the port and the
// device dialogs, which last as long as the document.
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "oldstudio/app/commands.h"
#include "oldstudio/core/config.h"
#include "oldstudio/core/registerimage.h"

namespace vnt::old {

class CVantrelView;

class CVantrelDoc : public QObject, public CCmdTarget {
    Q_OBJECT
public:
    explicit CVantrelDoc(QObject* parent = nullptr);
    ~CVantrelDoc() override;

    // The parameter model and the register image, reached directly by the views.
    std::unique_ptr<CConfig> m_pConfig;
    std::unique_ptr<CRegister> m_pRegister;

    bool IsCalculated() const { return m_bCalculated; }
    void SetCalculated(bool on) { m_bCalculated = on; }
    bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool on = true) { modified_ = on; }
    const QString& GetPathName() const { return path_; }
    const QString& GetTitle() const { return title_; }
    void SetTitle(const QString& title);

    void AddView(CVantrelView* view);
    void RemoveView(CVantrelView* view);
    const std::vector<CVantrelView*>& Views() const { return views_; }
    // Refreshes every view but the sender.
    void UpdateAllViews(CVantrelView* sender);

    // A new document keeps the chip: the current code's block is reset.
    bool OnNewDocument();
    // Reads a whole .vnt file; a file that cannot be read or is no document is reported and
    // nothing changes.
    bool OnOpenDocument(const QString& path);
    // Saves the parameters; a failure is reported and leaves the previous file as it was.
    bool OnSaveDocument(const QString& path);
    // Asks to save a modified document ("Save changes to ...?"); false when the user cancels or
    // the save fails.
    bool SaveModified();
    // File > Save and Save As; false when nothing was saved.
    bool DoFileSave();
    bool DoSave(const QString& path, bool replace);

    bool OnCommand(int id) override;
    bool HandlesCommand(int id) const override;

    // Port selection: the port dialog, then the base address of every bus.
    void OnSelectPort();

    // The dialogs' selections (-1: none yet).
    int m_nPort = -1;
    int m_nDevice = -1;

Q_SIGNALS:
    void titleChanged();

private:
    bool m_bCalculated = false;
    bool modified_ = false;
    QString path_;
    QString title_;
    std::vector<CVantrelView*> views_;
};

} // namespace vnt::old
