/*
 * Gathers what a file's properties window and its insert texts show: name, folder, type, size, two
 * attribute flags, times and the default application. read collects these through QFileInfo and
 * QMimeDatabase, and finds the default application by walking the XDG mimeapps.list files and
 * application folders named by environment variables, with their standard fallbacks. The text
 * helpers then format a FileProperties in the given locale, and insertTexts joins them into
 * labelled lines that each end in CR LF.
 */
#include "tools/FileProperties.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>

namespace kalmo::props
{

namespace
{
// An unset or empty variable uses the fallback; empty segments such as "::" are skipped.
QStringList envList(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    return (value.isEmpty() ? fallback : value).split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

QString envPath(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

// The mimeapps.list files, most important first.
QStringList associationFiles()
{
    QStringList files;
    files << envPath("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"))
            + QStringLiteral("/mimeapps.list");
    for (const QString& dir : envList("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg")))
        files << dir + QStringLiteral("/mimeapps.list");
    files << envPath("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"))
            + QStringLiteral("/applications/mimeapps.list");
    for (const QString& dir : envList("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")))
        files << dir + QStringLiteral("/applications/mimeapps.list");
    return files;
}

QStringList applicationFolders()
{
    QStringList dirs;
    dirs << envPath("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"))
            + QStringLiteral("/applications");
    for (const QString& dir : envList("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")))
        dirs << dir + QStringLiteral("/applications");
    return dirs;
}

