/*
 * Checks that 32-bit settings survive a round trip, fall back to a default and share their store
 * with other programs.
 */
#include <QSettings>
#include <gtest/gtest.h>

#include "platform/settings.h"

TEST(Settings, DwordDefaultsAndRoundTrip)
{
    EXPECT_EQ(vnt::settings::GetDword("neverWritten", 7u), 7u);
    ASSERT_TRUE(vnt::settings::SetDword("activePanel", 3));
    EXPECT_EQ(vnt::settings::GetDword("activePanel", 0), 3u);
    ASSERT_TRUE(vnt::settings::SetDword("big", 0xFFFFFFFFu));
    // All bits set, so a detour through a signed type would show.
    EXPECT_EQ(vnt::settings::GetDword("big", 0), 0xFFFFFFFFu);
}

TEST(Settings, SharedStoreUnderMakerAndProductInGroupSettings)
{
    ASSERT_TRUE(vnt::settings::SetDword("DeviceDefault", 4));
    // Another program of the system opens the same store by the same names.
    QSettings other(QSettings::NativeFormat, QSettings::UserScope, "Corvane", "Vantrel Studio");
    EXPECT_EQ(other.value("Settings/DeviceDefault").toUInt(), 4u);
    other.setValue("Settings/DeviceDefault", "not a number");
    // Writes the change out before the other side reads.
    other.sync();
    // The text is no number, so the caller's default comes back.
    EXPECT_EQ(vnt::settings::GetDword("DeviceDefault", 1), 1u);
}
