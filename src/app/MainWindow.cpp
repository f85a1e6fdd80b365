#include "app/MainWindow.h"

#include "app/ColourSchemeFeature.h"
#include "app/Dialogs.h"
#include "platform/Associations.h"
#include "platform/DesktopEntry.h"
#include "settings/Catalogue.h"
#include "settings/ColourScheme.h"
#include "settings/CommonHelpers.h"
#include "settings/SettingsStore.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <cmath>

namespace kalmo {

namespace {

QColor colourSetting(const QString& name)
{
    return schemeColour(name, Settings::colour(name), QApplication::palette());
}

QColor colourSetting(const char* name)
{
    return colourSetting(QString::fromLatin1(name));
}

qreal screenRatio()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->devicePixelRatio() : 1.0;
}

QFont fontFromSettings(const QString& prefix, QFontDatabase::SystemFont fallback = QFontDatabase::FixedFont)
{
    // The stored defaults name fonts that are often not installed here, where Qt's own choice
    // would be a thin serif; the system's font of the same kind stands in, at the stored size,
    // while the stored name stays as it is.
    const QString name = Settings::text(prefix + QStringLiteral(".Name"));
    QFont font = QFontDatabase().families().contains(name, Qt::CaseInsensitive) ? QFont(name)
                                                                                 : QFontDatabase::systemFont(fallback);
    font.setPointSize(qMax(1, Settings::integer(prefix + QStringLiteral(".Size"))));
    applyFontStyle(font, fontStyleFromCode(Settings::integer(prefix + QStringLiteral(".Style"))));
    return font;
}

CaretShape caretShape(int code, CaretShape fallback)
{
    return code >= 1 && code <= 4 ? static_cast<CaretShape>(code) : fallback;
}

// Tells the user once that the settings store left its file for memory.
void announceStoreFailure(QWidget* parent)
{
    if (const auto failure = SettingsStore::instance().takeFailureNotice())
        dialogs().warning(parent, storeFailureMessage(*failure));
}

// A start-up step whose settings fail is skipped; the steps after it still run.
void startupStep(QWidget* parent, const std::function<void()>& step)
{
    try {
        step();
    } catch (const SettingsError& e) {
        dialogs().warning(parent, settingsErrorNotice(e));
    }
}

// Tab and Shift+Tab move the focus in this window's tool windows and controls; only in the editor
// do they reach the menu's Tab command. Without this, Tab in a tool window typed into the document.
class TabKeysMoveFocus : public QObject {
public:
    TabKeysMoveFocus(QWidget* window, QWidget* editor) : QObject(window), m_window(window), m_editor(editor) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The override goes up from the focus widget through its parents: judged once, by the
        // widget that has the focus in its window.
        if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
            return false;
        const auto* widget = static_cast<QWidget*>(watched);
        if (widget != widget->window()->focusWidget())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (!tab || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        if (widget == m_editor || m_editor->isAncestorOf(widget) || !belongsToWindow(widget))
            return false;
        event->accept();
        return true;
    }

private:
    // In this window or in one of its tool windows, which are its children across windows.
    bool belongsToWindow(const QWidget* widget) const
    {
        for (const QWidget* w = widget; w; w = w->parentWidget())
            if (w == m_window)
                return true;
        return false;
    }

    QWidget* m_window;
    QWidget* m_editor;
};

}  // namespace

