#pragma once
// The running editor on the session bus: scripts open files, read and change the text, caret and
// selection, list the menu commands and run them by component name, as a user at the window would.
// Service "pl.kalmo.Kalmo-PID", object "/Window", interface "pl.kalmo.Kalmo.Window".

#include <QDBusArgument>
#include <QDBusConnection>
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

/// One selection as Selections() reports it: character offsets as SelectionStart() counts them.
struct ScriptSelection {
    int start = 0;
    int length = 0;
};

QDBusArgument& operator<<(QDBusArgument& argument, const ScriptSelection& selection);
const QDBusArgument& operator>>(const QDBusArgument& argument, ScriptSelection& selection);

class ScriptingService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "pl.kalmo.Kalmo.Window")
public:
    explicit ScriptingService(MainWindow& window);

    /// Puts `window` on the session bus. Returns false (and the editor runs on without it) when
    /// there is no session bus or the names are taken.
    static bool expose(MainWindow& window);
    static QString serviceName();
    /// Lets a Qt connection receive messages of tens of megabytes without going deaf: Qt cannot
    /// resume reading that the bus library paused while such a message was held. Any Qt program
    /// that exchanges large texts with the editor needs the same on its own connection.
    static void keepReadingLargeMessages(QDBusConnection& bus);

public slots:
    /// Refused while the document has unsaved changes.
    Q_SCRIPTABLE bool OpenFile(const QString& path);
    /// With `discardChanges`, unsaved changes are thrown away as the caller asked.
    Q_SCRIPTABLE bool OpenFile(const QString& path, bool discardChanges);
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
    /// Every selection (start, length) in document order; one caret gives one empty selection, a
    /// column block its piece of each line.
    Q_SCRIPTABLE QVector<kalmo::ScriptSelection> Selections() const;
    /// Selects each (start, length), clamped to the text, the first as the main selection.
    /// Refused for an empty list or a negative start or length.
    Q_SCRIPTABLE void SetSelections(const QVector<kalmo::ScriptSelection>& selections);
    Q_SCRIPTABLE void InsertText(const QString& text);
    Q_SCRIPTABLE bool RunCommand(const QString& name);
    Q_SCRIPTABLE QVector<kalmo::ScriptCommand> Commands() const;

private:
    /// False, with an error reply naming the limit, for a text the bus cannot carry.
    bool fitsOnTheBus(qint64 utf8Bytes) const;

    MainWindow& m_window;
};

}  // namespace kalmo

Q_DECLARE_METATYPE(kalmo::ScriptCommand)
Q_DECLARE_METATYPE(kalmo::ScriptSelection)
