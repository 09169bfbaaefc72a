#pragma once
// The Normal View record of the second-generation 802.15.4 pages as their controls show it:
// frequency (the edit's leading decimal number), power and channel list positions, test tab,
// range extender and High Gain Mode boxes.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "plugins/ieee802154/core/packetcheck.h"

namespace vnt::ieee802154 {

template <class Record>
Record ReadNormalViewRecord(const QLineEdit& frequency, const QComboBox& power, const QComboBox& channel, int testTab,
                            const QCheckBox& extender, const QCheckBox& highGain)
{
    Record r;
    r.frequency = LeadingDecimal(frequency.text().toStdString());
    r.powerRow = power.currentIndex();
    r.channelItem = channel.currentIndex();
    r.testTab = testTab;
    r.extender = extender.isChecked() ? 1 : 0;
    r.highGain = highGain.isChecked() ? 1 : 0;
    return r;
}

} // namespace vnt::ieee802154
