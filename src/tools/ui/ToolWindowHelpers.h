#pragma once
// Small pieces the tool windows share: the column-selection question before a tool starts, the
// typed-key filter of name and extension fields, and opening a file found by a tool.

#include <QObject>
#include <QString>

class QWidget;

namespace kalmo
{

class MainWindow;

/// When the editor is in column selection mode, asks to switch it off before `toolName` starts
/// ("... i uruchomić " + toolName + " teraz ?"); false when the user declines.
bool leaveColumnSelection(MainWindow& window, const QString& toolName);

/// Refuses typed characters from a set (pasted text is checked by the window's own rule). For an
/// editable combo box install it on the box itself: the box hands its keys to its line edit
/// directly, past that edit's filters.
class RefusedKeysFilter : public QObject
{
public:
    RefusedKeysFilter(QObject* parent, QString refused)
        : QObject(parent)
        , m_refused(std::move(refused))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override;

    /// The double quote and * . / : ; < > ? \ | of the name and extension fields.
    static QString fileNameCharacters();

private:
    QString m_refused;
};

/// Opens a file from the find-file or explorer window: the unsaved-changes question first (Yes
/// continues only after a successful save), then the open-file routine, writable and without
/// recording the file in the recent-files list. Returns whether the file was opened.
bool openFoundFile(MainWindow& window, const QString& path);

/// After a question or an open from a tool window: the tool window comes back to the front with
/// the keyboard, so that the next keys and clicks reach it and not the document.
void bringBack(QWidget* tool);

} // namespace kalmo