MainWindow::MainWindow(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), m_arguments(arguments), m_programCaption(kalmo::programCaption())
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(m_programCaption);

    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_helpBar = new QWidget(central);
    m_helpBar->setObjectName(QStringLiteral("Panel1"));
    m_helpBar->hide();
    layout->addWidget(m_helpBar);
    m_editor = new Editor(central);
    layout->addWidget(m_editor->widget(), 1);
    setCentralWidget(central);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar"));
    for (int i = 0; i < 7; ++i) {
        auto* panel = new QLabel(status);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setContentsMargins(4, 0, 4, 0);
        status->addPermanentWidget(panel);
        m_panels.push_back(panel);
    }
    setStatusBar(status);

    m_autosaveTimer = new QTimer(this);
    m_autosaveTimer->setObjectName(QStringLiteral("t_TimerAutozapisu"));

    m_commands = new CommandRegistry(this);
    m_commands->compactMenus = [] { return Settings::integer(QStringLiteral("Options.Menu")) == 0; };

    // Features keep references to the context in their handlers: it lives as long as the window.
    m_context = std::make_unique<AppContext>(AppContext{*this, *m_editor, *m_commands});
    for (const FeatureRegistration& f : registeredFeatures())
        f.install(*m_context);
    m_commands->buildMenuBar(menuBar());
    m_contextMenu = m_commands->buildContextMenu(this);
    m_editor->widget()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_editor->widget(), &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        m_commands->refresh(kContextMenu);
        m_contextMenu->popup(m_editor->widget()->mapToGlobal(pos));
    });
    // Menu shortcuts win over the control's own key bindings.
    for (const QKeySequence& key : m_commands->shortcuts())
        if (key.count() == 1)
            m_editor->freeKey(key[0]);
    qApp->installEventFilter(new TabKeysMoveFocus(this, m_editor->widget()));

    runStartup();
}

MainWindow::~MainWindow()
{
    // The features' objects and their event filters refer to this window and to the context:
    // they go while both still exist, not after, in QWidget's destructor. The widgets and the
    // window's own layout stay for that destructor. One object may take others with it.
    std::vector<QPointer<QObject>> features;
    for (QObject* child : children())
        if (!child->isWidgetType() && !qobject_cast<QLayout*>(child))
            features.emplace_back(child);
    for (const QPointer<QObject>& feature : features)
        delete feature.data();
}

void MainWindow::runHooks(int step)
{
    auto it = m_startupHooks.find(step);
    if (it == m_startupHooks.end())
        return;
    for (const auto& hook : it->second)
        startupStep(this, hook);
}

void MainWindow::runStartup()
{
    // A store that fails mid-session says so once the window is up.
    SettingsStore::setFailureListener([window = QPointer<MainWindow>(this)] {
        if (window && window->m_shown)
            QTimer::singleShot(0, window, [window] { announceStoreFailure(window); });
    });
    // 1. version; 2. new document; 3. registration.
    m_version = programVersion();
    newDocumentReset();
    startupStep(this, [this] { registerProgram(); });
    runHooks(1);
    runHooks(2);
    runHooks(3);
    // 4.-8. recent and quick-launch menus, highlighter list and settings: the features' hooks.
    for (int step = 4; step <= 8; ++step)
        runHooks(step);
    startupStep(this, [this] { applyAppearance(); });
    runHooks(StepAppearance);
    startupStep(this, [this] { applyViewState(); });
    runHooks(StepViewState);
    startupStep(this, [this] { applyTypingMode(); });
    runHooks(11);
    startupStep(this, [this] {
        m_tabWidth = Settings::integer(QStringLiteral("Editor.TabLength"));
        m_helpText = Settings::text(QStringLiteral("Editor.HelpText"));
        m_lineLength = Settings::integer(QStringLiteral("Editor.LineLength"));
    });
    runHooks(12);
    startupStep(this, [this] { applyFonts(); });
    runHooks(StepFonts);
    startupStep(this, [this] { applyAutosave(); });
    runHooks(14);
    startupStep(this, [this] {
        m_editor->setColumnSelection(Settings::boolean(QStringLiteral("Editor.SelectionMode")));
        m_dropFiles = Settings::boolean(QStringLiteral("Editor.DropFiles"));
    });
    runHooks(15);
    startupStep(this, [this] {
        m_bracketText = colourSetting("Editor.Transient.Text");
        m_bracketBackground = colourSetting("Editor.Transient.Background");
    });
    runHooks(16);
    runHooks(StepUrlHighlighting);
    startupStep(this, [this] {
        m_editor->setScrollBarsVisible(Settings::boolean(QStringLiteral("Editor.ScrollBars.Visible")));
    });
    runHooks(18);
    startupStep(this, [this] {
        // Not isVisible(): the window itself is not shown yet at start-up.
        if (!m_helpBar->isHidden() && Settings::integer(QStringLiteral("Editor.HelpBar.Width")) == 1)
            m_helpBar->setFixedWidth(storedPixels(QStringLiteral("Editor.HelpBar.Width.Pix")));
    });
    runHooks(19);
    runHooks(StepMenuChecks);
    runHooks(21);
    m_internetConnected = networkConnected();
    runHooks(22);
    QCoreApplication::processEvents();
    // 24. the user's context-menu and colouring-menu choices: a hook of the menu customisation.
    runHooks(23);
    runHooks(StepFinished);
}

