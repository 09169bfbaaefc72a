#pragma once
// A plain view for a chip whose own view is not there: it shows the chip's parameters as the
// settings summary and its part of the register image. On the word chips it writes the image's
// eight words with Update Device.
#include "oldstudio/views/vantrelview.h"

class QLabel;
class QPlainTextEdit;

namespace vnt::old {

class CStdioFile;

class CStandInView : public CVantrelView {
    Q_OBJECT
public:
    CStandInView(CVantrelDoc* doc, int device, ViewKind kind, QWidget* parent = nullptr);

    void OnUpdate(CVantrelView* sender) override;
    void Recalculate() override;
    bool OnCommand(int id) override;
    bool HandlesCommand(int id) const override;

    QString Text() const;

private:
    bool IsWordChip() const { return Device() == kQX847 || Device() == kQX691; }
    void WriteSummary(CStdioFile& f) const;
    std::string Registers() const;
    void PrintSettings();

    QLabel* title_;
    QPlainTextEdit* text_;
};

} // namespace vnt::old
