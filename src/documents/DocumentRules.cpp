/*
 * Pure helpers that turn a caption, file name, folder, time, locale or byte count into the texts
 * and paths the document flows use. Nothing is shared between calls and every function works on
 * its arguments alone. footerLine picks one of five texts by kind and appendFooter adds it as the
 * document's last line.
 */
#include "documents/DocumentRules.h"

#include <QDir>
#include <QFileInfo>

namespace kalmo {

QString documentTitle(const QString& programCaption, const QString& fileName, bool readOnly)
{
    QString title = programCaption;
    // Only the file's own name is shown, not its folder: "a/notatki.txt" gives caption + " -
    // notatki.txt".
    if (!fileName.isEmpty())
        title += QStringLiteral(" - ") + QFileInfo(fileName).fileName();
    if (readOnly)
        title += QStringLiteral(" [tryb tylko do odczytu]");
    return title;
}

QString backupPath(const QString& fileName)
{
    // Traces: "a.b/notatki" has slash 3 and dot 1, so the dot is ignored and the result is
    // "a.b/notatki.back"; "notatki.txt" has slash -1 and dot 7, giving "notatki.back".
    const int slash = fileName.lastIndexOf(QLatin1Char('/'));
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot inside a folder name is not an extension.
    const QString stem = dot > slash ? fileName.left(dot) : fileName;
    return stem + QStringLiteral(".back");
}

QString autosaveCopyPath(const QString& folder, int counter, const QString& fileName)
{
    QString dir = folder;
    // An empty folder adds no slash, so the result is just "Kopia (3) notatki.txt".
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir + QStringLiteral("Kopia (%1) ").arg(counter) + QFileInfo(fileName).fileName();
}

QString autosaveFolder(int folderType, const QString& fileName, const QString& configuredFolder)
{
    QString folder;
    if (folderType == 1)
        folder = QFileInfo(fileName).absolutePath();
    else if (folderType == 2)
        folder = configuredFolder;
    // The trailing slash lets callers append a file name directly; types other than 1 and 2 keep
    // the folder empty.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString makerAddress()
{
    return QStringLiteral("https://www.brendwick.pl/kalmo");
}

namespace {
// The locale's long time format carries a time-zone name that a footer line does not need.
QString timeText(const QTime& time, const QLocale& locale)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Every 't' is removed, and trimmed() drops the space it leaves: "HH:mm:ss t" becomes
    // "HH:mm:ss".
    format.remove(QLatin1Char('t'));
    return locale.toString(time, format.trimmed());
}
}  // namespace

FooterLine footerLine(int kind, const QDateTime& now, const QString& programCaption, const QString& userText,
                      const QLocale& locale)
{
    // Kinds 1 to 5 give a present line; any other value falls to default, which is present false
    // with empty text.
    switch (kind) {
    case 1: return {true, locale.toString(now.date(), QLocale::ShortFormat)};
    case 2: return {true, timeText(now.time(), locale)};
    case 3:
        return {true, locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') + timeText(now.time(), locale)};
    case 4:
        return {true, QStringLiteral("Plik został zapisany w programie ") + programCaption + QLatin1Char(' ') +
                          makerAddress()};
    case 5: return {true, userText};
    default: return {};
    }
}

QString appendFooter(const QString& wholeText, const QString& footer)
{
    if (wholeText.isEmpty())
        return footer;
    // CRLF is the separator, so the footer always starts a new line after the existing text.
    return wholeText + QStringLiteral("\r\n") + footer;
}

QString byteCountText(qint64 bytes, const QLocale& locale)
{
    return locale.toString(bytes) + QStringLiteral(" bajt(ów)");
}

}  // namespace kalmo
