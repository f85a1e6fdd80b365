#pragma once
// Finding and replacing a text in the files of a folder tree: the engine behind the "Znajdź w
// plikach ..." window and kalmo-text's grep and replace-in-files. Each file is read as the editor
// reads it (encoding detection, line breaks) and matched with the find command's SearchPattern, so
// a Polish word is found in Windows-1250, ISO-8859-2 and UTF-8 files alike. Runs on any thread;
// results go to a callback per file, and a cancel flag is checked between files and inside big ones.

#include "documents/TextFile.h"
#include "textops/SearchEngine.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <atomic>
#include <functional>

namespace kalmo::findinfiles
{

struct Query {
    QString pattern;
    SearchOptions options;
    QString folder;
    bool recursive = true;
    /// File-name masks in the file manager's syntax ("*.txt;*.cpp"); empty or "*.*": every file.
    QString masks;
    /// Folders whose names start with a dot (.git and the like) are not entered.
    bool skipHiddenFolders = true;
};

struct LineMatch {
    int offset = 0; // UTF-16 offset in the editor's whole text, as the editor counts
    int line = 0; // from 1
    int column = 0; // in characters (code points), from 1
    QString lineText; // the whole line, without its break
    int startInLine = 0; // UTF-16 offset of the match in lineText
    int length = 0; // UTF-16 length of the match (may run past the line for multi-line patterns)
};

struct FileResult {
    QString path;
    QVector<LineMatch> matches;
};

/// A file or folder that could not be read, with the system's reason.
struct Unreadable {
    QString path;
    QString reason;
};

struct Summary {
    int filesSearched = 0;
    int filesMatched = 0;
    int matches = 0;
    int binarySkipped = 0;
    QVector<Unreadable> unreadable;
    bool cancelled = false;
};

/// The mask text as the matcher sees it: non-empty masks split at ";".
QStringList masksFromText(const QString& masks);

/// Binary by our rule: a NUL byte in the first block, unless the block starts with a UTF-16
/// byte-order mark (such text is full of NULs).
bool looksBinary(const QByteArray& firstBlock);

/// Whether matches of the pattern may run over a line break (regular expressions, or a plain
/// text holding a break); other patterns are searched line piece by line piece.
bool mayCrossLines(const QString& pattern, const SearchOptions& options);

/// The matches of the pattern in the editor's whole text (lines joined by CR LF), with line and
/// column; `wholeText` as mayCrossLines gives. Stops early (returning what it has) when `cancel`
/// is set.
QVector<LineMatch> matchText(
    const QString& text, const SearchPattern& pattern, bool wholeText, const std::atomic<bool>* cancel = nullptr);

/// Searches the tree. `found` is called for every file with at least one match, in walking order
/// (each folder's entries sorted by name, files before sub-folders). An invalid pattern searches
/// nothing: check SearchPattern::isValid first.
Summary search(
    const Query& query, const std::function<void(const FileResult&)>& found, const std::atomic<bool>* cancel = nullptr);

struct ReplaceOutcome {
    int changes = 0;
    int files = 0;
    /// Files whose new text their encoding cannot hold: left unchanged.
    QStringList unencodable;
    /// Files that could not be read or written, with the reason: left unchanged.
    QVector<Unreadable> failed;
};

/// Replaces every match in each of `paths` and writes the file through the atomic save in its own
/// encoding, byte-order mark and line breaks. `handledElsewhere(path)`, when given, may take a file
/// over (an open document with unsaved changes) and return how many replacements it made there, or
/// -1 to leave the file to this routine.
ReplaceOutcome replaceInFiles(const QStringList& paths, const QString& pattern, const SearchOptions& options,
    const QString& replacement, const std::function<int(const QString& path)>& handledElsewhere = {},
    const std::atomic<bool>* cancel = nullptr);

/// The new text of a whole editor text with every match replaced, and how many there were.
ReplaceAllResult replaceText(const QString& text, const SearchPattern& pattern, const QString& replacement);

/// "N zmian w M plikach".
QString changesText(int changes, int files);

} // namespace kalmo::findinfiles
