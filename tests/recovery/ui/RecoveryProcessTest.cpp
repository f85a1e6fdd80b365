// The real editor killed and started again: text typed through its session-bus interface (on a
// private bus) survives SIGKILL at several moments and the termination signals, byte for byte,
// for an untitled document, a Windows-1250 CR LF file edited at both ends and a 50 MB file with
// one line changed, whose record stays small. A second running editor never takes the first
// one's record.

#include "documents/RecoveryStore.h"
#include "support/KalmoText.h"
#include "support/MainWindowFixture.h"

#include "core/Cp1250.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <deque>

using namespace kalmo;

namespace
{

// Runs the built editor binary as child processes on a private dbus-daemon, drives each one
// through its Window interface, then ends it with a signal and checks what the recovery folder
// under a temporary XDG_STATE_HOME holds and what the next start brings back. SetUp starts the bus
// and reads its address before any editor can be launched; start() gives each editor that address,
// the offscreen platform and the state folder, then waits until its per-process service name is
// registered. Each Running pairs a process with its proxy, and TearDown drops every proxy before
// killing any process still alive, then stops the bus.
struct Running {
    std::unique_ptr<QProcess> process;
    std::unique_ptr<QDBusInterface> window;
};

class RecoveryProcess : public test::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        state = test::makeTempDir(QStringLiteral("state"));
        folder = state + QStringLiteral("/Kalmo/recovery");
        // --nofork keeps the daemon as this QProcess's own child, so kill() in TearDown stops it;
        // --print-address=1 sends the address to stdout, where it can be read.
        bus.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1") });
        ASSERT_TRUE(bus.waitForStarted(10000)) << "dbus-daemon did not start";
        // The address is the first line the daemon prints, so reading can start only once output
        // has arrived; trimmed() drops the newline.
        ASSERT_TRUE(bus.waitForReadyRead(10000));
        address = QString::fromUtf8(bus.readLine()).trimmed();
        // The connection gets its own name so TearDown can drop exactly this one with
        // disconnectFromBus.
        connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("rec")));
        ASSERT_TRUE(connection->isConnected());
    }

    void TearDown() override
    {
        for (Running& r : running) {
            // The proxy is released before its process is killed, and only processes that are
            // still running are killed and waited for.
            r.window.reset();
            if (r.process->state() != QProcess::NotRunning) {
                r.process->kill();
                r.process->waitForFinished(10000);
            }
        }
        running.clear();
        QDBusConnection::disconnectFromBus(QStringLiteral("rec"));
        bus.kill();
        bus.waitForFinished(5000);
        MainWindowFixture::TearDown();
    }

    Running& start(const QStringList& arguments = {})
    {
        Running r;
        r.process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), state);
        r.process->setProcessEnvironment(env);
        // The child's stderr goes straight to the test's output, so the editor's own messages show
        // up beside a failure.
        r.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        r.process->start(test::binaryDir() + QStringLiteral("/kalmo"), arguments);
        EXPECT_TRUE(r.process->waitForStarted(10000));
        // The name carries the process id, so several editors can share the bus under different
        // names; the last test depends on this prefix to find an editor it did not start.
        const QString service = QStringLiteral("pl.kalmo.Kalmo-%1").arg(r.process->processId());
        const QDeadlineTimer deadline(60000);
        // Polls every 50 ms for up to 60 s. If the name never appears, the failure is recorded but
        // the proxy is still built, so later calls fail with a D-Bus error.
        while (!connection->interface()->isServiceRegistered(service) && !deadline.hasExpired())
            QThread::msleep(50);
        EXPECT_TRUE(connection->interface()->isServiceRegistered(service)) << "the editor never appeared on the bus";
        r.window = std::make_unique<QDBusInterface>(
            service, QStringLiteral("/Window"), QStringLiteral("pl.kalmo.Kalmo.Window"), *connection);
        // A 50 MB text is restored before the first call is answered.
        r.window->setTimeout(180000);
        // A deque keeps references to elements already in it valid on push_back, so a Running&
        // from an earlier start() survives later starts.
        running.push_back(std::move(r));
        return running.back();
    }

    // Makes a blocking call through the window proxy and records a failed reply, with the D-Bus
    // error text, as a test failure.
    template <typename T> T call(Running& r, const QString& method, const QList<QVariant>& arguments = {})
    {
        QDBusReply<T> reply = r.window->callWithArgumentList(QDBus::Block, method, arguments);
        EXPECT_TRUE(reply.isValid()) << method.toStdString() << ": " << reply.error().message().toStdString();
        // For void calls there is no value to return, so one template serves both kinds of call.
        if constexpr (!std::is_void_v<T>)
            return reply.value();
    }

    void type(Running& r, const QString& text) { call<void>(r, QStringLiteral("InsertText"), { text }); }

    // The signal goes straight to the editor's pid, so SIGTERM, SIGHUP and SIGINT reach its own
    // handlers just as SIGKILL reaches the kernel. It waits up to 30 s so the folder is examined
    // only once the process is gone.
    void endWith(Running& r, int signal)
    {
        ::kill(static_cast<pid_t>(r.process->processId()), signal);
        ASSERT_TRUE(r.process->waitForFinished(30000));
    }

    // Only regular files ending in .rec are counted, so nothing else in the folder changes the
    // counts the tests compare.
    QStringList records() const { return QDir(folder).entryList({ QStringLiteral("*.rec") }, QDir::Files); }

    QProcess bus;
    QString address;
    QString state;
    QString folder;
    std::unique_ptr<QDBusConnection> connection;
    // Holds every editor this fixture started, in start order; at(0) is the first one.
    std::deque<Running> running;
};

} // namespace

