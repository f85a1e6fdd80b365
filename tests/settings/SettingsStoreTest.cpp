#include "settings/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace kalmo;

TEST(SettingsStore, ReadsBackWhatWasWritten)
{
    test::freshSettings();
    auto& s = SettingsStore::instance();
    s.writeText(kMainKey, QStringLiteral("Editor.HelpText"), QStringLiteral("zażółć"));
    EXPECT_EQ(s.readText(kMainKey, QStringLiteral("editor.helptext")), QStringLiteral("zażółć"));
}
