/*
 * Reads and writes named values in the "Settings/" group of the user's QSettings store. Each
 * access opens its own QSettings object, so a folder set by SetStoreDirectory counts for the calls
 * after it.
 */
#include "platform/settings.h"

#include <QSettings>

namespace vnt::settings {
namespace {

QSettings Store()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Corvane"),
                     QStringLiteral("Vantrel Studio"));
}

QString Key(const QString& name)
{
    return QStringLiteral("Settings/") + name;
}

bool Commit(QSettings& s)
{
    // setValue alone need not reach the disk; sync writes it out, so the status read next covers
    // the write too.
    s.sync();
    return s.status() == QSettings::NoError;
}

} // namespace

void SetStoreDirectory(const QString& dir)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir);
}

std::uint32_t GetDword(const QString& name, std::uint32_t def)
{
    QSettings s = Store();
    const QVariant v = s.value(Key(name));
    if (!v.isValid())
        return def;
    bool ok = false;
    const qulonglong n = v.toULongLong(&ok);
    // Text that is not a number gives def, and so does 4294967296, which a plain cast would turn
    // into 0.
    return ok && n <= 0xFFFFFFFFull ? static_cast<std::uint32_t>(n) : def;
}

bool SetDword(const QString& name, std::uint32_t value)
{
    QSettings s = Store();
    s.setValue(Key(name), static_cast<qulonglong>(value));
    return Commit(s);
}

QString GetString(const QString& name, const QString& def)
{
    QSettings s = Store();
    return s.value(Key(name), def).toString();
}

bool SetString(const QString& name, const QString& value)
{
    QSettings s = Store();
    s.setValue(Key(name), value);
    return Commit(s);
}

} // namespace vnt::settings