TEST_F(RecoveryProcess, UntitledTextSurvivesSigkillAfterAPause)
{
    const QString text = QStringLiteral("Lista zakupów:\r\nmleko\r\nchleb żytni\r\n");
    Running& first = start();
    type(first, text);
    // The one-second pause gives the editor time to write its record before SIGKILL, which leaves
    // no chance to write one.
    QThread::msleep(1000);
    endWith(first, SIGKILL);
    // Exactly one record after the kill: the untitled window wrote one and nothing else did.
    ASSERT_EQ(records().size(), 1);

    Running& again = start();
    EXPECT_EQ(call<QString>(again, QStringLiteral("Text")), text);
    // An empty file name shows the restored document is still untitled.
    EXPECT_EQ(call<QString>(again, QStringLiteral("FileName")), QString());
    EXPECT_TRUE(call<bool>(again, QStringLiteral("IsModified")));
    // Restored, it is this window's record now: one record, alive.
    const auto listed = recovery::listRecords(folder);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_TRUE(listed.front().alive);
}

TEST_F(RecoveryProcess, ContinuousTypingLosesAtMostTheLastFewSeconds)
{
    Running& first = start();
    QString typed;
    std::vector<std::pair<qint64, int>> progress; // time, length typed by then
    QElapsedTimer clock;
    clock.start();
    // Types a numbered piece every 20 ms or so for 7 s and notes the elapsed time and total length
    // after each call.
    for (int i = 0; clock.elapsed() < 7000; ++i) {
        const QString piece = QStringLiteral("słowo%1 ").arg(i);
        type(first, piece);
        typed += piece;
        progress.emplace_back(clock.elapsed(), typed.size());
        QThread::msleep(20);
    }
    const qint64 killedAt = clock.elapsed();
    endWith(first, SIGKILL);

    Running& again = start();
    const QString recovered = call<QString>(again, QStringLiteral("Text"));
    // Being a prefix of what was typed means nothing was invented or reordered; only a tail can be
    // missing.
    EXPECT_TRUE(typed.startsWith(recovered));
    // Written at least every second while typing goes on: what was typed 2.5 s before the kill
    // is there, with room for the bus and a busy machine.
    int mustHave = 0;
    // The last length noted 2.5 s or more before the kill is the least that must come back; killed
    // at 7010 ms, that is the length noted at or before 4510 ms.
    for (const auto& [time, length] : progress)
        if (time <= killedAt - 2500)
            mustHave = length;
    // Guards against a run in which nothing was typed before the threshold, which would make the
    // next check trivially true.
    EXPECT_GT(mustHave, 0);
    EXPECT_GE(recovered.size(), mustHave);
}

