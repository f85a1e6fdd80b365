#pragma once
// Colouring and fonts by file type in the main window: owns the window's highlighters and the
// lexer attached to the editor, answers the open-file routine and the new-by-type commands
// (MainWindow::syntax()), and runs the "K&olorowanie" menu and the font items of "&Format".
// Created by the syntax feature as a child of the main window.

#include "syntax/HighlighterSet.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

namespace kalmo
{
class MainWindow;
class Editor;
class CommandRegistry;
} // namespace kalmo

namespace kalmo::syntax
{

class SyntaxLexer;

inline const QString kNoColouringItem = QStringLiteral("Brakkolorowania1");

class SyntaxController : public QObject
{
    Q_OBJECT
public:
    explicit SyntaxController(MainWindow& window);
    ~SyntaxController() override;

    /// The controller of a main window; nullptr when it has none.
    static SyntaxController* of(const QObject* window);
    /// Components whose definitions keep no engine state from one line to the next, so their
    /// lexer needs no pass over the whole text.
    static bool isLineLocal(const QString& component);

    void registerCommands(CommandRegistry& commands);

    HighlighterSet& highlighters() { return m_set; }
    /// The component attached to the editor ("" for none; the web-link highlighter counts).
    QString attached() const { return m_attached; }
    /// The checked colouring-menu item (a type item's name or "Brakkolorowania1").
    QString checkedItem() const { return m_checked; }
    SyntaxLexer* lexer() const { return m_lexer; }
    bool pythonIndenting() const { return m_python; }

    // The open-file routine and the new-by-type commands.
    void pickForFile(const QString& fileName);
    void applyAfterOpen();
    void pickForNewType(const QString& extension);
    void clearToPlainText();
    void removeHighlighter();

    // Commands.
    void typeItemClicked(const QString& menuItem);
    void noColouringClicked();
    void fontItemClicked(int mode);
    void typeFontClicked();

    /// Opens a web link; the system browser unless replaced.
    std::function<void(const QUrl&)> openLink;

private:
    void attach(const QString& component);
    void attachLinksIfEnabled();
    void applyTypeFont(const QString& component);
    void applyConfiguredFont(int mode);
    QColor fontColour() const;
    void onHotspotClick(int position, int modifiers);
    void onCharAdded(int character);

    MainWindow& m_window;
    Editor& m_editor;
    HighlighterSet m_set;
    QString m_attached;
    QString m_checked = kNoColouringItem;
    SyntaxLexer* m_lexer = nullptr;
    bool m_python = false;
    bool m_typeFontEnabled = true;
};

} // namespace kalmo::syntax
