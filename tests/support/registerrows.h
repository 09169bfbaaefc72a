#pragma once
// What a plug-in window's Register View shows of a register, as the user reads it in its bars.
#include <QLabel>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "framework/registers/registerrow.h"

namespace vnt::test {

// The "Read value: ..." text of the bar that shows the register at `address`; empty when no bar
// shows it.
inline QString ReadValueShown(const QWidget* window, std::uint32_t address)
{
    for (const CRegisterRow* row : window->findChildren<CRegisterRow*>())
        if (row->GetSelectedHeader() && row->GetSelectedHeader()->hi == address)
            return row->ReadValueText()->text();
    return QString();
}

// The value the bar that shows the register at `address` holds for writing, as its value field
// shows it; empty when no bar shows it.
inline QString EditedValueShown(const QWidget* window, std::uint32_t address)
{
    for (const CRegisterRow* row : window->findChildren<CRegisterRow*>())
        if (row->GetSelectedHeader() && row->GetSelectedHeader()->hi == address)
            return row->ValueEdit()->text();
    return QString();
}

} // namespace vnt::test
