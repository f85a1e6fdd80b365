#pragma once
// Splitting a text into files: where the pieces begin, what each file is called, and writing
// them. The splitting window shows and saves what these functions compute; kalmo-text runs them
// on a file.

#include "documents/TextFile.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace kalmo::split
{

/// Boundaries b0 = 0 < b1 < ... < bP = line count; piece p holds lines b(p-1) .. b(p) - 1.
using Boundaries = std::vector<int>;

/// A piece starts at the first line and at every later non-empty line containing `pattern`.
Boundaries byString(const QStringList& lines, const QString& pattern, bool ignoreCase);
/// Pieces of `count` lines; with `ignoreEmpty` only non-empty lines are counted and a piece ends
/// right after its count-th non-empty line. The rest forms a last, shorter piece.
Boundaries byCount(const QStringList& lines, int count, bool ignoreEmpty);
/// The lines of every piece.
std::vector<QStringList> pieces(const QStringList& lines, const Boundaries& boundaries);

/// The padding width of iterative numbers: the digits of first + increment * (pieces + 1);
/// 0 (no padding) from 10 000 000 on.
int numberWidth(qint64 first, qint64 increment, int pieceCount);
/// The most bytes (UTF-8) of a name taken from a first line: file systems allow 255 for the whole
/// name, which must still hold the extension and the "_2" suffixes.
constexpr int kMaxNameBytes = 200;
/// The name a piece gets from its first line that is not empty once cleaned, cut to kMaxNameBytes
/// on a character boundary; "" when none is.
QString firstLineName(const QStringList& piece);
/// A line cleaned for use as a file name (leading blanks and control codes dropped, characters
/// that file names cannot hold removed).
QString cleanName(const QString& line);

/// The message shown for a prefix or an extension that holds a forbidden character; nullopt when fine.
std::optional<QString> prefixProblem(const QString& prefix);
std::optional<QString> extensionProblem(const QString& extension);
/// The extension choices from the open dialog's mask entry "Otwierane pliki (*.txt;*.c;...)".
QStringList extensionChoices(const QString& maskEntry);
/// The last word of the label "Dziel plik co N ...": "linię", "linie" or "linii".
QString lineWord(int count);
/// The extension of a file name as the splitting window takes it: from the last dot, with the
/// dot; "" without one.
QString extensionOf(const QString& path);

enum class Naming { Iterative, FirstLine };

struct SaveOptions {
    QString folder; // the target folder
    QString extension; // with its dot, or empty
    Naming naming = Naming::Iterative;
    QString prefix;
    qint64 firstNumber = 0;
    qint64 increment = 1;
    TextEncoding encoding = TextEncoding::Cp1250;
    QString openDocument; // the file being edited: never overwritten
};

/// The answer to "overwrite this existing file?": this one, not this one, all, none, stop.
enum class Overwrite { Yes, No, All, None, Cancel };

struct SaveOutcome {
    enum class Failure {
        None,
        WriteFailed,
        Unencodable,
        NotOurs, // an iterative name is taken by a symbolic link or something not a regular file
        OpenDocument, // an iterative name is the open document's file; nothing was written
        Cancelled, // the user stopped at an overwrite question
    };
    QStringList written; // the files written, in order
    QStringList skipped; // existing files the user chose to keep
    Failure failure = Failure::None;
    int error = 0; // errno of WriteFailed
    QString failedPath;
    bool ok() const { return failure == Failure::None; }
};

/// Writes every piece (its lines, each followed by CR LF, in the encoding) and stops at the
/// first file that cannot be written; the files already written stay. An iterative name taken by a
/// regular file is overwritten after `askOverwrite` agrees (without it, always); when one of
/// the names is the open document nothing is written at all. First-line names get "_2" appended
/// while the name is taken. Nothing is written outside the folder: a symbolic link is never
/// followed. `progress` gets the pieces done so far and their count.
SaveOutcome savePieces(const QStringList& lines, const Boundaries& boundaries, const SaveOptions& options,
    const std::function<void(int done, int total)>& progress = {},
    const std::function<Overwrite(const QString& path)>& askOverwrite = {});

/// The message boxes of saving.
QString savedMessage();
QString saveFailedMessage();
/// Why an iterative name was not overwritten.
QString notOursMessage(const QString& path);
QString openDocumentMessage(const QString& path);
/// The overwrite question for one existing file.
QString overwriteQuestion(const QString& path);

} // namespace kalmo::split
