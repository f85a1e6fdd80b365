// Passwords with and without a keyring. Without one (no session bus) they live in memory for the
// run; with one (gnome-keyring in a private D-Bus session, in a child process) they survive the
// session memory and the old scrambled store values move into the keyring. A keyring that takes
// its time is waited for without a time limit of ours and without holding the caller's thread:
// one that must first be created asks at its own prompt, answered 30 s later by a scripted person;
// one whose daemon is held stopped answers late, or fails when its bus call gives up, and that
// real failure is asked about once.

#include "output/MailServers.h"
#include "platform/Secrets.h"
#include "settings/CommonHelpers.h"
#include "settings/SettingsStore.h"
#include "support/ChildProcess.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <signal.h>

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

/// The process id of the keyring daemon on this (private) session bus.
qint64 keyringDaemon()
{
    QProcess ask;
    ask.start(QStringLiteral("dbus-send"),
        { "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus.GetConnectionUnixProcessID", "string:org.freedesktop.secrets" });
    ask.waitForFinished(10000);
    const QString reply = QString::fromLatin1(ask.readAllStandardOutput());
    return reply.section(QStringLiteral("uint32"), 1).trimmed().toLongLong();
}

/// Holds the daemon stopped for `ms` from now, while the caller's event loop runs.
void holdDaemon(qint64 pid, int ms)
{
    ::kill(static_cast<pid_t>(pid), SIGSTOP);
    QTimer::singleShot(ms, [pid] { ::kill(static_cast<pid_t>(pid), SIGCONT); });
}

struct Waited {
    qint64 ms = 0;
    int ticks = 0; // a 100 ms timer of the caller's thread, fired meanwhile
};

/// Runs the caller's event loop until `done` holds (at most two minutes).
Waited waitWithTicks(const std::function<bool()>& done)
{
    Waited w;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&w] { ++w.ticks; });
    tick.start(100);
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    w.ms = clock.elapsed();
    return w;
}

// Runs inside the private keyring session.
const test::ChildRoleRegistrar slowKeyringRole("secrets-slow-keyring", [](const QStringList&) {
    Secrets::resetSession();
    int asked = 0;
    Secrets::setFailureHandler([&asked] {
        ++asked;
        return true; // try again
    });
    CHILD_CHECK(Secrets::write(Secrets::kMailPassword, QStringLiteral("cierpliwe")) == Secrets::Where::Keyring);
    const qint64 daemon = keyringDaemon();
    CHILD_CHECK(daemon > 0);

    // 1. An answer after 20 s arrives, with no limit of ours; the caller's thread runs on.
    Secrets::resetSession();
    QObject context;
    std::optional<Secrets::Secret> read;
    holdDaemon(daemon, 20000);
    Secrets::readAsync(Secrets::kMailPassword, &context, [&read](const Secrets::Secret& s) { read = s; });
    CHILD_CHECK(!read);
    Waited w = waitWithTicks([&read] { return read.has_value(); });
    std::cerr << "read answered after " << w.ms << " ms, " << w.ticks << " ticks meanwhile\n";
    CHILD_CHECK(read && read->value == QStringLiteral("cierpliwe") && read->where == Secrets::Where::Keyring);
    CHILD_CHECK(w.ms >= 19000 && w.ticks >= 150);
    CHILD_CHECK(asked == 0);

    // 2. Held 30 s, the keyring's own bus call gives up first: that failure is asked about, and
    // the second try, answered once the daemon runs again, stores the password.
    std::optional<Secrets::Where> written;
    holdDaemon(daemon, 30000);
    Secrets::writeAsync(Secrets::kFtpPassword, QStringLiteral("ftp po czasie"), &context,
        [&written](Secrets::Where where) { written = where; });
    w = waitWithTicks([&written] { return written.has_value(); });
    std::cerr << "write answered after " << w.ms << " ms, asked " << asked << " time(s)\n";
    CHILD_CHECK(written == Secrets::Where::Keyring);
    CHILD_CHECK(asked == 1);
    CHILD_CHECK(w.ticks >= 250);
    Secrets::resetSession();
    Secrets::setFailureHandler({});
    CHILD_CHECK(Secrets::read(Secrets::kFtpPassword).value == QStringLiteral("ftp po czasie"));
    return 0;
});

