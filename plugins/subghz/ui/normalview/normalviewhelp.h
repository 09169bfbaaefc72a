#pragma once
// The Normal View's help texts by control and tab item, and the closest-value tip text.
#include <QString>
#include <cstdint>

class CToolTipCtrlEx;
class QEvent;

namespace vnt::normalview {

// Control ids of the Normal View page.
enum ControlId : int {
    kIdXtalAccuracy = 6030,
    kIdCopy = 6034,
    kIdReset = 6036,
    kIdRfFrequency = 6037,
    kIdChannelSpacing = 6040,
    kIdChannelNumber = 6042,
    kIdIfFrequency = 6044,
    kIdDeviation = 6045,
    kIdDataRate = 6047,
    kIdRxFilterBandwidth = 6049,
    kIdXtalFrequency = 6051,
    kIdRevision = 6052,
    kIdPreferredLabel = 6145,
    kIdPresetList = 6146, // created at run time with id -1; a name of its own for lookups
    kIdOutputPower = 6134,
    kIdModulation = 6138,
    kIdManchester = 6143,
    kIdPaRamping = 6147,
    kIdTestTabs = 6029,
    kIdSideTabs = 6279,
    kIdChannelSpin = 6282,
    kIdSeparator = 6084,
};

// The help text of a control; empty for controls without one. The preferred-settings text of
// the QX7302 has a paragraph on its temperature range.
QString HelpText(int controlId, std::uint32_t chipId);
// The help text of a test tab (0..4) or a side tab (0..1); empty out of range.
QString TestTabHelpText(int tab);
QString SideTabHelpText(int tab);

// "Closest value = ..." for a field's actual value; the MSK phase shows as an integer.
QString ClosestValueText(double value);
QString ClosestPhaseText(int phase);

// A side panel's input filter: a click or key hides the panel's tip; true for Escape, which the
// panel swallows so that it does not close the window.
bool HideTipOnInput(CToolTipCtrlEx* tip, QEvent* e);

} // namespace vnt::normalview
