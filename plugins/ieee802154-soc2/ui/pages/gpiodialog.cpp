/*
 * Builds a fixed-size dialog for the two ports and translates between their bit masks and the pin
 * controls. The constructor fills the controls from the settings it is given and keeps no copy of
 * them. The getters work the other way and read the controls at the moment of the call, so the
 * caller has to ask while the dialog still exists. Nothing is written to the chip here.
 */
#include "plugins/ieee802154-soc2/ui/pages/gpiodialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace vnt::qx6593 {

namespace {
constexpr int kColumn0 = 70; // x of pin 7's column
// Pin 7 is at x = 70 and pin 0 at 70 + 7 * 34 = 308, which fits the group's width of 360.
constexpr int kColumnStep = 34;
constexpr int kGroupHeight = 120;
} // namespace

CGpioDlg::CGpioDlg(const GpioSettings& settings, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("General Purpose I/O"));
    setObjectName(QStringLiteral("gpioDialog6198"));
    for (int p = 0; p < 2; ++p) {
        const GpioPortSetting& s = settings[static_cast<std::size_t>(p)];
        PortControls& c = ports_[static_cast<std::size_t>(p)];
        auto* group = new QGroupBox(QStringLiteral("Port %1").arg(p), this);
        // Port 0 starts at y = 8 and port 1 at 8 + 128 = 136.
        group->setGeometry(8, 8 + p * (kGroupHeight + 8), 360, kGroupHeight);
        c.enable = new QCheckBox(QStringLiteral("Enable setting of Port %1").arg(p), group);
        c.enable->setObjectName(QStringLiteral("enablePort%1").arg(p));
        c.enable->setGeometry(8, 18, 200, 18);
        c.enable->setChecked(s.enabled);
        (new QLabel(QStringLiteral("Pin:"), group))->setGeometry(8, 40, 40, 18);
        (new QLabel(QStringLiteral("High"), group))->setGeometry(8, 76, 40, 18);
        (new QLabel(QStringLiteral("Low"), group))->setGeometry(8, 96, 40, 18);
        for (int column = 0; column < 8; ++column) {
            // Columns run from left to right with the highest bit first, but the control arrays
            // are indexed by pin number, so column 0 fills element 7.
            const int pin = 7 - column;
            const int x = kColumn0 + column * kColumnStep;
            (new QLabel(QString::number(pin), group))->setGeometry(x + 4, 40, 20, 18);
            auto* output = new QCheckBox(group);
            auto* high = new QRadioButton(group);
            auto* low = new QRadioButton(group);
            output->setObjectName(QStringLiteral("port%1Out%2").arg(p).arg(pin));
            high->setObjectName(QStringLiteral("port%1High%2").arg(p).arg(pin));
            low->setObjectName(QStringLiteral("port%1Low%2").arg(p).arg(pin));
            output->setGeometry(x, 58, 20, 18);
            high->setGeometry(x, 76, 20, 18);
            low->setGeometry(x, 96, 20, 18);
            // Each pin's High and Low are one pair.
            auto* pair = new QButtonGroup(group);
            // Radio buttons with the same parent exclude each other in Qt. Without a button group
            // for each pin, the 16 buttons of a port would allow a single choice for all its pins.
            pair->addButton(high);
            pair->addButton(low);
            // The pin's state comes from the bit helpers, so direction and level are shown even
            // while the port's enable box is off.
            output->setChecked(PinIsOutput(s, pin));
            (PinShowsHigh(s, pin) ? high : low)->setChecked(true);
            c.output[static_cast<std::size_t>(pin)] = output;
            c.high[static_cast<std::size_t>(pin)] = high;
            c.low[static_cast<std::size_t>(pin)] = low;
        }
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    ok->setDefault(true);
    ok->setGeometry(376, 12, 80, 24);
    cancel->setGeometry(376, 42, 80, 24);
    // Both buttons only close the dialog with a result. Taking over the settings is left to
    // whoever listens for accepted.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The two groups end at 8 + 120 + 8 + 120 = 256, and the height of 264 leaves the same margin
    // of 8 below them.
    setFixedSize(464, 2 * kGroupHeight + 24);
}

GpioPortSetting CGpioDlg::GetPortSetting(int port) const
{
    GpioPortSetting s;
    // Any other port number gets a default setting, and the array is not indexed with it.
    if (port != 0 && port != 1)
        return s;
    const PortControls& c = ports_[static_cast<std::size_t>(port)];
    s.enabled = c.enable->isChecked();
    s.direction = 0;
    s.level = 0;
    // Builds both masks bit by bit. With pins 7 and 0 as outputs and only pin 0 high, direction
    // becomes 0x81 and level 0x01. The High button of a pin that is not an output sets its level
    // bit as well.
    for (int pin = 0; pin < 8; ++pin) {
        if (c.output[static_cast<std::size_t>(pin)]->isChecked())
            s.direction |= static_cast<std::uint8_t>(1 << pin);
        if (c.high[static_cast<std::size_t>(pin)]->isChecked())
            s.level |= static_cast<std::uint8_t>(1 << pin);
    }
    return s;
}

bool CGpioDlg::IsPortEnabled(int port) const
{
    // The range test stands before the array access and short-circuits it for other port numbers.
    return (port == 0 || port == 1) && ports_[static_cast<std::size_t>(port)].enable->isChecked();
}

} // namespace vnt::qx6593