/// Whether someone owns `name` on this session bus.
bool nameOwned(const QString& name)
{
    QProcess ask;
    ask.start(QStringLiteral("dbus-send"),
        { "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus.NameHasOwner", "string:" + name });
    ask.waitForFinished(10000);
    return ask.readAllStandardOutput().contains("boolean true");
}

// Runs inside a private session whose keyring does not exist yet: storing the first password
// makes gnome-keyring ask, at its own prompt, for the new keyring's password, which the person
// (tests/support/servers/keyring_prompter.py) gives after 30 s.
const test::ChildRoleRegistrar promptedKeyringRole("secrets-prompted-keyring", [](const QStringList&) {
    Secrets::resetSession();
    int asked = 0;
    Secrets::setFailureHandler([&asked] {
        ++asked;
        return false;
    });
    QElapsedTimer clock;
    clock.start();
    while (!nameOwned(QStringLiteral("org.gnome.keyring.SystemPrompter")) && clock.elapsed() < 20000)
        QThread::msleep(100);
    CHILD_CHECK(nameOwned(QStringLiteral("org.gnome.keyring.SystemPrompter")));
    QObject context;
    std::optional<Secrets::Where> written;
    Secrets::writeAsync(Secrets::kFtpPassword, QStringLiteral("po monicie"), &context,
        [&written](Secrets::Where where) { written = where; });
    const Waited w = waitWithTicks([&written] { return written.has_value(); });
    std::cerr << "write answered after " << w.ms << " ms, " << w.ticks << " ticks meanwhile, asked " << asked
              << " time(s)\n";
    CHILD_CHECK(written == Secrets::Where::Keyring);
    CHILD_CHECK(w.ms >= 29000 && w.ticks >= 250);
    CHILD_CHECK(asked == 0);
    Secrets::resetSession();
    CHILD_CHECK(Secrets::read(Secrets::kFtpPassword).value == QStringLiteral("po monicie"));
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

/// Runs this test program in `role` inside a private D-Bus session with gnome-keyring: unlocked
/// with a new login keyring, or (`prompted`) with no keyring yet and a person at its prompt.
static void runInPrivateKeyring(const char* role, int timeoutMs, bool prompted = false)
{
    const QString daemon = QStandardPaths::findExecutable("gnome-keyring-daemon");
    const QString session = QStandardPaths::findExecutable("dbus-run-session");
    ASSERT_FALSE(daemon.isEmpty() || session.isEmpty()) << "gnome-keyring and dbus are test dependencies";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    env.insert("KALMO_TEST_CHILD_ROLE", QString::fromLatin1(role));
    // A keyring of its own: the daemon keeps its keyring files under XDG_DATA_HOME.
    env.insert("XDG_DATA_HOME", test::makeTempDir(QStringLiteral("keyring-data")));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The daemon unlocks a new login keyring with the password on its input; the control folder
    // is this test's runtime folder, so nothing of the user's is used.
    const QString unlocked
        = QStringLiteral("printf test-keyring | \"$1\" --unlock --components=secrets >/dev/null && exec \"$2\"");
    const QString withPrompt = QStringLiteral("/usr/bin/python3 \"$3\" --password test-keyring --delay 30 & "
                                              "\"$1\" --daemonize --components=secrets >/dev/null && exec \"$2\"");
    child.start(session,
        { "--", "sh", "-c", prompted ? withPrompt : unlocked, "sh", daemon, QCoreApplication::applicationFilePath(),
            test::serverScript(QStringLiteral("keyring_prompter.py")) });
    ASSERT_TRUE(child.waitForFinished(timeoutMs));
    const QByteArray output = child.readAll();
    std::cout << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
}

TEST_F(SecretsTest, AKeyringWaitingAtItsOwnPromptIsWaitedForWithoutATimeLimit)
{
    runInPrivateKeyring("secrets-prompted-keyring", 240000, true);
}

TEST_F(SecretsTest, ASlowKeyringIsWaitedForAndItsFailureIsAskedAboutOnce)
{
    runInPrivateKeyring("secrets-slow-keyring", 240000);
}

TEST_F(SecretsTest, PrivateGnomeKeyringKeepsPasswordsAndTakesOverOldOnes)
{
    runInPrivateKeyring("secrets-keyring", 60000);
}
