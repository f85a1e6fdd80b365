#include "app/ScriptingService.h"

#include "app/CommandRegistry.h"
#include "app/Editor.h"
#include "app/MainWindow.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QFileInfo>
#include <QTimer>

namespace kalmo {

namespace {
const QString kErrorPrefix = QStringLiteral("pl.kalmo.Kalmo.Error.");
const QString kObjectPath = QStringLiteral("/Window");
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

ScriptingService::ScriptingService(MainWindow& window) : QObject(&window), m_window(window) {}

QString ScriptingService::serviceName()
{
    return QStringLiteral("pl.kalmo.Kalmo-%1").arg(QCoreApplication::applicationPid());
}

bool ScriptingService::expose(MainWindow& window)
{
    qDBusRegisterMetaType<ScriptCommand>();
    qDBusRegisterMetaType<QVector<ScriptCommand>>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    auto* service = new ScriptingService(window);
    if (!bus.registerObject(kObjectPath, service, QDBusConnection::ExportScriptableSlots) ||
        !bus.registerService(serviceName())) {
        bus.unregisterObject(kObjectPath);
        delete service;
        return false;
    }
    return true;
}

bool ScriptingService::OpenFile(const QString& path)
{
    // A missing file would stop the window at a message box nobody at the bus can answer.
    const QFileInfo info(path);
    if (!info.isFile()) {
        sendErrorReply(kErrorPrefix + QStringLiteral("NoSuchFile"), QStringLiteral("No such file: %1").arg(path));
        return false;
    }
    m_window.documents().open(info.absoluteFilePath(), false);
    return m_window.fileName() == info.absoluteFilePath();
}

QString ScriptingService::Text() const
{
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
    return m_window.editor().selectedText();
}

void ScriptingService::SetSelection(int start, int length)
{
    m_window.editor().setSelection(start, length);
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
