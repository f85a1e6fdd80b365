// The real editor driven over a private session bus: a script opens a file, runs a menu command
// by name, reads the text back, edits through the caret and selection, and lists the menu tree.

#include "app/CommandRegistry.h"
#include "app/ScriptingService.h"
#include "support/MainWindowFixture.h"
#include "support/QtPrinters.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <sys/stat.h>

using namespace kalmo;

namespace {

class Scripting : public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The script structures are registered before any call, so QVariant can carry them out and
        // QDBusReply can read them back.
        qDBusRegisterMetaType<ScriptCommand>();
        qDBusRegisterMetaType<QVector<ScriptCommand>>();
        qDBusRegisterMetaType<ScriptSelection>();
        qDBusRegisterMetaType<QVector<ScriptSelection>>();

        // A private dbus-daemon prints its address as the first line of its output, which is then
        // used as the bus for this test.
        bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address=1")});
        ASSERT_TRUE(bus.waitForStarted(10000)) << "dbus-daemon did not start";
        // Waiting for output ensures that readLine gets the address rather than nothing.
        ASSERT_TRUE(bus.waitForReadyRead(10000));
        address = QString::fromUtf8(bus.readLine()).trimmed();
        // The connection is named "test" so that TearDown can close it by that name.
        connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("test")));
        ASSERT_TRUE(connection->isConnected()) << connection->lastError().message().toStdString();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The editor joins only the private bus and runs on the offscreen platform, so it needs no
        // display.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        editor.setProcessEnvironment(env);
        editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        editor.start(test::binaryDir() + QStringLiteral("/kalmo"), {});
        ASSERT_TRUE(editor.waitForStarted(10000));

        // The name carries the editor's process id, so pid 4321 gives "pl.kalmo.Kalmo-4321", and
        // only this editor instance is found.
        service = QStringLiteral("pl.kalmo.Kalmo-%1").arg(editor.processId());
        const QDeadlineTimer deadline(30000);
        // This polls every 50 ms for up to 30 seconds, since registration comes some time after
        // the process starts.
        while (!connection->interface()->isServiceRegistered(service) && !deadline.hasExpired())
            QThread::msleep(50);
        ASSERT_TRUE(connection->interface()->isServiceRegistered(service)) << "the editor never appeared on the bus";
        window = std::make_unique<QDBusInterface>(service, QStringLiteral("/Window"),
                                                  QStringLiteral("pl.kalmo.Kalmo.Window"), *connection);
        ASSERT_TRUE(window->isValid());
    }

    void TearDown() override
    {
        // The interface goes first, then the editor, the connection and the bus, each before what
        // it depends on; the base teardown runs last.
        window.reset();
        editor.kill();
        editor.waitForFinished(5000);
        if (connection)
            QDBusConnection::disconnectFromBus(QStringLiteral("test"));
        bus.kill();
        bus.waitForFinished(5000);
        MainWindowFixture::TearDown();
    }

    template <typename T>
    T call(const QString& method, const QList<QVariant>& arguments = {})
    {
        // The call blocks until the reply comes. A failure is reported with EXPECT, not ASSERT,
        // because ASSERT cannot be used in a function returning a value, and the test carries on.
        QDBusReply<T> reply = window->callWithArgumentList(QDBus::Block, method, arguments);
        EXPECT_TRUE(reply.isValid()) << method.toStdString() << ": " << reply.error().message().toStdString();
        // if constexpr lets call<void> compile with no value to return.
        if constexpr (!std::is_void_v<T>)
            return reply.value();
    }

    QDBusError callError(const QString& method, const QList<QVariant>& arguments)
    {
        // After a successful call the error has an empty name, so tests comparing the name fail
        // instead of passing.
        return QDBusReply<void>(window->callWithArgumentList(QDBus::Block, method, arguments)).error();
    }

    QProcess bus;
    QProcess editor;
    QString address;
    QString service;
    std::unique_ptr<QDBusConnection> connection;
    std::unique_ptr<QDBusInterface> window;
};

}  // namespace

