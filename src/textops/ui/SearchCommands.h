#pragma once
// Find, find next, find previous and replace on the editor. The controller lives as a child of the
// main window and keeps what the dialogs collected for the rest of the run.

#include "textops/SearchSettings.h"

#include <QObject>
#include <QPointer>

namespace kalmo {

class MainWindow;
class ConfirmReplaceDialog;
class SearchPattern;
struct SearchMatch;

class SearchController : public QObject {
    Q_OBJECT
public:
    explicit SearchController(MainWindow& window);

    /// Shows the find (replace false) or replace dialog, stores its answers and runs the first pass.
    void openSearchDialog(bool replace);
    /// One pass with the stored settings; reports a pass without matches itself.
    void executeSearch(bool replace, bool backwards);

    SearchSettings& settings() { return m_settings; }
    bool searchFromCaret() const { return m_fromCaret; }
    /// The confirmation box while a replace pass asks (nullptr otherwise).
    ConfirmReplaceDialog* confirmBox() const { return m_confirm; }

private:
    int replacePass(const QString& text, const SearchPattern& pattern, int scopeStart, int scopeEnd, int start,
                    bool backwards);
    int askReplace(const SearchMatch& match);

    MainWindow& m_window;
    SearchSettings m_settings;
    bool m_fromCaret = false;
    QPointer<ConfirmReplaceDialog> m_confirm;
};

SearchController* searchController(MainWindow& window);

}  // namespace kalmo