void MainWindow::applyOptions()
{
    const QColor paper = m_editor->paper();
    const QColor text = m_editor->textColour();
    applyStoredColourScheme();
    applyAppearance();
    applyTypingMode();
    m_tabWidth = Settings::integer(QStringLiteral("Editor.TabLength"));
    m_helpText = Settings::text(QStringLiteral("Editor.HelpText"));
    m_lineLength = Settings::integer(QStringLiteral("Editor.LineLength"));
    const int mode = m_fontMode;
    applyFonts();
    applyFontMode(mode);
    applyAutosave();
    m_dropFiles = Settings::boolean(QStringLiteral("Editor.DropFiles"));
    m_bracketText = colourSetting("Editor.Transient.Text");
    m_bracketBackground = colourSetting("Editor.Transient.Background");
    announceColours(paper, text);
}

void MainWindow::announceColours(const QColor& paperBefore, const QColor& textBefore)
{
    // Copies of the colours (the lexer's styles) are made again only when there is something new.
    if (m_editor->paper() != paperBefore || m_editor->textColour() != textBefore)
        Q_EMIT coloursChanged();
}

void MainWindow::refreshColours()
{
    const QColor paper = m_editor->paper();
    const QColor text = m_editor->textColour();
    applyAppearance();
    for (int i = 1; i <= 3; ++i)
        m_fonts[i - 1].colour = colourSetting(QStringLiteral("Editor.Font%1.Color").arg(i));
    if (m_fontMode <= 3)
        m_editor->setEditorFont(m_editor->editorFont(), configuredFont(m_fontMode).colour);
    m_bracketText = colourSetting("Editor.Transient.Text");
    m_bracketBackground = colourSetting("Editor.Transient.Background");
    announceColours(paper, text);
}

void MainWindow::newDocumentReset()
{
    m_editor->setReadOnly(false);
    m_editor->loadText(QString());
    m_editor->setModified(false);
    setCaption(m_programCaption);
    m_fileName.clear();
    m_autosaveCounter = 0;
    for (const auto& hook : m_resetHooks)
        hook();
}

void MainWindow::setCaption(const QString& caption)
{
    setWindowTitle(caption.isEmpty() ? m_programCaption : caption);
}

void MainWindow::registerProgram()
{
    SettingsStore& store = SettingsStore::instance();
    if (store.isText(kMainKey, QStringLiteral("Path")) &&
        QFileInfo(store.readText(kMainKey, QStringLiteral("Path"))).isFile())
        return;
    const QString executable = QCoreApplication::applicationFilePath();
    store.writeText(kMainKey, QStringLiteral("Version"), m_version);
    store.writeText(kMainKey, QStringLiteral("Path"), executable);
    store.writeText(kMainKey, QStringLiteral("Name"), applicationTitle());
    // The desktop entry and the link stand for the system-wide registration; failing to write
    // them is not fatal. An installed program's own entry is used rather than a second one.
    ensureProgramDesktopEntry(executable);
    linkProgramIntoUserBin(executable);
    m_firstRun = true;
}

