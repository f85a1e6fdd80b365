/*
 * Computes where a text splits into pieces, names each piece's file and writes the pieces into a
 * folder. byString or byCount produce the boundaries, and pieces() cuts the lines at them.
 * savePieces encodes each piece and names it either from a zero-padded running number
 * (numberWidth) or from its first usable line (firstLineName, cleanName), then writes it through
 * writeFileInFolder. The remaining functions check the prefix and extension typed in, list
 * extension choices and supply the window's texts.
 */
#include "tools/TextSplitter.h"

#include "core/Cp1250.h"
#include "core/FolderFile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace kalmo::split
{

namespace
{
// The characters cleanName strips from a name taken from a line; the prefix and extension checks
// use their own sets.
const QString kNameChars = QStringLiteral(";\\/<>|*?:\"");

// Control codes and the bytes the code page leaves undefined, by their Windows-1250 code.
bool isUnprintable(QChar c)
{
    // A character with no Windows-1250 byte is not counted as unprintable, so cleanName keeps it.
    const auto code = Cp1250::fromUnicode(c);
    if (!code)
        return false;
    const unsigned char b = *code;
    return b < 32 || b == 127 || b == 129 || b == 131 || b == 136 || b == 144 || b == 152 || b == 255;
}

// Returns the message at the first character of `text` found in `chars`; nullopt when none is.
std::optional<QString> forbidden(const QString& text, const QString& chars, const QString& message)
{
    for (const QChar c : text)
        if (chars.contains(c))
            return message + QStringLiteral("\" ");
    return std::nullopt;
}
} // namespace

Boundaries byString(const QStringList& lines, const QString& pattern, bool ignoreCase)
{
    Boundaries b { 0 };
    const QString needle = ignoreCase ? pattern.toLower() : pattern;
    for (int i = 1; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.isEmpty())
            continue;
        if ((ignoreCase ? line.toLower() : line).contains(needle))
            b.push_back(i);
    }
    // The closing boundary is the line count; with no lines the boundaries stay {0} and pieces()
    // yields nothing.
    if (!lines.isEmpty())
        b.push_back(int(lines.size()));
    return b;
}

Boundaries byCount(const QStringList& lines, int count, bool ignoreEmpty)
{
    Boundaries b { 0 };
    const int n = int(lines.size());
    int counted = 0;
    for (int i = 0; i < n; ++i) {
        if (ignoreEmpty && lines.at(i).isEmpty())
            continue;
        // With count 2 and five lines the boundaries are 0, 2, 4, 5. With four lines the test i +
        // 1 < n skips a boundary at 4, which the final push adds anyway, giving 0, 2, 4. A count
        // below 1 never matches, so the text stays one piece.
        if (++counted == count) {
            counted = 0;
            if (i + 1 < n)
                b.push_back(i + 1);
        }
    }
    if (n > 0)
        b.push_back(n);
    return b;
}

std::vector<QStringList> pieces(const QStringList& lines, const Boundaries& boundaries)
{
    std::vector<QStringList> out;
    // Piece p runs from boundaries[p - 1] to just before boundaries[p], so n + 1 boundaries give n
    // pieces.
    for (size_t p = 1; p < boundaries.size(); ++p)
        out.push_back(lines.mid(boundaries[p - 1], boundaries[p] - boundaries[p - 1]));
    return out;
}

int numberWidth(qint64 first, qint64 increment, int pieceCount)
{
    // First 1, increment 1 and 12 pieces give w = 14, so two digits, and the names run 01 to 12.
    const qint64 w = first + increment * (qint64(pieceCount) + 1);
    qint64 limit = 10;
    for (int digits = 1; digits <= 7; ++digits, limit *= 10)
        if (w < limit)
            return digits;
    return 0;
}

QString cleanName(const QString& line)
{
    int start = 0;
    // Only leading blanks are dropped here; inner and trailing spaces stay, while name characters
    // and unprintables are removed anywhere: "  a:b c " becomes "ab c ".
    while (start < line.size() && (line.at(start) == QLatin1Char(' ') || isUnprintable(line.at(start))))
        ++start;
    QString name;
    name.reserve(line.size() - start);
    for (int i = start; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (!kNameChars.contains(c) && !isUnprintable(c))
            name += c;
    }
    return name;
}

