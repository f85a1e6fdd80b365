#pragma once
// The main window (TForm1): hosts the editor, the menus built from the command registry, the
// status bar and the autosave timer, and carries the document state the features share. It runs
// the start-up sequence, the first showing, the first-run question and the close question;
// features fill in the shared document operations and hook into the start-up steps.

#include "app/CommandRegistry.h"
#include "app/Editor.h"
#include "app/Feature.h"

#include <QFont>
#include <QMainWindow>
#include <QRect>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QLabel;
class QTimer;

namespace kalmo {

enum class SaveOutcome { Saved, NotWritten, Failed };

/// The shared document operations; the documents feature provides them.
struct DocumentOperations {
    std::function<void(const QString& path, bool readOnly)> open;  // the open-file routine
    std::function<SaveOutcome()> save;                             // the save command
};

/// What colouring by file type offers the rest of the window; the syntax feature provides it.
struct SyntaxHooks {
    std::function<void(const QString& fileName)> pickForFile;     // open-file routine steps 4 and 7
    std::function<void()> applyAfterOpen;                         // open-file routine step 11
    std::function<void(const QString& extension)> pickForNewType; // new by type (".BAT", ...)
    std::function<void()> clear;                                  // no colouring ("Plik TXT", reset)
    std::function<QStringList()> dialogFilters;                   // each highlighter's file filter
    /// Whether the document was loaded through the form-file highlighter (binary form files).
    std::function<bool()> isFormFile;
};

/// Where a window whose frame would stand at `window`'s top-left with `window`'s client size
/// opens: as given while its title bar lies on one of the screens' available areas, otherwise
/// moved (and shrunk where it is larger) into the nearest area.
QRect keptOnScreens(const QRect& window, const QList<QRect>& availableAreas);
/// Stored window sizes and positions are device pixels, as they always were: converted with the
/// screen's scale, a window keeps its size on screen whatever scale it was stored at.
QRect storedToLogical(const QRect& stored, qreal ratio);
QRect logicalToStored(const QRect& logical, qreal ratio);
int storedToLogical(int pixels, qreal ratio);
/// The same with the primary screen's scale.
int storedToLogical(int pixels);
/// A stored size setting in logical pixels; left at the catalogue's default, it is one already.
int storedPixels(const QString& setting);
int logicalToStored(int pixels);

struct EditorFont {
    QFont font;
    QColor colour;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    /// Numbers of the start-up steps features hook into (hooks run after the step).
    enum StartupStep {
        StepRecentMenus = 4,
        StepQuickLaunchMenu = 5,
        StepHighlighterList = 6,
        StepHighlighterSettings = 7,
        StepAppearance = 9,
        StepViewState = 10,
        StepFonts = 13,
        StepUrlHighlighting = 17,
        StepMenuChecks = 20,
        StepFinished = 24,
    };

    explicit MainWindow(const QStringList& arguments, QWidget* parent = nullptr);
    ~MainWindow() override;

    /// The first showing places the window before it is created (see placeFromSettings).
    void setVisible(bool visible) override;

    Editor& editor() { return *m_editor; }
    CommandRegistry& commands() { return *m_commands; }
    QMenu* contextMenu() const { return m_contextMenu; }

    // Document state.
    QString fileName() const { return m_fileName; }
    void setFileName(const QString& path) { m_fileName = path; }
    QString programCaption() const { return m_programCaption; }
    QString version() const { return m_version; }
    bool internetConnected() const { return m_internetConnected; }
    /// The flag is read once at start-up; tests of the network commands set it themselves.
    void setInternetConnected(bool connected) { m_internetConnected = connected; }
    int autosaveCounter() const { return m_autosaveCounter; }
    void setAutosaveCounter(int value) { m_autosaveCounter = value; }
    int tabWidth() const { return m_tabWidth; }
    void setTabWidth(int width) { m_tabWidth = width; }
    int lineLength() const { return m_lineLength; }
    void setLineLength(int length) { m_lineLength = length; }
    QString helpText() const { return m_helpText; }
    void setHelpText(const QString& text) { m_helpText = text; }
    QColor bracketTextColour() const { return m_bracketText; }
    QColor bracketBackgroundColour() const { return m_bracketBackground; }
    bool dropFilesEnabled() const { return m_dropFiles; }
    void setDropFilesEnabled(bool enabled) { m_dropFiles = enabled; }