TEST_F(RecoveryProcess, NamedCp1250CrLfFileEditedAtBothEndsComesBackByteForByte)
{
    const QString path = test::makeTempDir(QStringLiteral("doc")) + QStringLiteral("/notatki.txt");
    // The file on disk is in Windows-1250 with CR LF, so the record must keep the encoding and the
    // line breaks to give the same bytes back.
    test::writeFile(path, *Cp1250::encode(QStringLiteral("środa: zebranie\r\nczwartek: basen\r\n")));
    Running& first = start({ path });
    ASSERT_EQ(call<QString>(first, QStringLiteral("FileName")), path);
    // Start 0 with length 0 is a bare caret at the very beginning; the big-file test uses the same
    // two arguments as offset and length.
    call<void>(first, QStringLiteral("SetSelection"), { 0, 0 });
    type(first, QStringLiteral("Plan tygodnia: źdźbło\r\n"));
    // The second insertion goes at the offset given by the length of the text after the first one.
    const int end = call<QString>(first, QStringLiteral("Text")).size();
    call<void>(first, QStringLiteral("SetSelection"), { end, 0 });
    type(first, QStringLiteral("\r\npiątek: wolne"));
    QThread::msleep(1000);
    endWith(first, SIGKILL);

    const QByteArray expected = *Cp1250::encode(
        QStringLiteral("Plan tygodnia: źdźbło\r\nśroda: zebranie\r\nczwartek: basen\r\npiątek: wolne\r\n"));
    ASSERT_EQ(records().size(), 1);
    // The extract command takes the record's name without its four-character ".rec" suffix and,
    // through the same XDG_STATE_HOME, finds the same folder.
    const test::CliResult extracted
        = test::runKalmoText({ QStringLiteral("recovery"), QStringLiteral("extract"), records().at(0).chopped(4) }, {},
            { QStringLiteral("XDG_STATE_HOME=") + state });
    EXPECT_EQ(extracted.status, 0) << extracted.err.toStdString();
    EXPECT_EQ(extracted.out, expected);

    Running& again = start();
    ASSERT_EQ(call<QString>(again, QStringLiteral("FileName")), path);
    EXPECT_TRUE(call<bool>(again, QStringLiteral("IsModified")));
    // Saving the restored document must write the expected bytes and clear the modified flag.
    EXPECT_TRUE(call<bool>(again, QStringLiteral("RunCommand"), { QStringLiteral("Zapisz1") }));
    EXPECT_EQ(test::readFile(path), expected);
    EXPECT_FALSE(call<bool>(again, QStringLiteral("IsModified")));
    // Half a second lets the record's removal after the save reach the folder.
    QThread::msleep(500);
    EXPECT_TRUE(records().isEmpty()) << "saved: the record ended";
}

