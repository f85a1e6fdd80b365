#pragma once
// The status bar's seven panels, their clicks, and the matching-bracket highlight. The controller
// lives as a child of the main window; other features call refreshStatusBar() after opening a
// document or changing its read-only flag.

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace kalmo {

class MainWindow;
class KeyboardLocks;

class StatusBarController : public QObject {
    Q_OBJECT
public:
    enum Change { CaretMoved = 1, ModifiedChanged = 2, ModeChanged = 4, All = 7 };

    explicit StatusBarController(MainWindow& window);
    ~StatusBarController() override;

    /// Refreshes the panels the changes touch; panels 2, 4 and 5 and every width always.
    void refresh(int changes = All);
    /// What a click at x (status-bar co-ordinates) does: the panel's action, or nothing on a gap
    /// or within one pixel of a panel's edge.
    void clickAt(int x);
    /// The panel under x, or -1.
    int panelAt(int x) const;

    /// Where the encoding name for the status bar comes from; set by the documents feature.
    std::function<QString()> encodingName;
    /// The line-break style shown beside it ("CR LF", "LF", "CR", "mieszane").
    std::function<QString()> lineBreakName;
    /// What a click on the encoding or line-break panel does (at a global position).
    std::function<void(const QPoint& at)> formatClicked;

    /// The pair of brackets highlighted now (character offsets), if any.
    std::optional<std::pair<int, int>> highlightedBrackets() const { return m_brackets; }
    void updateBracketHighlight();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setPanel(int index, const QString& text);
    void toggleAutosave();
    void toggleLock(int panel);

    MainWindow& m_window;
    std::unique_ptr<KeyboardLocks> m_locks;
    std::optional<std::pair<int, int>> m_brackets;
    int m_characters = -1;
};

/// The window's controller (nullptr before the feature installed it).
StatusBarController* statusBar(MainWindow& window);
/// Full refresh: after an open, a read-only change, the first showing.
void refreshStatusBar(MainWindow& window);

}  // namespace kalmo
