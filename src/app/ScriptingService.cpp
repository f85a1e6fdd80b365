#include "app/ScriptingService.h"

#include "app/CommandRegistry.h"
#include "app/Editor.h"
#include "app/MainWindow.h"
#include "core/DataFile.h"
#include "platform/SessionBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QFileInfo>
#include <QTimer>
#include <dbus/dbus.h>
#include <cstring>
#include <unistd.h>

namespace kalmo {

namespace {
const QString kErrorPrefix = QStringLiteral("pl.kalmo.Kalmo.Error.");
const QString kObjectPath = QStringLiteral("/Window");

// The bus carries no message over 128 MiB; a longer reply would get the editor thrown off the bus
// for good. A text that long is refused, with room left for the message's own header.
constexpr qint64 kMaxTextBytes = qint64(120) << 20;

// The bus library stops reading a connection while the messages it has handed out and not yet
// freed add up to more than its limit (63 MiB by default), and resumes when one is freed. Qt frees
// a received call on the window's thread while the connection is read on a thread of its own, so
// the resumption fails ("Socket notifiers cannot be enabled or disabled from another thread") and
// the interface never answers again after one large call. A limit above anything the bus can
// carry at once keeps the reading on.
constexpr long kHeldMessagesLimit = 1L << 30;
}  // namespace

QDBusArgument& operator<<(QDBusArgument& argument, const ScriptCommand& c)
{
    argument.beginStructure();
    argument << c.menuPath << c.name << c.caption << c.shortcut << c.checked << c.enabled;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ScriptCommand& c)
{
    argument.beginStructure();
    argument >> c.menuPath >> c.name >> c.caption >> c.shortcut >> c.checked >> c.enabled;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const ScriptSelection& s)
{
    argument.beginStructure();
    argument << s.start << s.length;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ScriptSelection& s)
{
    argument.beginStructure();
    argument >> s.start >> s.length;
    argument.endStructure();
    return argument;
}

ScriptingService::ScriptingService(MainWindow& window) : QObject(&window), m_window(window) {}

QString ScriptingService::serviceName()
{
    return QStringLiteral("pl.kalmo.Kalmo-%1").arg(QCoreApplication::applicationPid());
}

bool ScriptingService::expose(MainWindow& window)
{
    qDBusRegisterMetaType<ScriptCommand>();
    qDBusRegisterMetaType<QVector<ScriptCommand>>();
    qDBusRegisterMetaType<ScriptSelection>();
    qDBusRegisterMetaType<QVector<ScriptSelection>>();
    // Never the first to connect where there is no bus: the library would start one.
    if (!sessionBusAvailable())
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    keepReadingLargeMessages(bus);
    auto* service = new ScriptingService(window);
    if (!bus.registerObject(kObjectPath, service, QDBusConnection::ExportScriptableSlots) ||
        !bus.registerService(serviceName())) {
        bus.unregisterObject(kObjectPath);
        delete service;
        return false;
    }
    return true;
}

void ScriptingService::keepReadingLargeMessages(QDBusConnection& bus)
{
    if (auto* raw = static_cast<DBusConnection*>(bus.internalPointer()))
        dbus_connection_set_max_received_size(raw, kHeldMessagesLimit);
}

bool ScriptingService::OpenFile(const QString& path)
{
    return OpenFile(path, false);
}

bool ScriptingService::OpenFile(const QString& path, bool discardChanges)
{
    // A script must not throw away what the user typed unless it says so.
    if (m_window.editor().isModified() && !discardChanges) {
        sendErrorReply(kErrorPrefix + QStringLiteral("UnsavedChanges"),
                       QStringLiteral("The document has unsaved changes; call OpenFile(path, true) to discard them"));
        return false;
    }
    // A file that cannot be opened would stop the window at a message box nobody at the bus can answer.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    DataFileRead refusal;
    const int fd = openRegularFile(absolute, refusal);
    if (fd < 0) {
        switch (refusal.status) {
        case DataFileRead::Status::Missing:
            sendErrorReply(kErrorPrefix + QStringLiteral("NoSuchFile"), QStringLiteral("No such file: %1").arg(path));
            break;
        case DataFileRead::Status::NotAFile:
            sendErrorReply(kErrorPrefix + QStringLiteral("NotAFile"), QStringLiteral("Not a regular file: %1").arg(path));
            break;
        default:
            sendErrorReply(kErrorPrefix + QStringLiteral("CannotRead"),
                           QStringLiteral("Cannot read %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(refusal.error))));
            break;
        }
        return false;
    }
    ::close(fd);
    m_window.documents().open(absolute, false);
    return m_window.fileName() == absolute;
}

bool ScriptingService::fitsOnTheBus(qint64 utf8Bytes) const
{
    if (utf8Bytes <= kMaxTextBytes)
        return true;
    sendErrorReply(kErrorPrefix + QStringLiteral("TooLarge"),
                   QStringLiteral("The text is %1 bytes in UTF-8; the bus carries at most %2 bytes of text in one reply")
                       .arg(utf8Bytes)
                       .arg(kMaxTextBytes));
    return false;
}

QString ScriptingService::Text() const
{
    if (!fitsOnTheBus(m_window.editor().utf8Size()))
        return {};
    return m_window.editor().text();
}

QString ScriptingService::FileName() const
{
    return m_window.fileName();
}

bool ScriptingService::IsModified() const
{
    return m_window.editor().isModified();
}

int ScriptingService::CaretLine() const
{
    return m_window.editor().caretLine();
}

int ScriptingService::CaretColumn() const
{
    return m_window.editor().caretColumn();
}

void ScriptingService::SetCaret(int line, int column)
{
    m_window.editor().setCaret(line, column);
}

int ScriptingService::SelectionStart() const
{
    return m_window.editor().selectionStart();
}

int ScriptingService::SelectionLength() const
{
    return m_window.editor().selectionLength();
}

QString ScriptingService::SelectedText() const
{
    QString text = m_window.editor().selectedText();
    // A UTF-16 unit is at most three bytes in UTF-8: only a long selection needs counting.
    if (text.size() * qint64(3) > kMaxTextBytes && !fitsOnTheBus(text.toUtf8().size()))
        return {};
    return text;
}

void ScriptingService::SetSelection(int start, int length)
{
    m_window.editor().setSelection(start, length);
}

QVector<ScriptSelection> ScriptingService::Selections() const
{
    QVector<ScriptSelection> out;
    for (const SelectionSpan& span : m_window.editor().selections())
        out.push_back({span.start, span.length});
    return out;
}

void ScriptingService::SetSelections(const QVector<ScriptSelection>& selections)
{
    QVector<SelectionSpan> spans;
    for (const ScriptSelection& s : selections) {
        if (s.start < 0 || s.length < 0) {
            sendErrorReply(kErrorPrefix + QStringLiteral("InvalidArgument"),
                           QStringLiteral("A selection needs a start and a length of 0 or more"));
            return;
        }
        spans.push_back({s.start, s.length});
    }
    if (spans.isEmpty()) {
        sendErrorReply(kErrorPrefix + QStringLiteral("InvalidArgument"), QStringLiteral("No selection given"));
        return;
    }
    m_window.editor().setSelections(spans);
}

void ScriptingService::InsertText(const QString& text)
{
    if (m_window.editor().isReadOnly()) {
        sendErrorReply(kErrorPrefix + QStringLiteral("ReadOnly"), QStringLiteral("The document is read-only"));
        return;
    }
    m_window.editor().replaceSelection(text);
}

bool ScriptingService::RunCommand(const QString& name)
{
    CommandRegistry& commands = m_window.commands();
    if (!commands.definition(name)) {
        sendErrorReply(kErrorPrefix + QStringLiteral("UnknownCommand"), QStringLiteral("No command named %1").arg(name));
        return false;
    }
    if (!commands.isEnabled(name)) {
        sendErrorReply(kErrorPrefix + QStringLiteral("CommandDisabled"),
                       QStringLiteral("The command %1 is not available now").arg(name));
        return false;
    }
    // The command runs from the event loop as a click would, so a window it opens or a question it
    // asks does not run inside the bus's dispatch; the caller gets the answer when it has run.
    setDelayedReply(true);
    const QDBusMessage request = message();
    QDBusConnection bus = connection();
    QTimer::singleShot(0, this, [this, name, request, bus]() mutable {
        if (m_window.commands().trigger(name))
            bus.send(request.createReply(QVariant(true)));
        else
            bus.send(request.createErrorReply(kErrorPrefix + QStringLiteral("CommandDisabled"),
                                              QStringLiteral("The command %1 is not available now").arg(name)));
    });
    return true;
}

QVector<ScriptCommand> ScriptingService::Commands() const
{
    QVector<ScriptCommand> out;
    for (const MenuItemState& item : m_window.commands().menuItems())
        out.push_back({item.menuPath, item.name, item.caption, item.shortcut, item.checked, item.enabled});
    return out;
}

}  // namespace kalmo
