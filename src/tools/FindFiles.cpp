/*
 * Matches file names against find-file criteria and walks a folder tree for the files to match.
 * scan walks depth first with an explicit stack of folders. It collects each folder's regular
 * files and links to regular files, sorts them by name, and passes the full paths to the `found`
 * callback in batches. filter then keeps the paths whose last component passes matches.
 * extensionChoices builds the extension list from a mask entry, and extensionProblem checks a
 * typed extension. isSkippedFolder is applied both to the scan's root and to every sub-folder
 * before it is queued.
 */
#include "tools/FindFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace kalmo::findfiles
{

namespace
{
// The extension of a file name from its last dot, lower-cased, with the dot; "" without one.
QString lowerExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "a.TAR.Gz" gives ".gz"; a name that starts with its only dot, such as ".bashrc", is wholly
    // its extension.
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

bool contains(const QString& name, const QString& part)
{
    // An empty part is contained in no name, so with Or an empty second part leaves the first to
    // decide, and with And it fails every name.
    return !part.isEmpty() && name.contains(part, Qt::CaseSensitive);
}

QString fileNameOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // A path without a slash is already a file name and is returned whole.
    return slash < 0 ? path : path.mid(slash + 1);
}
} // namespace

bool matches(const QString& fileName, const Criteria& c)
{
    // Only the file's extension is lower-cased, and the criteria's extension gets its dot
    // prepended: "txt" matches "NOTE.TXT" because ".txt" equals ".txt".
    if (c.extension != kAnyExtension && lowerExtension(fileName) != QLatin1Char('.') + c.extension)
        return false;
    // With both parts empty, only the extension decides.
    if (c.first.isEmpty() && c.second.isEmpty())
        return true;
    if (c.mode == Mode::Or)
        return contains(fileName, c.first) || contains(fileName, c.second);
    return contains(fileName, c.first) && contains(fileName, c.second);
}

QStringList filter(const QStringList& paths, const Criteria& criteria)
{
    QStringList out;
    for (const QString& path : paths)
        if (matches(fileNameOf(path), criteria))
            out << path;
    return out;
}

std::optional<QString> extensionProblem(const QString& extension)
{
    static const QString kForbidden = QStringLiteral("?.;:\\/<>|*\"");
    for (const QChar c : extension)
        if (kForbidden.contains(c))
            return QStringLiteral(
                "Rozszerzenie nie może zawierać żadnego z następujących znaków: ? . ; : \\ / < > | * \" ");
    return std::nullopt;
}

QStringList extensionChoices(const QString& maskEntry)
{
    QStringList out;
    const qsizetype open = maskEntry.indexOf(QLatin1Char('('));
    const qsizetype close = maskEntry.indexOf(QLatin1Char(')'));
    if (open >= 0 && close > open) {
        QString masks = maskEntry.mid(open + 1, close - open - 1);
        // The stars and dots go before the split, so "(*.*;*.TXT)" becomes ";TXT". The empty piece
        // is dropped and "txt" is left.
        masks.remove(QLatin1Char('*')).remove(QLatin1Char('.'));
        for (const QString& piece : masks.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            out << piece.toLower();
        std::sort(out.begin(), out.end());
    }
    // Prepended after the sort, so "*.*" stays first; with no "(...)" it is the only choice.
    out.prepend(kAnyExtension);
    return out;
}

QString foundText(int count)
{
    return QStringLiteral("Znaleziono %1 plik(i/ów) spełniających powyższe kryteria").arg(count);
}

bool isSkippedFolder(const QString& path)
{
    QString p = path;
    // Trailing slashes are dropped so "/proc/" is caught too, but a lone "/" is kept.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    // Only these exact paths are skipped; "/proc/1" given as the root itself would be scanned.
    return p == QLatin1String("/proc") || p == QLatin1String("/sys") || p == QLatin1String("/dev");
}

bool scan(const QString& folder, bool recursive, const std::function<void(const QStringList&)>& found,
    const std::atomic<bool>* cancel)
{
    QStringList batch;
    QElapsedTimer sinceBatch;
    sinceBatch.start();
    // Hands over only a non-empty batch, and restarts the 100 ms clock at every flush.
    const auto flush = [&] {
        if (!batch.isEmpty())
            found(batch);
        batch.clear();
        sinceBatch.restart();
    };
    // A null flag means the scan cannot be cancelled.
    const auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };

    std::string root = QFile::encodeName(folder).toStdString();
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    // A skipped root yields no paths but counts as finished, not cancelled.
    if (isSkippedFolder(folder))
        return true;
    // Depth first, in name order: a stack of folders still to visit, pushed in reverse.
    std::vector<std::string> pending { root };
    while (!pending.empty()) {
        const std::string dir = std::move(pending.back());
        pending.pop_back();
        DIR* d = ::opendir(dir.c_str());
        // A folder that cannot be opened is passed over without a report.
        if (!d)
            continue;
        std::vector<std::string> files, folders;
        while (const dirent* e = ::readdir(d)) {
            // A cancel returns at once: the open folder is closed, and paths still in the batch
            // are never handed over.
            if (cancelled()) {
                ::closedir(d);
                return false;
            }
            const char* n = e->d_name;
            if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
                continue;
            // Joining to the root "/" this way avoids a "//" in the path.
            std::string path = dir == "/" ? "/" + std::string(n) : dir + '/' + n;
            unsigned char type = e->d_type;
            // Some file systems give no type in the entry. lstat fills it in without following
            // links, and a type other than folder, file or link becomes 0 and is ignored.
            if (type == DT_UNKNOWN) {
                struct stat st;
                if (::lstat(path.c_str(), &st) != 0)
                    continue;
                type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : S_ISLNK(st.st_mode) ? DT_LNK : 0;
            }
            if (type == DT_REG) {
                files.push_back(n);
            } else if (type == DT_LNK) {
                // A link is listed when it leads to a regular file; it is never entered.
                struct stat st;
                // stat follows the link, so a broken link or a link to a folder is not listed.
                if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                    files.push_back(n);
            } else if (type == DT_DIR && recursive) {
                // Checked on the full path, so a scan of "/" leaves out "/proc", "/sys" and
                // "/dev".
                if (!isSkippedFolder(QFile::decodeName(QByteArray::fromStdString(path))))
                    folders.push_back(n);
            }
        }
        ::closedir(d);
        // These are byte-wise sorts of the native names.
        std::sort(files.begin(), files.end());
        std::sort(folders.begin(), folders.end());
        const QString prefix = QFile::decodeName(QByteArray::fromStdString(dir == "/" ? dir : dir + '/'));
        for (const std::string& f : files) {
            batch << prefix + QFile::decodeName(QByteArray::fromStdString(f));
            // The timer is only checked when a file is added, so the 100 ms flush happens on the
            // next file after that time.
            if (batch.size() >= 1000 || sinceBatch.elapsed() >= 100)
                flush();
        }
        // Pushed in reverse so the smallest name is popped first, giving depth-first name order.
        for (auto it = folders.rbegin(); it != folders.rend(); ++it)
            pending.push_back(dir == "/" ? "/" + *it : dir + '/' + *it);
        if (cancelled())
            return false;
    }
    // Hands over whatever is left after the last folder.
    flush();
    return true;
}

} // namespace kalmo::findfiles
