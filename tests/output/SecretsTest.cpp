// Passwords with and without a keyring. Without one (no session bus) they live in memory for the
// run; with one (gnome-keyring in a private D-Bus session, in a child process) they survive the
// session memory and the old scrambled store values move into the keyring.

#include "platform/Secrets.h"
#include "settings/CommonHelpers.h"
#include "settings/SettingsStore.h"
#include "support/ChildProcess.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <iostream>

using namespace kalmo;

namespace
{

void storeScrambled(const QString& name, const QString& password)
{
    SettingsStore::instance().writeText(kMainKey, name, scramble(password, kPasswordKey));
}

bool inStore(const QString& name)
{
    return SettingsStore::instance().valueExists(kMainKey, name);
}

#define CHILD_CHECK(condition)                                                                                         \
    if (!(condition)) {                                                                                                \
        std::cerr << "failed: " #condition "\n";                                                                       \
        return 1;                                                                                                      \
    }

// Runs inside the private keyring session.
const test::ChildRoleRegistrar keyringRole("secrets-keyring", [](const QStringList&) {
    Secrets::resetSession();
    CHILD_CHECK(Secrets::write(Secrets::kMailPassword, QStringLiteral("hasło ąę")) == Secrets::Where::Keyring);
    Secrets::resetSession(); // forget the memory copy: the value must come from the keyring
    const Secrets::Secret mail = Secrets::read(Secrets::kMailPassword);
    CHILD_CHECK(mail.value == QStringLiteral("hasło ąę") && mail.where == Secrets::Where::Keyring);
    CHILD_CHECK(!inStore(Secrets::kMailPassword));

    storeScrambled(Secrets::kFtpPassword, QStringLiteral("stare ftp"));
    const Secrets::Secret ftp = Secrets::read(Secrets::kFtpPassword);
    CHILD_CHECK(ftp.value == QStringLiteral("stare ftp") && ftp.where == Secrets::Where::Keyring);
    CHILD_CHECK(!inStore(Secrets::kFtpPassword));
    Secrets::resetSession();
    CHILD_CHECK(Secrets::read(Secrets::kFtpPassword).value == QStringLiteral("stare ftp"));

    Secrets::remove(Secrets::kFtpPassword);
    Secrets::resetSession();
    CHILD_CHECK(Secrets::read(Secrets::kFtpPassword).where == Secrets::Where::Nowhere);
    CHILD_CHECK(Secrets::keyringAvailable());
    return 0;
});

class SecretsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::freshSettings();
        // The test world has no session bus, so the keyring cannot be reached here.
        Secrets::resetSession();
    }
    void TearDown() override { Secrets::resetSession(); }
};

} // namespace

TEST_F(SecretsTest, WithoutKeyringPasswordLastsForTheRunOnlyAndIsNeverWritten)
{
    EXPECT_EQ(Secrets::write(Secrets::kMailPassword, "tajne"), Secrets::Where::Session);
    EXPECT_FALSE(Secrets::keyringAvailable());
    const Secrets::Secret s = Secrets::read(Secrets::kMailPassword);
    EXPECT_EQ(s.value, "tajne");
    EXPECT_EQ(s.where, Secrets::Where::Session);
    EXPECT_FALSE(inStore(Secrets::kMailPassword));
    Secrets::resetSession(); // a new run
    EXPECT_EQ(Secrets::read(Secrets::kMailPassword).where, Secrets::Where::Nowhere);
}

TEST_F(SecretsTest, WithoutKeyringOldScrambledPasswordIsUsedAndKept)
{
    storeScrambled(Secrets::kFtpPassword, QStringLiteral("ftp hasło"));
    const Secrets::Secret s = Secrets::read(Secrets::kFtpPassword);
    EXPECT_EQ(s.value, QStringLiteral("ftp hasło"));
    EXPECT_EQ(s.where, Secrets::Where::Session);
    EXPECT_TRUE(inStore(Secrets::kFtpPassword)); // nowhere else to keep it yet
}

TEST_F(SecretsTest, PrivateGnomeKeyringKeepsPasswordsAndTakesOverOldOnes)
{
    const QString daemon = QStandardPaths::findExecutable("gnome-keyring-daemon");
    const QString session = QStandardPaths::findExecutable("dbus-run-session");
    ASSERT_FALSE(daemon.isEmpty() || session.isEmpty()) << "gnome-keyring and dbus are test dependencies";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    env.insert("KALMO_TEST_CHILD_ROLE", "secrets-keyring");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The daemon unlocks a new login keyring with the password on its input; the control folder
    // is this test's runtime folder, so nothing of the user's is used.
    child.start(session,
        { "--", "sh", "-c", "printf test-keyring | \"$1\" --unlock --components=secrets >/dev/null && exec \"$2\"",
            "sh", daemon, QCoreApplication::applicationFilePath() });
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
}
