/*
 * Searches the files of a folder tree for a pattern and replaces it in a list of files. search
 * builds the SearchPattern, and Walker visits each folder's entries in sorted order, handing files
 * that pass the masks to onFile. onFile reads a file with readWhole and skips binary or unreadable
 * ones. It may drop a file whose raw bytes hold none of the byte needles, decodes the rest as the
 * editor does, and has matchText attach line and column to each match. Walker and onFile update
 * the same Summary by reference. replaceInFiles reads, replaces, re-encodes in each file's own
 * format and saves atomically, unless handledElsewhere takes the file.
 */
#include "tools/FindInFiles.h"

#include "core/Cp1250.h"
#include "documents/AtomicSave.h"
#include "sidepanel/FileMasks.h"
#include "sidepanel/FolderFavourites.h"

#include <QFile>
#include <QTextCodec>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kalmo::findinfiles
{

namespace
{

// The block the binary test looks at, as grep does.
constexpr qsizetype kFirstBlock = 64 * 1024;
// Reads go in pieces this big so that a cancel is seen inside a big file.
constexpr qsizetype kReadPiece = 4 * 1024 * 1024;
// A plain search runs over pieces of the text this long (cut at line breaks), for the same reason.
constexpr int kMatchPiece = 1 << 20;
// Beyond this a file's text does not fit in one string; such a file is listed, not read.
constexpr qint64 kMaxFileSize = qint64(1) << 30;

const QString kCrLf = QStringLiteral("\r\n");

bool cancelled(const std::atomic<bool>* cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

QString reasonOf(int error)
{
    return systemErrorText(error);
}

QString tooBigReason()
{
    return QStringLiteral("Plik jest za duży");
}

int codePoints(const QString& text, int from, int to)
{
    int n = 0;
    for (int i = from; i < to; ++i)
        if (!text.at(i).isLowSurrogate())
            ++n;
    return n;
}

enum class ReadStatus { Text, Binary, Failed, Cancelled };

// status starts as Failed, so a read that stops with only a reason reports failure; bytes are
// filled only for Text.
struct ReadFile {
    ReadStatus status = ReadStatus::Failed;
    QByteArray bytes;
    QString reason;
};

// The whole file, unless its first block shows it is binary.
ReadFile readWhole(const QString& path, const std::atomic<bool>* cancel)
{
    ReadFile r;
    // O_NONBLOCK keeps opening a FIFO from waiting for a writer, and O_NOCTTY keeps a terminal
    // from becoming the controlling one.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        r.reason = reasonOf(errno);
        return r;
    }
    struct stat st {
    };
    // Folders, devices and FIFOs end here as failures.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        r.reason = reasonOf(errno ? errno : EINVAL);
        ::close(fd);
        return r;
    }
    QByteArray bytes;
    // The buffer first holds at most one block, so the binary test sees the first 64 KiB before
    // the rest is read.
    bytes.resize(int(std::min<qint64>(st.st_size, kFirstBlock)));
    qsizetype have = 0;
    bool checked = false;
    for (;;) {
        if (cancelled(cancel)) {
            r.status = ReadStatus::Cancelled;
            break;
        }
        if (have == bytes.size()) {
            // The buffer being full for the first time means the first block is in; a 10-byte file
            // is tested once all 10 bytes are read.
            if (!checked && looksBinary(bytes)) {
                r.status = ReadStatus::Binary;
                break;
            }
            if (!checked) {
                checked = true;
                // A file past 1 GiB is reported as too big only after it has passed the binary
                // test.
                if (st.st_size > kMaxFileSize) {
                    r.reason = tooBigReason();
                    break;
                }
                bytes.reserve(int(st.st_size) + 1);
            }
            // The file may have grown since fstat; read on until its end.
            const qsizetype next = std::max<qsizetype>(bytes.size() + kReadPiece, qsizetype(st.st_size));
            if (next > kMaxFileSize) {
                r.reason = tooBigReason();
                break;
            }
            // Growth is at most 4 MiB per step. For a 10 MiB file after its first 64 KiB block,
            // next is 10 MiB, and the buffer grows to 4 MiB plus 64 KiB.
            bytes.resize(int(std::min<qsizetype>(next, have + kReadPiece)));
        }
        const ssize_t n = ::read(fd, bytes.data() + have, size_t(std::min(kReadPiece, bytes.size() - have)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            r.reason = reasonOf(errno);
            break;
        }
        if (n == 0) {
            bytes.truncate(int(have));
            // The test is still unchecked here only when the file ended before its first block
            // filled; an empty file has already been checked and reads as Text.
            r.status = !checked && looksBinary(bytes) ? ReadStatus::Binary : ReadStatus::Text;
            break;
        }
        have += n;
    }
    ::close(fd);
    if (r.status == ReadStatus::Text)
        r.bytes = std::move(bytes);
    return r;
}

struct Entry {
    std::string name;
    bool folder;
};

// Holds references to the query, the callback and the summary, which must outlive it; search keeps
// all three alive for the whole walk.
class Walker
{
public:
    Walker(const Query& query, const std::function<void(const QString&)>& file, Summary& summary,
        const std::atomic<bool>* cancel)
        : m_query(query)
        , m_masks(masksFromText(query.masks))
        , m_file(file)
        , m_summary(summary)
        , m_cancel(cancel)
    {
    }

    // False when cancelled.
    bool walk(const QString& folder)
    {
        const QByteArray encoded = QFile::encodeName(folder);
        DIR* dir = ::opendir(encoded.constData());
        if (!dir) {
            // An unreadable folder is recorded and the walk goes on with its siblings.
            m_summary.unreadable.append({ folder, reasonOf(errno) });
            return true;
        }
        std::vector<Entry> entries;
        errno = 0;
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..")
                continue;
            unsigned char type = e->d_type;
            if (type == DT_UNKNOWN) {
                struct stat st {
                };
                // AT_SYMLINK_NOFOLLOW makes a link show as a link; if fstatat fails, the type
                // stays unknown and the entry is dropped.
                if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                    type = S_ISDIR(st.st_mode) ? DT_DIR
                        : S_ISLNK(st.st_mode)  ? DT_LNK
                        : S_ISREG(st.st_mode)  ? DT_REG
                                               : DT_UNKNOWN;
            }
            if (type == DT_LNK) {
                // Links to folders are never followed (loops); links to files are files.
                struct stat st {
                };
                // This call follows the link; a broken link is recorded as unreadable.
                if (::fstatat(::dirfd(dir), e->d_name, &st, 0) != 0) {
                    m_summary.unreadable.append({ childPath(folder, name), reasonOf(errno) });
                    continue;
                }
                if (!S_ISREG(st.st_mode))
                    continue;
                type = DT_REG;
            }
            // Sockets, FIFOs and devices are never searched.
            if (type == DT_DIR || type == DT_REG)
                entries.push_back({ name, type == DT_DIR });
            if (cancelled(m_cancel)) {
                ::closedir(dir);
                return false;
            }
        }
        ::closedir(dir);
        // Files come before folders, each group in byte order of their names, so a folder's files
        // are reported before its sub-trees.
        std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.folder != b.folder ? !a.folder : a.name < b.name; });
        for (const Entry& e : entries) {
            if (cancelled(m_cancel))
                return false;
            const QString path = childPath(folder, e.name);
            if (e.folder) {
                // recursive off leaves out every sub-folder; the hidden test looks only at the
                // name's first byte.
                if (!m_query.recursive || (m_query.skipHiddenFolders && e.name.front() == '.'))
                    continue;
                // Recursion is as deep as the tree, and a false result ends the whole walk.
                if (!walk(path))
                    return false;
            } else if (m_masks.matchesAll() || m_masks.matches(QFile::decodeName(e.name.c_str()))) {
                m_file(path);
            }
        }
        // A cancel set while the last file was being searched is still reported as a cancel.
        return !cancelled(m_cancel);
    }