    // Fonts: 1 fixed-width, 2 proportional, 3 the user's; mode 4 follows the file type.
    const EditorFont& configuredFont(int which) const;
    void setConfiguredFont(int which, const EditorFont& font);
    int fontMode() const { return m_fontMode; }
    /// Sets the font mode (other values act as 1) and, for modes 1-3, the editor's font.
    void applyFontMode(int mode);

    QLabel* statusPanel(int index) const;
    QTimer* autosaveTimer() const { return m_autosaveTimer; }
    QWidget* helpBar() const { return m_helpBar; }

    // Shared operations.
    DocumentOperations& documents() { return m_documents; }
    SyntaxHooks& syntax() { return m_syntax; }
    /// Clears to an empty, unmodified, writable, untitled document and runs the reset hooks.
    void newDocumentReset();
    void addResetHook(std::function<void()> hook) { m_resetHooks.push_back(std::move(hook)); }
    void addStartupHook(int step, std::function<void()> hook) { m_startupHooks[step].push_back(std::move(hook)); }
    /// Runs at the first showing, before the command-line file opens.
    void addFirstShowHook(std::function<void()> hook) { m_firstShowHooks.push_back(std::move(hook)); }
    /// Opens the program settings (first-run question "Tak"); set by the options feature.
    std::function<void()> openOptions;
    /// Takes the values the options dialog applies from the store: colours, margin, limits, carets
    /// and typing mode, tab and line lengths, the three fonts (the font mode stays), autosave,
    /// dropped files and bracket colours.
    void applyOptions();
    /// Takes the colours again from the settings and the palette (after a palette change).
    void refreshColours();

    /// Sets the window caption; restores the program caption when given an empty text.
    void setCaption(const QString& caption);

    // Window modes.
    bool wasMaximised() const { return m_wasMaximised; }
    QRect restoreRect() const { return m_restoreRect; }
    bool isFullScreenMode() const { return m_fullScreen; }
    void maximiseWindow();
    void normalWindow();
    void toggleFullScreen();

    /// Whether the first-run question is still to be asked.
    bool firstRunPending() const { return m_firstRun; }
    QStringList arguments() const { return m_arguments; }

Q_SIGNALS:
    /// The editor's colours were taken again: whatever copies them (the lexer) follows.
    void coloursChanged();
    void firstShown();
    /// The window closes by the user's decision (nothing unsaved, saved, or "Nie" to saving).
    void closeAccepted();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void runStartup();
    void runHooks(int step);
    void registerProgram();
    void applyAppearance();
    void applyViewState();
    void applyTypingMode();
    void applyFonts();
    void applyAutosave();
    void announceColours(const QColor& paperBefore, const QColor& textBefore);
    void firstShow();
    void placeFromSettings();
    void askFirstRunQuestion();
    void storeRestoreRect();
    void writeWindowPosition();

    std::unique_ptr<AppContext> m_context;
    Editor* m_editor = nullptr;
    CommandRegistry* m_commands = nullptr;
    QMenu* m_contextMenu = nullptr;
    QWidget* m_helpBar = nullptr;
    QTimer* m_autosaveTimer = nullptr;
    std::vector<QLabel*> m_panels;

    QStringList m_arguments;
    QString m_fileName;
    QString m_programCaption;
    QString m_version;
    QString m_helpText;
    bool m_firstRun = false;
    bool m_shown = false;
    bool m_internetConnected = false;
    bool m_dropFiles = true;
    bool m_wasMaximised = false;
    bool m_fullScreen = false;
    bool m_positionWritten = false;
    bool m_placed = false;
    QRect m_restoreRect;
    int m_autosaveCounter = 0;
    int m_tabWidth = 3;
    int m_lineLength = 100;
    int m_fontMode = 1;
    EditorFont m_fonts[3];
    QColor m_bracketText;
    QColor m_bracketBackground;

    DocumentOperations m_documents;
    SyntaxHooks m_syntax;
    std::vector<std::function<void()>> m_resetHooks;
    std::vector<std::function<void()>> m_firstShowHooks;
    std::map<int, std::vector<std::function<void()>>> m_startupHooks;
};

}  // namespace kalmo
