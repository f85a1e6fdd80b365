/*
 * Finds programs that can open a file by reading desktop-entry files, and writes new entries for
 * programs the user picks. listApplications walks each folder, keeps the first file for each
 * desktop-file id and passes it to readApplicationEntry. That function reads the [Desktop Entry]
 * group, undoes value escapes, splits Exec with splitExecLine and keeps only entries whose Exec
 * has a file or URL field code and whose program resolves to an executable file.
 * rememberApplication works the other way, layering the escapes so that reading the entry back
 * yields the original path.
 */
#include "platform/Applications.h"

#include "platform/DesktopEntry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>
#include <algorithm>

namespace kalmo {

namespace {

// Backslash escapes of desktop-entry string values (\s \n \t \r \\).
QString unescapeValue(const QString& value)
{
    // Example: "a\sb" gives "a b"; an unknown escape such as "\x" stays as both characters, and a
    // lone trailing backslash is copied as is.
    QString out;
    out.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar c = value[++i];
            if (c == QLatin1Char('s'))
                out += QLatin1Char(' ');
            else if (c == QLatin1Char('n'))
                out += QLatin1Char('\n');
            else if (c == QLatin1Char('t'))
                out += QLatin1Char('\t');
            else if (c == QLatin1Char('r'))
                out += QLatin1Char('\r');
            else if (c == QLatin1Char('\\'))
                out += QLatin1Char('\\');
            else
                out += QLatin1Char('\\') + QString(c);
            // The index already moved past the escaped character, so the plain copy below is
            // skipped.
            continue;
        }
        out += value[i];
    }
    return out;
}

// "%%" in an argument is a literal percent sign.
QString literalPercents(QString argument)
{
    // Applied after splitting, so "100%%" becomes "100%" while a field code such as %f stays
    // unchanged.
    return argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

}  // namespace

// Double quotes group words, and inside them a backslash takes the next character literally.
// Spaces and tabs separate arguments. Example: prog "a b" %f gives [prog, a b, %f], and an
// unclosed quote gives an empty list.
QStringList splitExecLine(const QString& exec)
{
    QStringList args;
    QString current;
    bool inQuotes = false;
    bool have = false;
    for (int i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (inQuotes) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                current += exec[++i];
            } else if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else {
                current += c;
            }
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
            // Set on the opening quote, so "" still yields one empty argument.
            have = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (have)
                args << literalPercents(current);
            current.clear();
            have = false;
        } else {
            current += c;
            have = true;
        }
    }
    if (inQuotes)
        return {};
    if (have)
        args << literalPercents(current);
    return args;
}

bool readApplicationEntry(const QString& desktopFile, ApplicationEntry& entry)
{
    QFile file(desktopFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    bool inMain = false;
    QString type, name, namePl, exec, icon;
    bool hidden = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Any other group header, such as an action group, turns key reading off until
            // [Desktop Entry] appears again.
            inMain = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMain)
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        // Lines with no '=' or starting with '=' carry no key and are ignored.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = unescapeValue(line.mid(eq + 1).trimmed());
        // A key that appears again overwrites the earlier value.
        if (key == QLatin1String("Type"))
            type = value;
        else if (key == QLatin1String("Name"))
            name = value;
        else if (key == QLatin1String("Name[pl]"))
            namePl = value;
        else if (key == QLatin1String("Exec"))
            exec = value;
        else if (key == QLatin1String("Icon"))
            icon = value;
        else if (key == QLatin1String("Hidden"))
            hidden = value == QLatin1String("true");
    }
    if (hidden || type != QLatin1String("Application") || exec.isEmpty())
        return false;
    const QStringList args = splitExecLine(exec);
    if (args.isEmpty())
        return false;
    bool takesFile = false;
    // The check looks for the code anywhere in an argument, so --file=%f counts as taking a file.
    for (const QString& a : args)
        for (const char* code : {"%f", "%F", "%u", "%U"})
            takesFile = takesFile || a.contains(QLatin1String(code));
    if (!takesFile)
        return false;
    QString program = args.first();
    // A bare program name is searched on PATH; when it is not found the result is empty and the
    // entry is rejected below.
    if (!QFileInfo(program).isAbsolute())
        program = QStandardPaths::findExecutable(program);
    const QFileInfo info(program);
    if (program.isEmpty() || !info.isFile() || !info.isExecutable())
        return false;
    // Name falls back from Name[pl] to Name to the executable's file name.
    entry.name = namePl.isEmpty() ? name : namePl;
    if (entry.name.isEmpty())
        entry.name = info.fileName();
    entry.executable = info.absoluteFilePath();
    entry.icon = icon;
    entry.desktopFile = desktopFile;
    return true;
}

std::vector<ApplicationEntry> listApplications(const QStringList& folders)
{
    // An empty folder list means the standard XDG application folders.
    const QStringList dirs =
        folders.isEmpty() ? QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation) : folders;
    std::vector<ApplicationEntry> out;
    QSet<QString> seenIds;
    for (const QString& dir : dirs) {
        QDirIterator it(dir, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext())
            files << it.next();
        // Sorted so entries within a folder come in a fixed order whatever the directory iteration
        // order.
        files.sort();
        for (const QString& path : files) {
            // The desktop-file id: the path below the folder with '/' turned into '-'.
            const QString id = QDir(dir).relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('-'));
            // The id is marked as seen even when its entry is rejected, so a rejected file in an
            // earlier folder still hides one with the same id later.
            if (seenIds.contains(id))
                continue;
            seenIds.insert(id);
            ApplicationEntry e;
            if (readApplicationEntry(path, e))
                out.push_back(e);
        }
    }
    // A stable sort keeps folder and path order among names that compare equal.
    std::stable_sort(out.begin(), out.end(), [](const ApplicationEntry& a, const ApplicationEntry& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return out;
}

QString rememberApplication(const QString& executable, const QString& folder)
{
    const QString dir = folder.isEmpty() ? userApplicationsFolder() : folder;
    if (dir.isEmpty() || !QDir().mkpath(dir))
        return {};
    const QFileInfo info(executable);
    QString base = info.fileName();
    // Example: "my app.sh" becomes "my_app_sh".
    for (QChar& c : base)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    QString path = QDir(dir).filePath(QStringLiteral("kalmo-%1.desktop").arg(base));
    // The plain name is tried first, then numbered names from -2 upward until one is free.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(dir).filePath(QStringLiteral("kalmo-%1-%2.desktop").arg(base).arg(n));
    // Quoting escapes a backslash once; the string rules of the file escape it again.
    QString exec = quoteExecArgument(info.absoluteFilePath());
    exec.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // A percent sign in the path is doubled so it is not read as a field code; the real %f is
    // added afterwards.
    exec.replace(QLatin1Char('%'), QStringLiteral("%%"));
    QString name = info.fileName();
    // Only backslashes are escaped in Name; it is written unquoted.
    name.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=%1\n"
                                        "Exec=%2 %f\n"
                                        "NoDisplay=true\n")
                             .arg(name, exec);
    // QSaveFile writes nothing at path until commit succeeds, so a failed write leaves no partial
    // entry.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(text.toUtf8());
    return file.commit() ? path : QString();
}

}  // namespace kalmo