TEST_F(RecoveryProcess, FiftyMegabyteFileWithOneLineChangedKeepsASmallRecord)
{
    const QString path = test::makeTempDir(QStringLiteral("big")) + QStringLiteral("/duzy.txt");
    QByteArray bytes;
    // 50 << 20 is 52,428,800 bytes; whole lines are added until the size reaches that, so the last
    // line may go past it.
    bytes.reserve(50 << 20);
    for (int i = 0; bytes.size() < (50 << 20); ++i)
        bytes += "To jest wiersz numer " + QByteArray::number(i) + " pliku testowego, zwykly tekst ASCII.\r\n";
    test::writeFile(path, bytes);
    // The text is plain ASCII, so this byte offset is also the character offset that SetSelection
    // is given.
    const int at = bytes.indexOf("To jest wiersz numer 400000 ");
    ASSERT_GT(at, 0);

    Running& first = start({ path });
    ASSERT_EQ(call<QString>(first, QStringLiteral("FileName")), path);
    // Selects the seven characters "To jest" at the start of that line, so the typed word replaces
    // them.
    call<void>(first, QStringLiteral("SetSelection"), { at, 7 });
    type(first, QStringLiteral("Zmieniony"));
    QThread::msleep(1500);
    endWith(first, SIGKILL);
    ASSERT_EQ(records().size(), 1);
    const qint64 size = QFileInfo(folder + QLatin1Char('/') + records().at(0)).size();
    // 16 << 10 is 16,384 bytes: for one changed line the record must stay tiny next to the 50 MB
    // file.
    EXPECT_LT(size, 16 << 10) << "a journal against the file, not the text";

    Running& again = start();
    ASSERT_EQ(call<QString>(again, QStringLiteral("FileName")), path);
    EXPECT_TRUE(call<bool>(again, QStringLiteral("RunCommand"), { QStringLiteral("Zapisz1") }));
    QByteArray expected = bytes;
    expected.replace(at, 7, "Zmieniony");
    // EXPECT_TRUE on a comparison keeps GoogleTest from printing two 50 MB values when they
    // differ.
    EXPECT_TRUE(test::readFile(path) == expected);
}