private:
    static QString childPath(const QString& folder, const std::string& name)
    {
        // The slash is added only when the folder lacks one, so a root of "/" gives "/name".
        return (folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'))
            + QFile::decodeName(name.c_str());
    }

    const Query& m_query;
    FileMasks m_masks;
    const std::function<void(const QString&)>& m_file;
    Summary& m_summary;
    const std::atomic<bool>* m_cancel;
};

void appendMatches(const QString& text, const SearchPattern& pattern, int from, int to, QVector<SearchMatch>& out,
    const std::atomic<bool>* cancel)
{
    pattern.forEachMatch(text, from, to, [&](const SearchMatch& m) {
        out.append(m);
        // Returning false stops the engine. Cancel is looked at only when the count reaches 1024,
        // 2048 and so on, so a file with few matches runs to its end.
        return (out.size() & 1023) != 0 || !cancelled(cancel);
    });
}

// For a plain search with letter case: the pattern's bytes in each 8-bit encoding the reader may
// give a file. A file holding none of them cannot match, and is not decoded at all (most files of
// a tree). Empty when the search has no such shortcut.
QVector<QByteArray> byteNeedles(const Query& q)
{
    QVector<QByteArray> needles;
    // The shortcut applies only to case-sensitive plain patterns within one line. Empty needles
    // mean every text file is decoded and matched.
    if (!q.options.matchCase || q.options.regularExpression || mayCrossLines(q.pattern, q.options))
        return needles;
    needles << q.pattern.toUtf8();
    // A pattern that Windows-1250 cannot hold adds no needle for it.
    if (const auto cp = Cp1250::encode(q.pattern))
        needles << *cp;
    if (QTextCodec* iso = QTextCodec::codecForName("ISO-8859-2")) {
        // ConvertInvalidToNull makes unmappable characters count in invalidChars, so the
        // ISO-8859-2 needle is added only when every character fits.
        QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
        const QByteArray bytes = iso->fromUnicode(q.pattern.constData(), int(q.pattern.size()), &state);
        if (state.invalidChars == 0)
            needles << bytes;
    }
    return needles;
}