void MainWindow::applyAppearance()
{
    m_editor->setColours(colourSetting("Editor.Color"), colourSetting("Editor.Font.Color"),
                         colourSetting("Editor.SelectedColor.Background"),
                         colourSetting("Editor.SelectedColor.Foreground"));
    GutterOptions g;
    g.visible = Settings::boolean(QStringLiteral("Editor.Gutter.Visible"));
    g.background = colourSetting("Editor.Gutter.Color");
    g.border = colourSetting("Editor.Gutter.BorderColor");
    g.width = Settings::integer(QStringLiteral("Editor.Gutter.Width"));
    g.showLineNumbers = Settings::boolean(QStringLiteral("Editor.Gutter.ShowLineNumbers"));
    g.digitCount = Settings::integer(QStringLiteral("Editor.Gutter.DigitCount"));
    g.leadingZeros = Settings::boolean(QStringLiteral("Editor.Gutter.LeadingZeros"));
    g.zeroStart = Settings::boolean(QStringLiteral("Editor.Gutter.ZeroStart"));
    g.leftOffset = Settings::integer(QStringLiteral("Editor.Gutter.LeftOffset"));
    g.font = fontFromSettings(QStringLiteral("Editor.Gutter.Font"));
    g.fontColour = colourSetting("Editor.Gutter.Font.Color");
    m_editor->setGutter(g);
    m_editor->setActiveLineColour(Settings::boolean(QStringLiteral("Editor.EnabledActiveLineColor"))
                                      ? colourSetting("Editor.ActiveLineColor")
                                      : QColor());
    m_editor->setMaxUndo(Settings::integer(QStringLiteral("Editor.MaxUndo")));
    m_editor->setMaxScrollWidth(Settings::integer(QStringLiteral("Editor.MaxScrollWidth")));
    m_editor->setRightEdge(Settings::integer(QStringLiteral("Editor.RightEdge")), colourSetting("Editor.RightEdgeColor"));
    m_editor->setExtraLineSpacing(Settings::integer(QStringLiteral("Editor.ExtraLineSpacing")));
    m_editor->setWordWrap(Settings::boolean(QStringLiteral("Editor.WordWrap")));
}

void MainWindow::applyViewState()
{
    statusBar()->setVisible(Settings::boolean(QStringLiteral("Editor.StatusBar")));
    m_editor->setGutterVisible(Settings::boolean(QStringLiteral("Editor.Gutter.Visible")));
    m_editor->setShowSpecialChars(Settings::boolean(QStringLiteral("Editor.ShowSpecialChars")));
    // The help bar shows only once it has tabs to show; until then "Editor.HelpBar" is kept as stored.
    m_helpBar->setVisible(Settings::boolean(QStringLiteral("Editor.HelpBar")) && m_helpBar->layout() != nullptr);
}

void MainWindow::applyTypingMode()
{
    m_editor->setOverwriteMode(Settings::boolean(QStringLiteral("Editor.InsertMode")));
    m_editor->setCaretShapes(caretShape(Settings::integer(QStringLiteral("Editor.InsertCaret")), CaretShape::VerticalLine),
                             caretShape(Settings::integer(QStringLiteral("Editor.OverwriteCaret")), CaretShape::Block));
}

const EditorFont& MainWindow::configuredFont(int which) const
{
    return m_fonts[qBound(1, which, 3) - 1];
}

void MainWindow::setConfiguredFont(int which, const EditorFont& font)
{
    m_fonts[qBound(1, which, 3) - 1] = font;
}

void MainWindow::applyFonts()
{
    for (int i = 1; i <= 3; ++i) {
        const QString prefix = QStringLiteral("Editor.Font%1").arg(i);
        // The proportional font falls back to the system's proportional font.
        const auto fallback = i == 2 ? QFontDatabase::GeneralFont : QFontDatabase::FixedFont;
        m_fonts[i - 1] = {fontFromSettings(prefix, fallback), colourSetting(prefix + QStringLiteral(".Color"))};
    }
    applyFontMode(Settings::integer(QStringLiteral("Editor.Font")));
}

void MainWindow::applyFontMode(int mode)
{
    m_fontMode = mode >= 1 && mode <= 4 ? mode : 1;
    if (m_fontMode <= 3) {
        const EditorFont& f = configuredFont(m_fontMode);
        m_editor->setEditorFont(f.font, f.colour);
    }
}

void MainWindow::applyAutosave()
{
    const bool on = Settings::boolean(QStringLiteral("Options.AutoSave"));
    m_autosaveTimer->setInterval(qMax(1, Settings::integer(QStringLiteral("Options.AutoSaveTime"))) * 60000);
    if (on)
        m_autosaveTimer->start();
    else
        m_autosaveTimer->stop();
    statusPanel(6)->setText(on ? QStringLiteral("Autozapis aktywny") : QStringLiteral("Autozapis nieaktywny"));
}

QLabel* MainWindow::statusPanel(int index) const
{
    return m_panels.at(static_cast<size_t>(index));
}

void MainWindow::setVisible(bool visible)
{
    if (visible && !m_placed) {
        m_placed = true;
        placeFromSettings();
    }
    QMainWindow::setVisible(visible);
}

