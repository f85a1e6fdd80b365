#pragma once
// The running editor on the session bus: scripts open files, read and change the text, caret and
// selection, list the menu commands and run them by component name, as a user at the window would.
// Service "pl.kalmo.Kalmo-PID", object "/Window", interface "pl.kalmo.Kalmo.Window".

#include <QDBusArgument>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QVector>

namespace kalmo {

class MainWindow;

/// One menu item as Commands() reports it.
struct ScriptCommand {
    QString menuPath;
    QString name;
    QString caption;
    QString shortcut;
    bool checked = false;
    bool enabled = false;
};

QDBusArgument& operator<<(QDBusArgument& argument, const ScriptCommand& command);
const QDBusArgument& operator>>(const QDBusArgument& argument, ScriptCommand& command);

class ScriptingService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "pl.kalmo.Kalmo.Window")
public:
    explicit ScriptingService(MainWindow& window);

    /// Puts `window` on the session bus. Returns false (and the editor runs on without it) when
    /// there is no session bus or the names are taken.
    static bool expose(MainWindow& window);
    static QString serviceName();

public slots:
    Q_SCRIPTABLE bool OpenFile(const QString& path);
    Q_SCRIPTABLE QString Text() const;
    Q_SCRIPTABLE QString FileName() const;
    Q_SCRIPTABLE bool IsModified() const;
    Q_SCRIPTABLE int CaretLine() const;
    Q_SCRIPTABLE int CaretColumn() const;
    Q_SCRIPTABLE void SetCaret(int line, int column);
    Q_SCRIPTABLE int SelectionStart() const;
    Q_SCRIPTABLE int SelectionLength() const;
    Q_SCRIPTABLE QString SelectedText() const;
    Q_SCRIPTABLE void SetSelection(int start, int length);
    Q_SCRIPTABLE void InsertText(const QString& text);
    Q_SCRIPTABLE bool RunCommand(const QString& name);
    Q_SCRIPTABLE QVector<kalmo::ScriptCommand> Commands() const;

private:
    MainWindow& m_window;
};

}  // namespace kalmo

Q_DECLARE_METATYPE(kalmo::ScriptCommand)