bool holdsAny(const QByteArray& bytes, const QVector<QByteArray>& needles)
{
    for (const QByteArray& n : needles)
        if (::memmem(bytes.constData(), size_t(bytes.size()), n.constData(), size_t(n.size())))
            return true;
    return false;
}

} // namespace

bool mayCrossLines(const QString& pattern, const SearchOptions& options)
{
    // A regular expression is always treated as able to cross lines, whatever it holds.
    return options.regularExpression || pattern.contains(QLatin1Char('\r')) || pattern.contains(QLatin1Char('\n'));
}

QStringList masksFromText(const QString& masks)
{
    return masksOf(masks);
}

bool looksBinary(const QByteArray& firstBlock)
{
    const QByteArray block = firstBlock.left(int(kFirstBlock));
    // Text starting with a UTF-16 byte-order mark is never binary, even when full of NULs.
    if (block.startsWith("\xFF\xFE") || block.startsWith("\xFE\xFF"))
        return false;
    return block.contains('\0');
}

QVector<LineMatch> matchText(
    const QString& text, const SearchPattern& pattern, bool wholeText, const std::atomic<bool>* cancel)
{
    QVector<SearchMatch> found;
    // The engine scans on to the end of whatever text it is given, so a plain search (which never
    // crosses a line) runs over pieces cut at line breaks: a cancel is then seen within one
    // piece's time. Regular expressions may span lines and get the whole text.
    if (text.size() <= kMatchPiece || wholeText) {
        appendMatches(text, pattern, 0, text.size(), found, cancel);
    } else {
        int from = 0;
        while (from <= text.size() && !cancelled(cancel)) {
            int to = text.size();
            if (text.size() - from > kMatchPiece) {
                // A piece ends at the first CR LF at or after from + 1 MiB, or at the text's end
                // when none follows. For a 3M-unit text with a break at 1,048,600, the first piece
                // is [0, 1,048,600).
                const int br = text.indexOf(kCrLf, from + kMatchPiece);
                if (br >= 0)
                    to = br;
            }
            const QString piece = text.mid(from, to - from);
            const int before = found.size();
            appendMatches(piece, pattern, 0, piece.size(), found, cancel);
            // Starts found in a piece are moved back to offsets in the whole text.
            for (int i = before; i < found.size(); ++i)
                found[i].start += from;
            // The +2 steps over the CR LF; after the last piece, from passes the text's end and
            // the loop stops.
            from = to + 2;
        }
    }

    QVector<LineMatch> out;
    out.reserve(found.size());
    int line = 1;
    int lineStart = 0;
    int nextBreak = text.indexOf(kCrLf);
    int columnAt = 0;
    int column = 0;
    for (const SearchMatch& m : found) {
        // A match starting on the LF of a break still belongs to the line the break ends.
        while (nextBreak >= 0 && nextBreak + 2 <= m.start) {
            ++line;
            lineStart = nextBreak + 2;
            nextBreak = text.indexOf(kCrLf, lineStart);
        }
        // On a new line, column counting starts again at the line's start.
        if (columnAt < lineStart) {
            columnAt = lineStart;
            column = 0;
        }
        // Columns are counted only from the previous match onward, so many matches on one long
        // line do not recount it.
        column += codePoints(text, columnAt, m.start);
        columnAt = m.start;
        const int lineEnd = nextBreak >= 0 ? nextBreak : text.size();
        LineMatch lm;
        lm.offset = m.start;
        lm.line = line;
        lm.column = column + 1;
        lm.lineText = text.mid(lineStart, lineEnd - lineStart);
        lm.startInLine = m.start - lineStart;
        lm.length = m.length;
        out.append(lm);
    }
    return out;
}