TEST_F(Scripting, OpensRunsCommandsAndEditsThroughTheBus)
{
    const QString path = test::makeTempDir() + QStringLiteral("/notatka.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two CRLF-ended lines are written as raw bytes; Text later reads them back without the final
    // CRLF.
    f.write("ala ma kota\r\nż\xC3\xB3\xC5\x82w\r\n");
    f.close();

    EXPECT_TRUE(call<bool>(QStringLiteral("OpenFile"), {path}));
    EXPECT_EQ(call<QString>(QStringLiteral("FileName")), path);
    EXPECT_FALSE(call<bool>(QStringLiteral("IsModified")));

    // Nothing to undo yet: the command is refused by its rule, as its greyed menu item would be.
    EXPECT_EQ(callError(QStringLiteral("RunCommand"), {QStringLiteral("Cofnij1")}).name(),
              QStringLiteral("pl.kalmo.Kalmo.Error.CommandDisabled"));
    EXPECT_EQ(callError(QStringLiteral("RunCommand"), {QStringLiteral("NieMaTakiego")}).name(),
              QStringLiteral("pl.kalmo.Kalmo.Error.UnknownCommand"));
    EXPECT_EQ(callError(QStringLiteral("OpenFile"), {path + QStringLiteral(".brak")}).name(),
              QStringLiteral("pl.kalmo.Kalmo.Error.NoSuchFile"));

    // With no selection, DuzeLitery changes the whole text, including the letters outside ASCII,
    // and marks the document modified.
    EXPECT_TRUE(call<bool>(QStringLiteral("RunCommand"), {QStringLiteral("DuzeLitery")}));
    EXPECT_EQ(call<QString>(QStringLiteral("Text")), QStringLiteral("ALA MA KOTA\r\nŻÓŁW"));
    EXPECT_TRUE(call<bool>(QStringLiteral("IsModified")));

    call<void>(QStringLiteral("SetCaret"), {2, 3});
    EXPECT_EQ(call<int>(QStringLiteral("CaretLine")), 2);
    EXPECT_EQ(call<int>(QStringLiteral("CaretColumn")), 3);

    // Start 4 and length 2 select "MA" in "ALA MA KOTA", counted in characters from the start of
    // the text.
    call<void>(QStringLiteral("SetSelection"), {4, 2});
    EXPECT_EQ(call<int>(QStringLiteral("SelectionStart")), 4);
    EXPECT_EQ(call<int>(QStringLiteral("SelectionLength")), 2);
    EXPECT_EQ(call<QString>(QStringLiteral("SelectedText")), QStringLiteral("MA"));
    // InsertText replaces the selection.
    call<void>(QStringLiteral("InsertText"), {QStringLiteral("nie ma")});
    EXPECT_EQ(call<QString>(QStringLiteral("Text")), QStringLiteral("ALA nie ma KOTA\r\nŻÓŁW"));

    // The insert is one undo step, and the conversion another.
    EXPECT_TRUE(call<bool>(QStringLiteral("RunCommand"), {QStringLiteral("Cofnij1")}));
    EXPECT_EQ(call<QString>(QStringLiteral("Text")), QStringLiteral("ALA MA KOTA\r\nŻÓŁW"));
    // The second undo reverses the conversion and brings back the text as opened.
    EXPECT_TRUE(call<bool>(QStringLiteral("RunCommand"), {QStringLiteral("Cofnij1")}));
    EXPECT_EQ(call<QString>(QStringLiteral("Text")), QStringLiteral("ala ma kota\r\nżółw"));
}

namespace {

// Builds the list a SetSelections call sends, from start and length pairs.
QVector<ScriptSelection> spans(std::initializer_list<std::pair<int, int>> list)
{
    QVector<ScriptSelection> out;
    for (const auto& [start, length] : list)
        out.push_back({start, length});
    return out;
}

// Turns selections back into std pairs that EXPECT_EQ can compare and print.
std::vector<std::pair<int, int>> pairs(const QVector<ScriptSelection>& list)
{
    std::vector<std::pair<int, int>> out;
    for (const ScriptSelection& s : list)
        out.emplace_back(s.start, s.length);
    return out;
}

}  // namespace

TEST_F(Scripting, ReadsAndSetsSeveralSelections)
{
    using Pairs = std::vector<std::pair<int, int>>;
    // "ala ma kota" has 11 characters, CRLF has 2 and "żółw" has 4, so after the insert into the
    // new document the caret sits at 17.
    call<void>(QStringLiteral("InsertText"), {QStringLiteral("ala ma kota\r\nżółw")});
    EXPECT_EQ(pairs(call<QVector<ScriptSelection>>(QStringLiteral("Selections"))), (Pairs{{17, 0}}))
        << "one caret is one empty selection";

    // In any order; they come back in document order, counted as SelectionStart counts.
    call<void>(QStringLiteral("SetSelections"), {QVariant::fromValue(spans({{13, 4}, {0, 3}, {7, 4}}))});
    EXPECT_EQ(pairs(call<QVector<ScriptSelection>>(QStringLiteral("Selections"))), (Pairs{{0, 3}, {7, 4}, {13, 4}}));
    EXPECT_EQ(call<QString>(QStringLiteral("SelectedText")), QStringLiteral("żółw")) << "the first given is the main one";

    // Only selected text is converted, so "ma" stays lower case. Each selection collapses to a
    // caret at its end: 0+3=3, 7+4=11 and 13+4=17.
    EXPECT_TRUE(call<bool>(QStringLiteral("RunCommand"), {QStringLiteral("DuzeLitery")}));
    EXPECT_EQ(call<QString>(QStringLiteral("Text")), QStringLiteral("ALA ma KOTA\r\nŻÓŁW"));
    EXPECT_EQ(pairs(call<QVector<ScriptSelection>>(QStringLiteral("Selections"))), (Pairs{{3, 0}, {11, 0}, {17, 0}}));
    // One insert goes in at every caret, and one undo takes all three back.
    call<void>(QStringLiteral("InsertText"), {QStringLiteral("!")});
    EXPECT_EQ(call<QString>(QStringLiteral("Text")), QStringLiteral("ALA! ma KOTA!\r\nŻÓŁW!"));
    EXPECT_TRUE(call<bool>(QStringLiteral("RunCommand"), {QStringLiteral("Cofnij1")}));
    EXPECT_EQ(call<QString>(QStringLiteral("Text")), QStringLiteral("ALA ma KOTA\r\nŻÓŁW"));

    call<void>(QStringLiteral("SetSelections"), {QVariant::fromValue(spans({{0, 1}, {4, 0}}))});
    // An empty list, a negative start and a negative length are each refused with InvalidArgument.
    for (const auto& refused : {spans({}), spans({{-1, 2}}), spans({{0, 1}, {3, -2}})})
        EXPECT_EQ(callError(QStringLiteral("SetSelections"), {QVariant::fromValue(refused)}).name(),
                  QStringLiteral("pl.kalmo.Kalmo.Error.InvalidArgument"));
    EXPECT_EQ(pairs(call<QVector<ScriptSelection>>(QStringLiteral("Selections"))), (Pairs{{0, 1}, {4, 0}}))
        << "a refused call leaves the selections alone";
}

TEST_F(Scripting, ListsEveryConvertItemWithItsCaption)
{
    const auto listed = call<QVector<ScriptCommand>>(QStringLiteral("Commands"));
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_TRUE(listed.front().menuPath.startsWith(QStringLiteral("&Plik"))) << "the main menus come first, in order";

    // The same build's menus, built here in the test's own window, name what the bus must list.
    MainWindow& local = startWindow();
    QList<std::pair<QString, QString>> expected;
    for (const MenuItemState& item : local.commands().menuItems())
        if (item.menuPath.startsWith(QStringLiteral("&Konwertuj")))
            expected.append({item.name, item.caption});
    // More than 20 items guards against an empty or partial expected list making the comparison
    // trivial.
    ASSERT_GT(expected.size(), 20);

    QList<std::pair<QString, QString>> got;
    for (const ScriptCommand& c : listed)
        if (c.menuPath.startsWith(QStringLiteral("&Konwertuj")))
            got.append({c.name, c.caption});
    // Names and captions must match, in the same order.
    EXPECT_EQ(got, expected);

    const auto upper = std::find_if(listed.begin(), listed.end(),
                                    [](const ScriptCommand& c) { return c.name == QLatin1String("DuzeLitery"); });
    ASSERT_NE(upper, listed.end());
    EXPECT_EQ(upper->menuPath, QStringLiteral("&Konwertuj"));
    EXPECT_FALSE(upper->caption.isEmpty());
    const auto newDocument = std::find_if(listed.begin(), listed.end(),
                                          [](const ScriptCommand& c) { return c.name == QLatin1String("Dokument1"); });
    ASSERT_NE(newDocument, listed.end());
    // Shortcuts come over the bus as text, such as "Ctrl+N".
    EXPECT_EQ(newDocument->shortcut, QStringLiteral("Ctrl+N"));
}

// Texts of tens of megabytes either go through or are refused with an error naming the limit; the
// interface answers afterwards either way. Before, one call of 70 MB left it deaf for good.
TEST_F(Scripting, LargeTextsWorkOrAreRefusedAndTheInterfaceStaysAlive)
{
    // This side is a Qt program too: it needs the same to receive a reply of 70 MB.
    ScriptingService::keepReadingLargeMessages(*connection);
    // Two minutes per call leaves room to move and insert 70 MiB of text.
    window->setTimeout(120000);
    // 70 MiB in lines of 100 characters: one line that long would only measure the editor's layout.
    constexpr int kLines = (70 << 20) / 100;
    const QString seventy = (QString(98, QLatin1Char('a')) + QStringLiteral("\r\n")).repeated(kLines);
    call<void>(QStringLiteral("InsertText"), {seventy});
    // After the insert the caret sits on the empty line after the last CRLF, so its line is kLines
    // + 1.
    EXPECT_EQ(call<int>(QStringLiteral("CaretLine")), kLines + 1);
    call<void>(QStringLiteral("InsertText"), {seventy});
    EXPECT_EQ(call<int>(QStringLiteral("CaretLine")), 2 * kLines + 1);
    // 140 MB do not fit in one message of the bus: refused, by name and with the limit.
    const QDBusError tooLarge = callError(QStringLiteral("Text"), {});
    EXPECT_EQ(tooLarge.name(), QStringLiteral("pl.kalmo.Kalmo.Error.TooLarge"));
    EXPECT_TRUE(tooLarge.message().contains(QString::number(qint64(120) << 20))) << tooLarge.message().toStdString();
    // Selecting both copies makes SelectedText face the same size and the same refusal.
    call<void>(QStringLiteral("SetSelection"), {0, 2 * int(seventy.size())});
    EXPECT_EQ(callError(QStringLiteral("SelectedText"), {}).name(), QStringLiteral("pl.kalmo.Kalmo.Error.TooLarge"));

    // Half of it gone: the 70 MB that remain come back whole.
    call<void>(QStringLiteral("SetSelection"), {int(seventy.size()), int(seventy.size())});
    call<void>(QStringLiteral("InsertText"), {QStringLiteral("b")});
    const QString text = call<QString>(QStringLiteral("Text"));
    EXPECT_EQ(text.size(), seventy.size() + 1);
    // One copy ends with CRLF, so "b" follows a '\n' on line kLines + 1.
    EXPECT_TRUE(text.startsWith(QLatin1Char('a')) && text.endsWith(QStringLiteral("\nb")));
    EXPECT_EQ(call<int>(QStringLiteral("CaretLine")), kLines + 1);
}

// A script never throws away unsaved text by accident, nor hangs the window on a FIFO.
TEST_F(Scripting, OpenFileRefusesToDiscardUnsavedChangesUnlessToldAndRefusesNonFiles)
{
    const QString dir = test::makeTempDir();
    const QString path = dir + QStringLiteral("/plik.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("z dysku");
    f.close();

    // The inserted text makes the document modified.
    call<void>(QStringLiteral("InsertText"), {QStringLiteral("niezapisane")});
    // Without a second argument, OpenFile keeps the unsaved text and refuses by name, leaving the
    // text and the modified flag untouched.
    const QDBusError refused = callError(QStringLiteral("OpenFile"), {path});
    EXPECT_EQ(refused.name(), QStringLiteral("pl.kalmo.Kalmo.Error.UnsavedChanges"));
    EXPECT_TRUE(refused.message().contains(QStringLiteral("unsaved changes")));
    EXPECT_EQ(call<QString>(QStringLiteral("Text")), QStringLiteral("niezapisane"));
    EXPECT_TRUE(call<bool>(QStringLiteral("IsModified")));

    const QString fifo = dir + QStringLiteral("/potok");
    // Opening a FIFO for reading blocks until a writer appears, so the call must refuse it and
    // still answer.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Even with true, a FIFO and a directory are refused as not files, and the text stays.
    EXPECT_EQ(callError(QStringLiteral("OpenFile"), {fifo, true}).name(), QStringLiteral("pl.kalmo.Kalmo.Error.NotAFile"));
    EXPECT_EQ(callError(QStringLiteral("OpenFile"), {dir, true}).name(), QStringLiteral("pl.kalmo.Kalmo.Error.NotAFile"));
    EXPECT_EQ(call<QString>(QStringLiteral("Text")), QStringLiteral("niezapisane"));

    // true lets OpenFile discard the unsaved text; the file's text then loads unmodified.
    EXPECT_TRUE(call<bool>(QStringLiteral("OpenFile"), {path, true}));
    EXPECT_EQ(call<QString>(QStringLiteral("Text")), QStringLiteral("z dysku"));
    EXPECT_FALSE(call<bool>(QStringLiteral("IsModified")));
}