QString firstLineName(const QStringList& piece)
{
    for (const QString& line : piece) {
        QString name = cleanName(line);
        if (name.isEmpty())
            continue;
        // Truncation counts UTF-8 bytes character by character and takes a surrogate pair as one
        // step, so a pair is never split: 101 copies of "ą" (2 bytes each) keep 100.
        if (name.toUtf8().size() > kMaxNameBytes) {
            int bytes = 0, end = 0;
            while (end < name.size()) {
                const int step = name.at(end).isHighSurrogate() && end + 1 < name.size() ? 2 : 1;
                const int size = int(name.mid(end, step).toUtf8().size());
                if (bytes + size > kMaxNameBytes)
                    break;
                bytes += size;
                end += step;
            }
            name.truncate(end);
        }
        return name;
    }
    // Empty when every line cleans to nothing; savePieces then names the piece "Bez nazwy N".
    return {};
}

std::optional<QString> prefixProblem(const QString& prefix)
{
    return forbidden(prefix, QStringLiteral("?;:\\/<>|*\""),
        QStringLiteral("Nazwa pliku nie może zawierać żadnego z następujących znaków: ? ; : \\ / < > | * "));
}

std::optional<QString> extensionProblem(const QString& extension)
{
    return forbidden(extension, QStringLiteral("?.;:\\/<>|*\""),
        QStringLiteral("Rozszerzenie nie może zawierać żadnego z następujących znaków: ? . ; : \\ / < > | * "));
}