// The values of `key` in `section` of a desktop-style file.
QString iniValue(const QString& path, const QString& section, const QString& key)
{
    // An unreadable file gives an empty value, the same as a missing key.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&f);
    in.setCodec("UTF-8");
    bool inSection = false;
    const QString header = QLatin1Char('[') + section + QLatin1Char(']');
    while (!in.atEnd()) {
        // Lines are trimmed, so indented headers and keys still match.
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // A later section with the same header switches matching on again.
            inSection = line == header;
            continue;
        }
        if (!inSection)
            continue;
        const int eq = int(line.indexOf(QLatin1Char('=')));
        // The part before "=" must equal the key exactly, so a localized key such as "Name[pl]"
        // never matches "Name". The first match in the section is returned.
        if (eq > 0 && line.left(eq).trimmed() == key)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

QString findDesktopFile(const QString& id)
{
    // Searched in applicationFolders order; the first folder holding the id wins.
    for (const QString& dir : applicationFolders()) {
        const QString path = dir + QLatin1Char('/') + id;
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QString execProgram(const QString& exec)
{
    // The first space-separated word of the Exec line is the program; a word wrapped in quotes
    // loses them.
    QString program = exec.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    if (program.size() >= 2 && program.startsWith(QLatin1Char('"')) && program.endsWith(QLatin1Char('"')))
        program = program.mid(1, program.size() - 2);
    // A bare name is looked up on PATH; when it is not found the bare name itself is returned.
    if (!program.isEmpty() && !program.contains(QLatin1Char('/'))) {
        const QString found = QStandardPaths::findExecutable(program);
        if (!found.isEmpty())
            return found;
    }
    return program;
}
} // namespace

QString sizeText(qint64 bytes, const QLocale& locale)
{
    // The kilobyte figure is the whole-kilobyte quotient printed with one decimal, so 1536 bytes
    // shows as 1.0 (with the locale's decimal point) and the exact byte count follows.
    return locale.toString(double(bytes / 1024), 'f', 1) + QStringLiteral("KB (") + locale.toString(bytes)
        + QStringLiteral(" bajtów)");
}

QString attributeText(int value)
{
    switch (value) {
    case 1:
        return QStringLiteral("Tylko do odczytu");
    case 2:
        return QStringLiteral("Ukryty");
    case 3:
        return QStringLiteral("Ukryty, Tylko do odczytu");
    case 4:
        return QStringLiteral("Systemowy");
    case 6:
        return QStringLiteral("Ukryty, Systemowy");
    case 34:
        return QStringLiteral("Ukryty, Archiwalny");
    case 35:
        return QStringLiteral("Ukryty, Archiwalny, Tylko do odczytu");
    case 39:
        return QStringLiteral("Ukryty, Systemowy, Tylko do odczytu");
    // Every value not listed above, zero included, gives this text.
    default:
        return QStringLiteral("Archiwalny");
    }
}

QString timeText(const QDateTime& time, const QLocale& locale)
{
    if (!time.isValid())
        return QStringLiteral("—");
    // The long time form without its time-zone name.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // Removes the time-zone specifier and the whitespace before it, so "h:mm:ss AP t" becomes
    // "h:mm:ss AP".
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
    const QDateTime local = time.toLocalTime();
    return locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(local.time(), timeFormat.trimmed());
}

Application defaultApplication(const QString& mimeType)
{
    QMimeDatabase db;
    const QMimeType type = db.mimeTypeForName(mimeType);
    // An unknown type is searched only under the string given.
    QStringList names { type.isValid() ? type.name() : mimeType };
    // Aliases and then parent types are tried after the type itself, so a file type with no entry
    // of its own falls back to a parent's default.
    if (type.isValid())
        names += type.aliases() + type.allAncestors();
    const QStringList files = associationFiles();
    // Type names are the outer loop: a lower-priority file listing the type itself beats a
    // higher-priority file listing only a parent.
    for (const QString& name : names) {
        for (const QString& file : files) {
            const QString ids = iniValue(file, QStringLiteral("Default Applications"), name);
            for (const QString& id : ids.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const QString desktop = findDesktopFile(id.trimmed());
                // Ids whose desktop file cannot be found are skipped, and the next id on the same
                // line is tried.
                if (desktop.isEmpty())
                    continue;
                Application app;
                app.desktopFile = desktop;
                app.name = iniValue(desktop, QStringLiteral("Desktop Entry"), QStringLiteral("Name"));
                app.program = execProgram(iniValue(desktop, QStringLiteral("Desktop Entry"), QStringLiteral("Exec")));
                return app;
            }
        }
    }
    // No match gives an Application with an empty desktopFile, which applicationText shows as
    // unregistered.
    return {};
}

QString applicationText(const Application& app)
{
    if (app.desktopFile.isEmpty())
        return QStringLiteral("(plik niezarejestrowany)");
    // The resolved program path is preferred; the entry's Name is used only when Exec gave
    // nothing.
    return app.program.isEmpty() ? app.name : app.program;
}

FileProperties read(const QString& path)
{
    const QFileInfo info(path);
    FileProperties p;
    p.displayName = info.fileName();
    p.folder = info.absolutePath();
    // The folder always ends with "/", so the name can be appended directly.
    if (!p.folder.endsWith(QLatin1Char('/')))
        p.folder += QLatin1Char('/');
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    p.mimeType = type.name();
    p.typeName = type.comment();
    p.size = info.size();
    // Read-only means not writable by this process, not a stored file attribute.
    if (!info.isWritable())
        p.attributes |= ReadOnly;
    // Only a leading dot marks a file as hidden.
    if (p.displayName.startsWith(QLatin1Char('.')))
        p.attributes |= Hidden;
    // Invalid where the file system keeps no birth time; the time of the last status change is
    // not a creation time and is not offered as one.
    p.created = info.birthTime();
    p.modified = info.lastModified();
    p.accessed = info.lastRead();
    p.application = defaultApplication(p.mimeType);
    return p;
}

QStringList insertTexts(const FileProperties& p, qint64 characters, int lines, const QLocale& locale)
{
    // The first text also begins with a line break, so the inserted block starts on a fresh line.
    const QString br = QStringLiteral("\r\n");
    return {
        br + QStringLiteral("Nazwa pliku: ") + p.displayName + br,
        QStringLiteral("Lokalizacja: ") + p.folder + br,
        QStringLiteral("Typ: ") + p.typeName + br,
        QStringLiteral("Rozmiar: ") + sizeText(p.size, locale) + br,
        QStringLiteral("Ilość znaków: ") + QString::number(characters) + br,
        QStringLiteral("Ilość linii: ") + QString::number(lines) + br,
        QStringLiteral("Atrybut(y): ") + attributeText(p.attributes) + br,
        QStringLiteral("Data utworzenia: ") + timeText(p.created, locale) + br,
        QStringLiteral("Data modyfikacji: ") + timeText(p.modified, locale) + br,
        QStringLiteral("Data ostatniego używania: ") + timeText(p.accessed, locale) + br,
    };
}

} // namespace kalmo::props