void MainWindow::placeFromSettings()
{
    // Placed before the native window exists: a frame position given to a window that is already
    // created but not yet framed by the window manager is taken as the client's position, and the
    // window would creep by its title bar on every start.
    if (!Settings::boolean(QStringLiteral("Editor.SavePositionAndSize")))
        return;
    const QRect stored(storedPixels(QStringLiteral("Editor.X")), storedPixels(QStringLiteral("Editor.Y")),
                       storedPixels(QStringLiteral("Editor.DX")), storedPixels(QStringLiteral("Editor.DY")));
    QList<QRect> areas;
    for (const QScreen* s : QGuiApplication::screens())
        areas << s->availableGeometry();
    const QRect placed = keptOnScreens(stored, areas);
    resize(placed.size());
    move(placed.topLeft());
    // The stored rectangle stays the normal one the window returns to when restored.
    if (Settings::boolean(QStringLiteral("Editor.Maximized")))
        setWindowState(windowState() | Qt::WindowMaximized);
}

int storedToLogical(int pixels, qreal ratio)
{
    return static_cast<int>(std::lround(pixels / (ratio > 0 ? ratio : 1.0)));
}

int storedToLogical(int pixels)
{
    return storedToLogical(pixels, screenRatio());
}

int storedPixels(const QString& setting)
{
    const int value = Settings::integer(setting);
    // The catalogue's sizes are designed in logical pixels: Qt's scaling enlarges them.
    if (!SettingsStore::instance().valueExists(kMainKey, setting))
        return value;
    return storedToLogical(value, screenRatio());
}

int logicalToStored(int pixels)
{
    return static_cast<int>(std::lround(pixels * screenRatio()));
}

QRect storedToLogical(const QRect& stored, qreal ratio)
{
    return QRect(storedToLogical(stored.x(), ratio), storedToLogical(stored.y(), ratio),
                 storedToLogical(stored.width(), ratio), storedToLogical(stored.height(), ratio));
}

QRect logicalToStored(const QRect& logical, qreal ratio)
{
    const auto device = [ratio](int v) { return static_cast<int>(std::lround(v * (ratio > 0 ? ratio : 1.0))); };
    return QRect(device(logical.x()), device(logical.y()), device(logical.width()), device(logical.height()));
}

QRect keptOnScreens(const QRect& window, const QList<QRect>& availableAreas)
{
    // The strip a user grabs to move the window: its title bar, on the frame's top edge.
    constexpr int kTitleHeight = 30;
    constexpr int kGrabWidth = 100;
    const int grabWidth = qMin(window.width(), kGrabWidth);
    for (const QRect& area : availableAreas) {
        const int overlap = qMin(window.right(), area.right()) - qMax(window.left(), area.left()) + 1;
        if (window.top() >= area.top() && window.top() + kTitleHeight <= area.bottom() + 1 && overlap >= grabWidth)
            return window;
    }
    if (availableAreas.isEmpty())
        return window;
    const QPoint centre = window.center();
    const QRect* nearest = &availableAreas.first();
    qint64 best = -1;
    for (const QRect& area : availableAreas) {
        const qint64 dx = centre.x() - qBound(area.left(), centre.x(), area.right());
        const qint64 dy = centre.y() - qBound(area.top(), centre.y(), area.bottom());
        const qint64 distance = dx * dx + dy * dy;
        if (best < 0 || distance < best) {
            best = distance;
            nearest = &area;
        }
    }
    const QRect& area = *nearest;
    const QSize size(qMin(window.width(), area.width()), qMin(window.height(), area.height()));
    const QPoint topLeft(qBound(area.left(), window.left(), area.right() + 1 - size.width()),
                         qBound(area.top(), window.top(), area.bottom() + 1 - size.height()));
    return QRect(topLeft, size);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        firstShow();
    }
}

