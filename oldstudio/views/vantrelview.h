#pragma once
// The base of every view of the older studio: a form on the document, normal or register kind, for
// one chip of the device list. The main frame shows one view at a time and routes commands to it
// first.
#include <QWidget>

#include "oldstudio/app/commands.h"

namespace vnt::old {

class CDataExchange;
class CVantrelDoc;

// Device list index: what DeviceDefault and the device dialog hold.
enum DeviceIndex : int {
    kQX847 = 0,
    kQX691 = 1,
    kQX9327 = 2,
    kQX9372 = 3,
    kQX9345 = 4,
    kQX9356 = 5,
    kQX9361 = 6,
    kQX9383 = 7,
    kDeviceCount = 8,
};
enum class ViewKind { Normal, Register };

// How the main frame shows a view's current estimate.
enum class CurrentDisplay { None, Always, TbdWhenZero };

class CVantrelView : public QWidget, public CCmdTarget {
    Q_OBJECT
public:
    CVantrelView(CVantrelDoc* doc, int device, ViewKind kind, QWidget* parent = nullptr);
    ~CVantrelView() override;

    CVantrelDoc* GetDocument() const { return doc_; }
    int Device() const { return device_; }
    // The word-chip views serve the QX847 and the QX691: the device selection names the one.
    void SetDevice(int device) { device_ = device; }
    ViewKind Kind() const { return kind_; }

    // Once after creation: the base refreshes the view from the document.
    virtual void OnInitialUpdate();
    // The document changed; `sender` is the view that changed it (null: none).
    virtual void OnUpdate(CVantrelView* sender);
    // Recalculates the register image from the document's parameters without writing to the chip.
    // The device selection runs it for the selected chip, so that the shared arrays of the image
    // hold that chip's values.
    virtual void Recalculate() {}

    // Moves the members to the controls (false) or reads, checks and stores them (true); false
    // when a value was refused (its message shown, the focus back on its control).
    bool UpdateData(bool saveAndValidate = true);
    virtual void DoDataExchange(CDataExchange& dx) { (void)dx; }

    // The typical current consumption the main frame shows (mA) and how it shows it.
    virtual double TypicalCurrentMa() const { return currentConsumptionMa; }
    virtual CurrentDisplay CurrentShown() const;

    double currentConsumptionMa = 0.0;

private:
    CVantrelDoc* doc_;
    int device_;
    ViewKind kind_;
};

} // namespace vnt::old
