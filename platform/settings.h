#pragma once
// The shared settings store: organisation "Corvane", application "Vantrel Studio", group "Settings".
// Every program of the system reads and writes the same store.
#include <QString>
#include <cstdint>

namespace vnt::settings {

// Points the store at a folder of its own (tests); call before the first read or write.
void SetStoreDirectory(const QString& dir);

// A DWORD value of group "Settings", or `def` when it is absent or not a number.
std::uint32_t GetDword(const QString& name, std::uint32_t def);

// Writes a DWORD value; false when the store cannot be written.
bool SetDword(const QString& name, std::uint32_t value);

// A text value of group "Settings", or `def` when absent.
QString GetString(const QString& name, const QString& def = {});
bool SetString(const QString& name, const QString& value);

} // namespace vnt::settings
