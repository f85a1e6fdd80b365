#pragma once
// The small naming and text rules of documents: window titles, the ".back" backup beside a file,
// numbered autosave copies and their folder, and the footer line added on saving. Pure functions,
// shared by the open/save flows and their tests.

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace kalmo {

/// "Kalmo 2.0" alone for an untitled document, else caption + " - " + the file's name, with
/// " [tryb tylko do odczytu]" while read-only.
QString documentTitle(const QString& programCaption, const QString& fileName, bool readOnly);

/// The backup of a file: its extension replaced by ".back" ("a/notatki.txt" -> "a/notatki.back");
/// a name without an extension gets ".back" appended.
QString backupPath(const QString& fileName);

/// "Kopia (N) name" inside folder (folder given with or without its trailing slash).
QString autosaveCopyPath(const QString& folder, int counter, const QString& fileName);

/// The folder numbered copies go to: type 1 the document's folder, type 2 the configured folder;
/// any other type gives an empty text (no folder). The result ends with a slash when not empty.
QString autosaveFolder(int folderType, const QString& fileName, const QString& configuredFolder);

/// The maker's address named by footer 4.
QString makerAddress();

/// The footer line for "Options.Stopka" kind (1 date, 2 time, 3 both, 4 the program sentence,
/// 5 the user's text); kind 0 and unknown kinds give no line (nullopt-like: empty and false).
struct FooterLine {
    bool present = false;
    QString text;
};
FooterLine footerLine(int kind, const QDateTime& now, const QString& programCaption, const QString& userText,
                      const QLocale& locale = QLocale::system());

/// The document's whole text with the footer line appended as a new last line; an empty document
/// becomes the footer alone.
QString appendFooter(const QString& wholeText, const QString& footer);

/// Thousands-separated byte count with " bajt(ów)", as the backup question shows sizes.
QString byteCountText(qint64 bytes, const QLocale& locale = QLocale::system());

}  // namespace kalmo
