#pragma once
// "General Purpose I/O": ports 0 and 1 of the chip, each with its enable box and, for pins 7 to 0,
// an output box over a High/Low pair. Filled from the two port settings; OK and Cancel close it.
#include <QDialog>
#include <array>

#include "plugins/ieee802154-soc2/core/calc/gpio.h"

class QCheckBox;
class QRadioButton;

namespace vnt::qx6593 {

class CGpioDlg final : public QDialog {
    Q_OBJECT
public:
    CGpioDlg(const GpioSettings& settings, QWidget* parent);

    // The port's setting as the controls show it: enabled = its enable box, direction bit n =
    // pin n's output box, level bit n = pin n's High radio.
    GpioPortSetting GetPortSetting(int port) const;
    // The port's enable box (false for another port).
    bool IsPortEnabled(int port) const;

    QCheckBox* EnableBox(int port) const { return ports_[static_cast<std::size_t>(port)].enable; }
    QCheckBox* OutputBox(int port, int pin) const
    {
        return ports_[static_cast<std::size_t>(port)].output[static_cast<std::size_t>(pin)];
    }
    QRadioButton* HighButton(int port, int pin) const
    {
        return ports_[static_cast<std::size_t>(port)].high[static_cast<std::size_t>(pin)];
    }
    QRadioButton* LowButton(int port, int pin) const
    {
        return ports_[static_cast<std::size_t>(port)].low[static_cast<std::size_t>(pin)];
    }

private:
    struct PortControls {
        QCheckBox* enable = nullptr;
        std::array<QCheckBox*, 8> output{};
        std::array<QRadioButton*, 8> high{};
        std::array<QRadioButton*, 8> low{};
    };
    std::array<PortControls, 2> ports_;
};

} // namespace vnt::qx6593