TEST_F(RecoveryProcess, TerminationSignalsSyncTheRecordAndEndTheProgram)
{
    // Each signal gets a fresh editor and, by the end of its pass, an empty recovery folder.
    for (const int signal : { SIGTERM, SIGHUP, SIGINT }) {
        SCOPED_TRACE(signal);
        const QString text = QStringLiteral("zapisane przy sygnale %1").arg(signal);
        Running& first = start();
        type(first, text);
        // No pause: the signal itself writes the record.
        QElapsedTimer clock;
        clock.start();
        endWith(first, signal);
        // The handler must write the record and exit within 5 s, and it must exit normally with
        // status 0.
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_EQ(first.process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(first.process->exitCode(), 0);

        Running& again = start();
        EXPECT_EQ(call<QString>(again, QStringLiteral("Text")), text);
        // The restored editor is killed too, then all proxies and processes are dropped and the
        // folder is emptied, so the next signal starts with no records; first and again must not
        // be used after this.
        endWith(again, SIGKILL);
        for (Running& r : running)
            r.window.reset();
        running.clear();
        QDir(folder).removeRecursively();
    }
}

TEST_F(RecoveryProcess, SecondRunningEditorDoesNotTakeTheFirstOnesRecord)
{
    Running& first = start();
    type(first, QStringLiteral("tekst pierwszego okna"));
    QThread::msleep(1000);
    Running& second = start();
    // The second editor starts empty because the only record belongs to a window that is still
    // alive.
    EXPECT_EQ(call<QString>(second, QStringLiteral("Text")), QString());
    ASSERT_EQ(records().size(), 1);
    EXPECT_TRUE(recovery::listRecords(folder).at(0).alive);
    EXPECT_EQ(call<QString>(first, QStringLiteral("Text")), QStringLiteral("tekst pierwszego okna"));

    // Once its owner is dead the record is an orphan, and a third editor restores it.
    endWith(running.at(0), SIGKILL);
    Running& third = start();
    EXPECT_EQ(call<QString>(third, QStringLiteral("Text")), QStringLiteral("tekst pierwszego okna"));
}

TEST_F(RecoveryProcess, SigkillRightAfterSavingBringsNothingBack)
{
    const QString path = test::makeTempDir(QStringLiteral("doc")) + QStringLiteral("/zapisany.txt");
    test::writeFile(path, "stary tekst");
    Running& first = start({ path });
    ASSERT_EQ(call<QString>(first, QStringLiteral("FileName")), path);
    type(first, QStringLiteral("nowy i "));
    QThread::msleep(1000);
    // The record exists before the save, so its absence after the kill is due to the save.
    ASSERT_EQ(records().size(), 1);
    EXPECT_TRUE(call<bool>(first, QStringLiteral("RunCommand"), { QStringLiteral("Zapisz1") }));
    endWith(first, SIGKILL);
    // The save removes the record straight away; nothing waits for a pause.
    EXPECT_TRUE(records().isEmpty());

    Running& again = start();
    EXPECT_EQ(call<QString>(again, QStringLiteral("Text")), QString());
    EXPECT_FALSE(call<bool>(again, QStringLiteral("IsModified")));
    // The words were typed at the caret at offset 0, so they stand in front of the old text.
    EXPECT_EQ(test::readFile(path), "nowy i stary tekst");
}

TEST_F(RecoveryProcess, SpoiledRecordsLeaveTheStartingEditorRunning)
{
    QDir().mkpath(folder);
    // Three spoiled records: filler bytes, an empty file, and the record magic followed by only
    // two more bytes.
    test::writeFile(folder + QStringLiteral("/1-zepsuty-0.rec"), QByteArray(4096, '\x13'));
    test::writeFile(folder + QStringLiteral("/2-pusty-0.rec"), QByteArray());
    test::writeFile(folder + QStringLiteral("/3-obciety-0.rec"), recovery::recordMagic() + "\x10\x00");
    Running& editor = start();
    EXPECT_EQ(call<QString>(editor, QStringLiteral("Text")), QString());
    type(editor, QStringLiteral("dalej"));
    EXPECT_EQ(call<QString>(editor, QStringLiteral("Text")), QStringLiteral("dalej"));
    EXPECT_EQ(editor.process->state(), QProcess::Running);
    QThread::msleep(1000);
    // The new editor writes its own record and leaves all three spoiled files where they are.
    EXPECT_EQ(records().size(), 3 + 1) << "the spoiled ones are kept for the user, beside the new one";
}

TEST_F(RecoveryProcess, EachRecordComesBackInAWindowOfItsOwn)
{
    const QStringList texts { QStringLiteral("pierwszy dokument"), QStringLiteral("drugi dokument") };
    for (const QString& text : texts) {
        Running& r = start();
        type(r, text);
    }
    QThread::msleep(1000);
    // Both editors are killed only after the pause, so each leaves a record of its own.
    for (Running& r : running)
        endWith(r, SIGKILL);
    ASSERT_EQ(records().size(), 2);

    // The editor that starts takes one record and launches a new editor for the other.
    Running& starting = start();
    const QString here = call<QString>(starting, QStringLiteral("Text"));
    EXPECT_TRUE(texts.contains(here)) << here.toStdString();
    // The other record goes to a new editor, started as "Nowe okno" starts one.
    const QString ours = starting.window->service();
    QString started;
    const QDeadlineTimer deadline(60000);
    // Both earlier editors are dead, so any other service name with the editor's prefix belongs to
    // the editor that was launched for the second record.
    while (started.isEmpty() && !deadline.hasExpired()) {
        for (const QString& name : connection->interface()->registeredServiceNames().value())
            if (name.startsWith(QStringLiteral("pl.kalmo.Kalmo-")) && name != ours)
                started = name;
        QThread::msleep(50);
    }
    ASSERT_FALSE(started.isEmpty()) << "no editor was started for the second record";
    // That editor is not in running, so TearDown would not stop it; its pid comes from the bus and
    // it is killed here.
    const uint pid = connection->interface()->servicePid(started).value();
    QDBusInterface other(started, QStringLiteral("/Window"), QStringLiteral("pl.kalmo.Kalmo.Window"), *connection);
    other.setTimeout(60000);
    const QString there = QDBusReply<QString>(other.call(QStringLiteral("Text"))).value();
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    EXPECT_TRUE(texts.contains(there)) << there.toStdString();
    // Different texts show that the two windows got different records.
    EXPECT_NE(here, there);
}