QStringList extensionChoices(const QString& maskEntry)
{
    // Only the first "(" and the first ")" are used. Every "*" and "." inside is removed, repeats
    // are dropped and the rest is sorted ignoring case: "(*.txt;*.C;*.txt)" gives C, txt.
    const int open = int(maskEntry.indexOf(QLatin1Char('(')));
    const int close = int(maskEntry.indexOf(QLatin1Char(')')));
    if (open < 0 || close < open)
        return {};
    QString masks = maskEntry.mid(open + 1, close - open - 1);
    masks.remove(QLatin1Char('*')).remove(QLatin1Char('.'));
    QStringList out;
    for (const QString& piece : masks.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!out.contains(piece))
            out << piece;
    std::sort(out.begin(), out.end(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return out;
}

QString lineWord(int count)
{
    // Only the counts 2, 3 and 4 themselves take "linie"; 22 gets "linii" like 5.
    if (count == 1)
        return QStringLiteral("linię");
    if (count >= 2 && count <= 4)
        return QStringLiteral("linie");
    return QStringLiteral("linii");
}

QString extensionOf(const QString& path)
{
    // The dot is searched for in the file name alone, so a dot in a folder name is ignored:
    // "a.tar.gz" gives ".gz", and ".profile" gives the whole name.
    const QString name = QFileInfo(path).fileName();
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    return dot < 0 ? QString() : name.mid(dot);
}

SaveOutcome savePieces(const QStringList& lines, const Boundaries& boundaries, const SaveOptions& options,
    const std::function<void(int, int)>& progress, const std::function<Overwrite(const QString&)>& askOverwrite)
{
    SaveOutcome outcome;
    const std::vector<QStringList> parts = pieces(lines, boundaries);
    const int total = int(parts.size());
    const QDir folder(options.folder);
    // The width is fixed once for all pieces, so every number has the same count of digits.
    const int width = numberWidth(options.firstNumber, options.increment, total);
    const TextFormat format { options.encoding, LineBreak::CrLf, true };
    // Piece p gets firstNumber + increment * p, zero-padded: prefix "cz", first 1, increment 1, 12
    // pieces and ".txt" give cz01.txt to cz12.txt.
    const auto iterativeName = [&](int p) {
        const qint64 number = options.firstNumber + options.increment * qint64(p);
        return options.prefix + QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0')) + options.extension;
    };
    // The open document is never replaced by a piece: refused before anything is written.
    if (options.naming == Naming::Iterative && !options.openDocument.isEmpty()) {
        const QFileInfo open(options.openDocument);
        for (int p = 0; p < total; ++p) {
            const QFileInfo target(folder.filePath(iterativeName(p)));
            // Absolute paths catch the same spelling. Canonical paths, compared only when both
            // files exist, catch another spelling or a link that leads to the open document.
            if (target.absoluteFilePath() == open.absoluteFilePath()
                || (target.exists() && open.exists() && target.canonicalFilePath() == open.canonicalFilePath())) {
                outcome.failure = SaveOutcome::Failure::OpenDocument;
                outcome.failedPath = target.filePath();
                return outcome;
            }
        }
    }
    std::optional<bool> overwriteAll;
    int unnamed = 0;
    for (int p = 0; p < total; ++p) {
        // Each piece is encoded before it is written, so an unencodable piece stops the save while
        // the files before it stay written.
        const EncodeResult bytes = encodeText(parts[size_t(p)], format);
        QString name;
        if (options.naming == Naming::Iterative) {
            name = iterativeName(p);
        } else {
            name = firstLineName(parts[size_t(p)]);
            if (name.isEmpty())
                name = QStringLiteral("Bez nazwy %1").arg(++unnamed);
        }
        if (!bytes.ok()) {
            outcome.failure = SaveOutcome::Failure::Unencodable;
            // At this point first-line names still lack the extension, while iterative names
            // already hold it.
            outcome.failedPath = folder.filePath(options.naming == Naming::Iterative ? name : name + options.extension);
            return outcome;
        }
        // First-line names never overwrite: "_2" is appended while the name is taken, by a file
        // or by a link. Iterative names replace earlier pieces but never a link or a folder.
        FolderWriteResult written;
        QString path;
        if (options.naming == Naming::Iterative) {
            path = folder.filePath(name);
            const QFileInfo existing(path);
            // The question is asked only when askOverwrite is given and the name is held by a
            // regular file that is not a link; every other case goes straight to
            // writeFileInFolder, whose result decides.
            if (askOverwrite && existing.isFile() && !existing.isSymLink()) {
                // overwriteAll remembers All (true) or None (false), so later files take that
                // answer without asking.
                bool overwrite = overwriteAll.value_or(false);
                if (!overwriteAll) {
                    switch (askOverwrite(path)) {
                    case Overwrite::Yes:
                        overwrite = true;
                        break;
                    case Overwrite::No:
                        overwrite = false;
                        break;
                    case Overwrite::All:
                        overwrite = true;
                        overwriteAll = true;
                        break;
                    case Overwrite::None:
                        overwrite = false;
                        overwriteAll = false;
                        break;
                    case Overwrite::Cancel:
                        outcome.failure = SaveOutcome::Failure::Cancelled;
                        outcome.failedPath = path;
                        return outcome;
                    }
                }
                if (!overwrite) {
                    // A kept file still counts as done for progress.
                    outcome.skipped << path;
                    if (progress)
                        progress(p + 1, total);
                    continue;
                }
            }
            written = writeFileInFolder(options.folder, name, bytes.bytes, ExistingFile::Replace);
        } else {
            do {
                // path is set before "_2" is appended, so after the loop it names the file
                // actually written. Each retry adds another suffix: "a.txt", "a_2.txt",
                // "a_2_2.txt".
                path = folder.filePath(name + options.extension);
                written = writeFileInFolder(options.folder, name + options.extension, bytes.bytes, ExistingFile::Keep);
                name += QStringLiteral("_2");
            } while (written.status == FolderWriteResult::Status::Exists);
        }
        if (!written.ok()) {
            // NotOurs is kept apart so the window can show notOursMessage; any other failed status
            // is a write failure with its error number.
            outcome.failure = written.status == FolderWriteResult::Status::NotOurs ? SaveOutcome::Failure::NotOurs
                                                                                   : SaveOutcome::Failure::WriteFailed;
            outcome.error = written.error;
            outcome.failedPath = path;
            return outcome;
        }
        outcome.written << path;
        if (progress)
            progress(p + 1, total);
    }
    return outcome;
}

// The texts of the splitting window's message boxes.
QString savedMessage()
{
    return QStringLiteral("Plik został poprawnie podzielony !!!");
}

QString saveFailedMessage()
{
    return QStringLiteral("Nie można zapisać pliku w podanej lokalizacji !!!");
}

QString openDocumentMessage(const QString& path)
{
    return QStringLiteral("Nie nadpisuję otwartego dokumentu \"%1\": zmień nazwy plików lub ich lokalizację !!!")
        .arg(path);
}

QString overwriteQuestion(const QString& path)
{
    return QStringLiteral("Plik \"%1\" już istnieje. Czy chcesz go zastąpić ???").arg(path);
}

QString notOursMessage(const QString& path)
{
    return QStringLiteral("Nie nadpisuję \"%1\": to dowiązanie symboliczne lub nie zwykły plik.").arg(path);
}

} // namespace kalmo::split