void MainWindow::firstShow()
{
    for (const auto& hook : m_firstShowHooks)
        hook();
    setCaption(m_programCaption);
    storeRestoreRect();
    m_wasMaximised = isMaximized();
    Q_EMIT firstShown();
    if (m_arguments.size() > 1 && QFileInfo(m_arguments.at(1)).isFile() && m_documents.open)
        m_documents.open(QFileInfo(m_arguments.at(1)).absoluteFilePath(), false);
    QTimer::singleShot(0, this, [this] { announceStoreFailure(this); });
    // The question comes once the window has painted.
    if (m_firstRun)
        QTimer::singleShot(0, this, &MainWindow::askFirstRunQuestion);
}

void MainWindow::askFirstRunQuestion()
{
    if (!m_firstRun)
        return;
    m_firstRun = false;
    // Asked without holding the window: what is typed while the question is up goes into the
    // text (and into its crash-recovery record), not into the question or the options.
    dialogs().ask(this,
        {QStringLiteral("UWAGA !!!"),
         QStringLiteral("Program jest uruchamiany po raz pierwszy na tym komputerze, czy chcesz uruchomić "
                        "ustawienia programu i dopasować go do własnych potrzeb teraz ???"),
         MessageIcon::Question, Answer::Yes | Answer::No},
        [this](Answer a) {
            if (a == Answer::Yes && openOptions)
                openOptions();
        });
}

void MainWindow::storeRestoreRect()
{
    m_restoreRect = QRect(pos(), size());
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (m_helpBar->isVisible() && Settings::integer(QStringLiteral("Editor.HelpBar.Width")) == 0) {
        const double w = Settings::integer(QStringLiteral("Editor.HelpBar.Width.Proc")) * width() / 100.0;
        m_helpBar->setFixedWidth(static_cast<int>(std::nearbyint(w)));
    }
    if (const QScreen* s = screen()) {
        const QRect work = s->availableGeometry();
        if (width() >= work.width() || height() >= work.height())
            m_wasMaximised = false;
    }
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && m_shown)
        m_wasMaximised = isMaximized();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_editor->isModified()) {
        const Answer a = dialogs().message(
            this, {QStringLiteral("UWAGA !!!"),
                   QStringLiteral("Plik został zmodyfikowany, czy przed zamknięciem doumentu zapisać dokonane w nim "
                                  "zmiany ???"),
                   MessageIcon::Warning, Answer::Yes | Answer::No | Answer::Cancel});
        if (a == Answer::Cancel || a == Answer::None) {
            event->ignore();
            return;
        }
        if (a == Answer::Yes && m_documents.save && m_documents.save() != SaveOutcome::Saved) {
            event->ignore();
            return;
        }
    }
    writeWindowPosition();
    Q_EMIT closeAccepted();
    event->accept();
}

void MainWindow::writeWindowPosition()
{
    if (m_positionWritten || m_fullScreen)
        return;
    m_positionWritten = true;
    // A maximised window leaves its normal rectangle as stored and only notes that it was maximised.
    Settings::setBoolean(QStringLiteral("Editor.Maximized"), isMaximized());
    if (isMaximized())
        return;
    storeRestoreRect();
    const QRect stored = logicalToStored(m_restoreRect, screenRatio());
    Settings::setInteger(QStringLiteral("Editor.X"), stored.x());
    Settings::setInteger(QStringLiteral("Editor.Y"), stored.y());
    Settings::setInteger(QStringLiteral("Editor.DX"), stored.width());
    Settings::setInteger(QStringLiteral("Editor.DY"), stored.height());
}

void MainWindow::maximiseWindow()
{
    showMaximized();
    m_wasMaximised = true;
}

void MainWindow::normalWindow()
{
    if (!m_fullScreen)
        storeRestoreRect();
    setWindowFlag(Qt::FramelessWindowHint, false);
    showNormal();
    m_wasMaximised = false;
    setGeometry(QRect(m_restoreRect.topLeft(), m_restoreRect.size()));
    move(m_restoreRect.topLeft());
    m_fullScreen = false;
}

void MainWindow::toggleFullScreen()
{
    if (!m_fullScreen) {
        if (!isMaximized())
            storeRestoreRect();
        setWindowFlag(Qt::FramelessWindowHint, true);
        showMaximized();
        m_fullScreen = true;
    } else {
        setWindowFlag(Qt::FramelessWindowHint, false);
        showNormal();
        resize(m_restoreRect.size());
        move(m_restoreRect.topLeft());
        m_fullScreen = false;
    }
}

}  // namespace kalmo
