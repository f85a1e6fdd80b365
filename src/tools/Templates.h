#pragma once
// The templates library: the folder "Templates" with its files and "conf_temp.ini", which names the
// categories, their file extensions and icons. This file finds the folder (shipped or per-user),
// lists the templates, sorts them into the groups the templates window shows, reads a template's
// preview and sizes a group's icon view. The organiser's changes are in TemplatesOrganiser.h.
//
// Reads come from the per-user folder once it exists, else from the shipped one; every write goes
// to the per-user folder, which is first seeded with a copy of the shipped templates so that the
// user keeps seeing them.

#include "core/LibraryIni.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kalmo::templates
{

inline const QString kFolderName = QStringLiteral("Templates");
inline const QString kConfigName = QStringLiteral("conf_temp.ini");
inline const QString kNamesSection = QStringLiteral("Nazwy");
inline const QString kIconsSection = QStringLiteral("Ikony");
/// The group of the templates that no category takes.
inline const QString kOthersGroup = QStringLiteral("Pozostałe");
/// Category icons: indices 0 to 30.
constexpr int kIconCount = 31;
/// Longer names are left out of the icon view.
constexpr int kMaxShownNameLength = 30;
/// The preview reads at most this much of a template.
constexpr qint64 kPreviewLimit = qint64(1) << 20;

/// The folder to read templates from: the per-user one when it exists, else the shipped one.
QString readFolder();
/// The per-user templates folder (it may not exist yet).
QString userFolder();
/// The per-user templates folder, made on first use and seeded with the shipped templates and
/// configuration; nullopt when it cannot be made.
std::optional<QString> writableFolder();
/// The picture of a category icon; an index outside 0..30 gives icon 0.
QString iconPath(int index);

/// Whether a file name is the configuration file rather than a template (letter case ignored).
bool isConfigName(const QString& name);
/// The bare names of the templates directly in `folder` (regular files and links to them, without
/// "conf_temp.ini"), sorted by name. Files in sub-folders are not listed: the window opens a
/// template by its name in the folder itself.
QStringList scanTemplates(const QString& folder);
/// A template's extension as categories hold it: lower case, without the dot ("" when none).
QString extensionOf(const QString& name);

/// The categories and the extensions of "conf_temp.ini".
class TemplateConfig
{
public:
    TemplateConfig() = default;
    explicit TemplateConfig(LibraryIni ini)
        : m_ini(std::move(ini))
    {
    }

    /// The category names of "Nazwy", sorted (letter case ignored).
    QStringList categories() const;
    bool hasCategory(const QString& name) const;
    /// The category's extensions as stored, sorted.
    QStringList extensions(const QString& category) const;
    /// Every category's extensions together, lower case.
    QStringList allExtensions() const;
    /// The category whose section holds the extension (letter case ignored); empty when none.
    QString categoryOfExtension(const QString& extension) const;
    /// The stored icon index (0 when absent or not a number); may be out of range.
    int icon(const QString& category) const;

    const LibraryIni& ini() const { return m_ini; }
    LibraryIni& ini() { return m_ini; }

private:
    LibraryIni m_ini;
};

struct TemplateGroup {
    QString name;
    int icon = 0; // always within 0..30
    QStringList files; // bare names, in the order found
};

/// The groups of the template view, top to bottom: "Pozostałe" when it holds a template, then the
/// categories that hold one, in alphabetical order. A template belongs to the category that holds
/// its extension; when two categories hold it, to the one that comes later in the alphabet. No
/// group is made without a configuration or without templates.
std::vector<TemplateGroup> groupTemplates(const QStringList& templates, const TemplateConfig& config, bool haveConfig);
/// The templates of a group the icon view shows: names up to 30 characters of files that exist.
QStringList shownInView(const TemplateGroup& group, const QString& folder);
/// The templates of one category for the organiser: those whose extension it holds.
QStringList templatesOfCategory(const QStringList& templates, const TemplateConfig& config, const QString& category);
/// The templates of "Pozostałe" for the organiser: those whose extension no category holds.
QStringList uncategorisedTemplates(const QStringList& templates, const TemplateConfig& config);

struct Preview {
    QString text;
    bool truncated = false; // the file is longer than the preview shows
};
/// The template's text as a document would read it (encoding and line breaks detected), at most
/// kPreviewLimit bytes of it, cut at a line end; nullopt when the file cannot be read.
std::optional<Preview> readPreview(const QString& path);

/// The height of a group's icon view: 80 pixels for up to 3 items; otherwise (5 * pointSize +
/// iconHeight + e) times the number of rows, with e 72 for 4-6 items, 20 for 7-12 and 10 beyond,
/// and the rows the ceiling of items / icons per row, where a row holds as many whole icons of
/// iconWidth + 60 pixels as columnWidth - 10 takes (at least one).
int iconViewHeight(int items, int pointSize, int iconWidth, int iconHeight, int columnWidth);

} // namespace kalmo::templates
