#pragma once
// The device dialog, which selects the chip from DeviceDefault without ever showing itself, and
// the port dialog, which offers the three classic base addresses.
#include <QDialog>
#include <cstdint>

class QComboBox;

namespace vnt::old {

class CVantrelDoc;

// Dialog 143 "Device Setting": the device list (1159) in DeviceDefault order.
class CDeviceSettingDlg {
public:
    explicit CDeviceSettingDlg(CVantrelDoc* doc) : doc_(doc) {}
    // Takes the document's selection, or DeviceDefault (1 when missing or outside the list), and
    // confirms it at once.
    int DoModal();
    // The index DeviceDefault holds; 1 (the QX691) when it is missing or outside the list.
    static int ReadDeviceDefault();

private:
    CVantrelDoc* doc_;
};

// Dialog 132 "Port Setting": the list 1091 ("0x278", "0x378", "0x3cb") and "Set as default" (1109).
class CPortSettingDlg : public QDialog {
    Q_OBJECT
public:
    CPortSettingDlg(CVantrelDoc* doc, QWidget* parent = nullptr);
    int DoModal();
    // 0x278, 0x378, 0x3CB for the list index; 0 for no selection.
    static std::uint16_t AddressOfIndex(int index);
    QComboBox* List() const { return list_; }
    void OnSetAsDefault();

private:
    CVantrelDoc* doc_;
    QComboBox* list_;
};

} // namespace vnt::old
