#pragma once
// The fixed facts about the file-type highlighters: one row per component, in the order of the
// colouring menu, plus the web-link highlighter. Everything else in src/syntax reads this table.

#include <QString>
#include <QStringList>
#include <vector>

namespace kalmo::syntax
{

inline const QString kUrlComponent = QStringLiteral("SynURLOptions");
inline const QString kNfoComponent = QStringLiteral("SynNFOSyn1");
inline const QString kRegComponent = QStringLiteral("SynREGSyn1");
inline const QString kIniComponent = QStringLiteral("SynIniSyn1");
inline const QString kPythonComponent = QStringLiteral("SynPythonSyn1");
inline const QString kFormComponent = QStringLiteral("SynDfmSyn1");

struct HighlighterInfo {
    QString component; // component name, also the settings sub-key
    QString languageName; // sorts and de-duplicates the highlighter list
    QString filter; // built-in filter: description, "|", masks
    QString menuItem; // colouring-menu item (empty for the web-link highlighter)
    QString caption;
    QString hint; // the extension key the menu item stands for
    QString definition; // the colouring definition that does the work
};

/// The 54 file-type highlighters in colouring-menu order, followed by the web-link highlighter.
const std::vector<HighlighterInfo>& highlighterTable();
/// The row of a component; nullptr for an unknown name.
const HighlighterInfo* highlighterInfo(const QString& component);
/// The row whose colouring-menu item has this name; nullptr for none.
const HighlighterInfo* highlighterByMenuItem(const QString& menuItem);

/// Components in the order the main window creates them (the highlighter list walks it backwards).
const QStringList& creationOrder();
/// The fixed order in which the menu check after opening tests the filters.
const QStringList& menuCheckOrder();

} // namespace kalmo::syntax
