/*
 * Finds the templates folder, lists its template files and sorts them into the groups the
 * templates window shows, using the categories, extensions and icons that TemplateConfig reads
 * from the configuration file. Reads go through readFolder and scanTemplates, which give bare
 * names; groupTemplates pairs those names with a TemplateConfig, and shownInView then filters each
 * group against the files on disk. writableFolder is the only step that creates anything: it makes
 * the per-user folder and seeds it once. readPreview and iconViewHeight serve the window's preview
 * pane and layout.
 */
#include "tools/Templates.h"

#include "core/DataFile.h"
#include "core/DataPaths.h"
#include "documents/TextFile.h"
#include "sidepanel/LibraryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace kalmo::templates
{

namespace
{

// Letter case is ignored wherever category, extension and configuration file names are matched.
bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Copies the shipped templates and configuration into a new per-user folder. Only regular files
// directly in the folder are templates; the icons in its sub-folder stay where they are shipped.
bool seed(const QString& shipped, const QString& user)
{
    // mkpath also succeeds when the folder already exists; a false result makes writableFolder
    // return nullopt.
    if (!QDir().mkpath(user))
        return false;
    // When both paths resolve to one directory there is nothing to copy. A path that does not
    // exist resolves to "", and the user folder has just been made, so the two can only be equal
    // when they really are the same directory.
    if (QFileInfo(shipped).canonicalFilePath() == QFileInfo(user).canonicalFilePath())
        return true;
    // QDir::Files leaves out folders, so the Ikony sub-folder is never copied; QDir::Hidden also
    // copies names starting with a dot.
    const QFileInfoList files = QDir(shipped).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : files) {
        const QString target = QDir(user).filePath(file.fileName());
        // A file the user already has is never overwritten by the shipped one.
        if (QFileInfo::exists(target))
            continue;
        QFile::copy(file.filePath(), target);
        // Owner read and write are added so that the organiser can later replace or edit a copy
        // that came from a read-only install.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    }
    return true;
}

} // namespace

QString readFolder()
{
    return DataPaths::readPath(kFolderName);
}

QString userFolder()
{
    return QDir(DataPaths::userRoot()).filePath(kFolderName);
}

std::optional<QString> writableFolder()
{
    const QString user = userFolder();
    // Once the per-user folder exists it is used as it is, with no second seeding, so templates
    // removed there stay removed.
    if (QFileInfo(user).isDir())
        return user;
    if (!seed(QDir(DataPaths::shippedRoot()).filePath(kFolderName), user))
        return std::nullopt;
    return user;
}

QString iconPath(int index)
{
    if (index < 0 || index >= kIconCount)
        index = 0;
    // Icons always come from the shipped folder, because seeding does not copy the sub-folder.
    // Index 7 gives "Templates/Ikony/07.png".
    return QDir(DataPaths::shippedRoot())
        .filePath(
            kFolderName + QStringLiteral("/Ikony/") + QStringLiteral("%1.png").arg(index, 2, 10, QLatin1Char('0')));
}

bool isConfigName(const QString& name)
{
    return sameText(name, kConfigName);
}

QStringList scanTemplates(const QString& folder)
{
    QStringList names;
    // Symbolic links to files pass QDir::Files, since NoSymLinks is not given.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& file : files)
        if (!isConfigName(file.fileName()))
            names << file.fileName();
    return names;
}

QString extensionOf(const QString& name)
{
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    // Only the last dot counts: "a.tar.gz" gives "gz", ".bashrc" gives "bashrc", and "x." and
    // "README" give "".
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

QStringList TemplateConfig::categories() const
{
    QStringList names = m_ini.entryNames(kNamesSection);
    names.removeDuplicates();
    sortLikeList(names);
    return names;
}

bool TemplateConfig::hasCategory(const QString& name) const
{
    const QString wanted = name.trimmed();
    // The wanted name is trimmed, but the stored names are compared as they are.
    for (const QString& c : m_ini.entryNames(kNamesSection))
        if (sameText(c, wanted))
            return true;
    return false;
}

QStringList TemplateConfig::extensions(const QString& category) const
{
    QStringList list = m_ini.entryNames(category);
    list.removeDuplicates();
    sortLikeList(list);
    return list;
}

QStringList TemplateConfig::allExtensions() const
{
    QStringList all;
    // Only sections named in "Nazwy" count. Lower-casing makes the list match what extensionOf
    // returns.
    for (const QString& c : categories())
        for (const QString& e : m_ini.entryNames(c))
            all << e.toLower();
    all.removeDuplicates();
    return all;
}

QString TemplateConfig::categoryOfExtension(const QString& extension) const
{
    // The first category in sorted order wins here, while groupTemplates gives a shared extension
    // to the later one.
    for (const QString& c : categories())
        for (const QString& e : m_ini.entryNames(c))
            if (sameText(e, extension))
                return c;
    return {};
}

int TemplateConfig::icon(const QString& category) const
{
    bool ok = false;
    // " 5 " gives 5 and "abc" gives 0. "-3" is returned as -3, so callers must clamp the value.
    const int index = m_ini.value(kIconsSection, category, QString()).trimmed().toInt(&ok);
    return ok ? index : 0;
}

std::vector<TemplateGroup> groupTemplates(const QStringList& templates, const TemplateConfig& config, bool haveConfig)
{
    std::vector<TemplateGroup> groups;
    // Without a configuration, even the "Pozostałe" group is not made.
    if (!haveConfig || templates.isEmpty())
        return groups;
    const QStringList categories = config.categories();
    std::vector<bool> taken(size_t(templates.size()), false);
    std::vector<TemplateGroup> categoryGroups;
    // From the last category to the first: a later category wins an extension two of them hold.
    for (auto c = categories.crbegin(); c != categories.crend(); ++c) {
        QSet<QString> extensions;
        for (const QString& e : config.ini().entryNames(*c))
            extensions.insert(e.toLower());
        TemplateGroup group { *c, config.icon(*c), {} };
        // Clamping here is what keeps TemplateGroup::icon within 0..30.
        if (group.icon < 0 || group.icon >= kIconCount)
            group.icon = 0;
        for (int i = 0; i < templates.size(); ++i) {
            if (taken[size_t(i)] || !extensions.contains(extensionOf(templates[i])))
                continue;
            taken[size_t(i)] = true;
            group.files << templates[i];
        }
        if (!group.files.isEmpty())
            categoryGroups.insert(categoryGroups.begin(), std::move(group));
    }
    TemplateGroup others { kOthersGroup, 0, {} };
    for (int i = 0; i < templates.size(); ++i)
        if (!taken[size_t(i)])
            others.files << templates[i];
    if (!others.files.isEmpty())
        groups.push_back(std::move(others));
    for (TemplateGroup& g : categoryGroups)
        groups.push_back(std::move(g));
    return groups;
}

QStringList shownInView(const TemplateGroup& group, const QString& folder)
{
    QStringList shown;
    for (const QString& name : group.files)
        if (name.size() <= kMaxShownNameLength && QFileInfo(QDir(folder).filePath(name)).isFile())
            shown << name;
    return shown;
}

QStringList templatesOfCategory(const QStringList& templates, const TemplateConfig& config, const QString& category)
{
    QStringList out;
    QSet<QString> extensions;
    for (const QString& e : config.ini().entryNames(category))
        extensions.insert(e.toLower());
    // Unlike groupTemplates there is no taken mark, so a template whose extension two categories
    // hold appears in both.
    for (const QString& t : templates)
        if (extensions.contains(extensionOf(t)))
            out << t;
    return out;
}

QStringList uncategorisedTemplates(const QStringList& templates, const TemplateConfig& config)
{
    QSet<QString> all;
    for (const QString& e : config.allExtensions())
        all.insert(e);
    QStringList out;
    for (const QString& t : templates)
        if (!all.contains(extensionOf(t)))
            out << t;
    return out;
}

std::optional<Preview> readPreview(const QString& path)
{
    const DataFileRead read = readDataFile(path, kPreviewLimit, true);
    if (!read.ok())
        return std::nullopt;
    QByteArray bytes = read.bytes;
    Preview preview;
    if (bytes.size() > kPreviewLimit) {
        bytes.truncate(kPreviewLimit);
        // At a line end, so that no character is cut in half and the encoding is seen as it is.
        const qsizetype lineEnd = bytes.lastIndexOf('\n');
        // With no newline, or only one at offset 0, the whole limit is kept and a line may be cut;
        // truncated is set either way.
        if (lineEnd > 0)
            bytes.truncate(lineEnd + 1);
        preview.truncated = true;
    }
    preview.text = decodeEditorText(bytes).text;
    return preview;
}

int iconViewHeight(int items, int pointSize, int iconWidth, int iconHeight, int columnWidth)
{
    if (items <= 3)
        return 80;
    const int extra = items <= 6 ? 72 : items <= 12 ? 20 : 10;
    // Only whole icons fit in a row: a row counted from a rounded-up width would be cut off.
    const int perRow = std::max(1, (columnWidth - 10) / (iconWidth + 60));
    const int rows = (items + perRow - 1) / perRow;
    return (5 * pointSize + iconHeight + extra) * rows;
}

} // namespace kalmo::templates