Summary search(const Query& query, const std::function<void(const FileResult&)>& found, const std::atomic<bool>* cancel)
{
    Summary summary;
    const SearchPattern pattern(query.pattern, query.options);
    // An empty pattern also returns an empty summary, with cancelled false.
    if (!pattern.isValid() || query.pattern.isEmpty())
        return summary;
    const bool wholeText = mayCrossLines(query.pattern, query.options);
    const QVector<QByteArray> needles = byteNeedles(query);
    const std::function<void(const QString&)> onFile = [&](const QString& path) {
        ReadFile file = readWhole(path, cancel);
        switch (file.status) {
        // A cancelled read is neither counted nor reported.
        case ReadStatus::Cancelled:
            return;
        case ReadStatus::Failed:
            summary.unreadable.append({ path, file.reason });
            return;
        case ReadStatus::Binary:
            ++summary.binarySkipped;
            return;
        case ReadStatus::Text:
            break;
        }
        // A file counts as searched even when the needle test drops it unread.
        ++summary.filesSearched;
        // UTF-16 text is never byte-compared: its bytes are not those of any needle.
        const bool utf16 = file.bytes.startsWith("\xFF\xFE") || file.bytes.startsWith("\xFE\xFF");
        if (!needles.isEmpty() && !utf16 && !holdsAny(file.bytes, needles))
            return;
        // The raw bytes are freed before matching so a big file is not held twice.
        const QString text = decodeEditorText(file.bytes).text;
        file.bytes.clear();
        FileResult result { path, matchText(text, pattern, wholeText, cancel) };
        // A cancel during matching throws away the file's partial result.
        if (result.matches.isEmpty() || cancelled(cancel))
            return;
        ++summary.filesMatched;
        summary.matches += result.matches.size();
        found(result);
    };
    Walker walker(query, onFile, summary, cancel);
    // An empty folder means the current folder.
    const QString root = query.folder.isEmpty() ? QStringLiteral(".") : query.folder;
    struct stat st {
    };
    // A regular file given as the root is searched directly, without the masks.
    if (::stat(QFile::encodeName(root).constData(), &st) == 0 && S_ISREG(st.st_mode))
        onFile(root);
    else
        walker.walk(root);
    summary.cancelled = cancelled(cancel);
    return summary;
}

ReplaceAllResult replaceText(const QString& text, const SearchPattern& pattern, const QString& replacement)
{
    return pattern.replaceAll(text, 0, text.size(), replacement);
}

ReplaceOutcome replaceInFiles(const QStringList& paths, const QString& patternText, const SearchOptions& options,
    const QString& replacement, const std::function<int(const QString& path)>& handledElsewhere,
    const std::atomic<bool>* cancel)
{
    ReplaceOutcome outcome;
    const SearchPattern pattern(patternText, options);
    if (!pattern.isValid() || patternText.isEmpty())
        return outcome;
    for (const QString& path : paths) {
        if (cancelled(cancel))
            break;
        if (handledElsewhere) {
            const int count = handledElsewhere(path);
            // A count of 0 still takes the file over; it adds nothing and the file is not counted.
            if (count >= 0) {
                if (count > 0) {
                    outcome.changes += count;
                    ++outcome.files;
                }
                continue;
            }
        }
        // No cancel flag here, so a file once started is read whole; cancel is looked at only
        // between files.
        ReadFile file = readWhole(path, nullptr);
        // Binary files are passed over silently, not reported as failed.
        if (file.status == ReadStatus::Binary)
            continue;
        if (file.status != ReadStatus::Text) {
            outcome.failed.append({ path, file.reason });
            continue;
        }
        const DecodedEditorText decoded = decodeEditorText(file.bytes);
        const ReplaceAllResult replaced = replaceText(decoded.text, pattern, replacement);
        // Nothing is written when no match changed the text.
        if (replaced.count == 0 || replaced.text == decoded.text)
            continue;
        // Encoded in the format the file was decoded from, keeping its encoding, byte-order mark
        // and line breaks.
        const EncodeResult encoded = encodeEditorText(replaced.text, decoded.format);
        if (!encoded.ok()) {
            outcome.unencodable << path;
            continue;
        }
        const SaveResult saved = saveFileAtomically(path, encoded.bytes);
        if (!saved.ok) {
            outcome.failed.append({ path, saveErrorMessage(saved) });
            continue;
        }
        outcome.changes += replaced.count;
        ++outcome.files;
    }
    return outcome;
}

QString changesText(int changes, int files)
{
    return QStringLiteral("%1 zmian w %2 plikach").arg(changes).arg(files);
}

} // namespace kalmo::findinfiles
