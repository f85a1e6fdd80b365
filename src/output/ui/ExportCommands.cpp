/*
 * Registers the coloured-export commands: two submenus and eight commands, each also placed on the
 * context menu. All eight share one Exporters object, which stays alive because each run lambda
 * holds a shared_ptr to it. A command calls toClipboard, which puts the range's plain text and
 * coloured HTML on the clipboard, or toFile, which asks for a path. toFile then calls write, which
 * saves atomically and offers to open the file through exportedFileOpener. Each format keeps its
 * ExportOptions between calls, so the font and title set by one export carry into the next.
 */
#include "output/ui/ExportCommands.h"

#include "app/CommandRegistry.h"
#include "app/Dialogs.h"
#include "app/Editor.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "documents/AtomicSave.h"
#include "output/ExportColoured.h"
#include "syntax/ui/SyntaxController.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <Qsci/qsciscintilla.h>
#include <memory>

namespace kalmo::output
{

// A function-local static returned by reference, so a caller can replace the opener. By default it
// opens the file with the desktop's handler.
std::function<void(const QString&)>& exportedFileOpener()
{
    static std::function<void(const QString&)> opener
        = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    return opener;
}

namespace
{

enum class Source { WholeText, Selection };

/// The main window's three exporters: each keeps its font and title between exports, as the
/// selection exports use whatever font the last whole-text export set.
class Exporters
{
public:
    explicit Exporters(AppContext& ctx)
        : m_window(ctx.window)
        , m_editor(ctx.editor)
    {
        // m_options has three slots, indexed by the enum value of each format.
        for (ExportFormat f : { ExportFormat::Html, ExportFormat::Rtf, ExportFormat::Tex })
            m_options[static_cast<int>(f)].format = f;
    }

    void toClipboard(Source source)
    {
        // The clipboard always uses the HTML options, for both whole-text and selection exports.
        ExportOptions& o = options(ExportFormat::Html);
        const QString text = m_editor.text();
        const auto [from, to] = range(source, text);
        if (source == Source::WholeText)
            takeEditorFont(o);
        // The options are shared with file exports, and write sets asDocument to true, so every
        // call sets it again.
        o.asDocument = false;
        auto* data = new QMimeData;
        // The plain-text copy covers the same range as the HTML.
        data->setText(text.mid(from, to - from));
        data->setHtml(QString::fromUtf8(exportColoured(text, highlighter(), o, from, to)));
        QGuiApplication::clipboard()->setMimeData(data);
    }

    void toFile(ExportFormat format, Source source)
    {
        ExportOptions& o = options(format);
        const ExportFormatInfo& info = exportFormatInfo(format);
        // The title is reset on each call, and write replaces it with exportTitle when the window
        // has a file name.
        o.title = QStringLiteral("Plik wygenerowany w ") + m_window.programCaption();
        if (source == Source::WholeText)
            takeEditorFont(o);
        FileDialogRequest r;
        r.mode = FileDialogMode::Save;
        r.filter = qtFilter(info.filter);
        r.defaultSuffix = info.extension;
        const FileDialogResult chosen = dialogs().file(&m_window, r);
        // When the dialog is cancelled nothing is written, but focus still goes back to the
        // editor.
        if (chosen.accepted && !chosen.files.isEmpty())
            write(chosen.files.first(), o, source);
        m_editor.widget()->setFocus();
    }

private:
    void write(QString path, ExportOptions& o, Source source)
    {
        const ExportFormatInfo& info = exportFormatInfo(o.format);
        // A name without a suffix gets the format's extension, so "notes" becomes "notes."
        // followed by info.extension.
        if (QFileInfo(path).suffix().isEmpty())
            path += QLatin1Char('.') + info.extension;
        o.asDocument = true;
        if (!m_window.fileName().isEmpty())
            o.title = exportTitle(m_window.fileName(), m_window.programCaption(), o.format);
        const QString text = m_editor.text();
        const auto [from, to] = range(source, text);
        // On failure only the error is shown, and the question about opening the file is skipped.
        const SaveResult saved = saveFileAtomically(path, exportColoured(text, highlighter(), o, from, to));
        if (!saved.ok) {
            dialogs().error(&m_window, QStringLiteral("Zapis, w podanej lokalizacji nie jest możliwy !!!"));
            return;
        }
        if (dialogs().message(&m_window,
                { QStringLiteral("Informacja !!!"),
                    QStringLiteral("Plik został poprawnie zapisany, czy chcesz uruchomić go teraz ???"),
                    MessageIcon::Information, Answer::Yes | Answer::No })
            == Answer::Yes)
            exportedFileOpener()(path);
    }

    ExportOptions& options(ExportFormat f) { return m_options[static_cast<int>(f)]; }

    // For a selection the editor's start and end positions are used; for the whole text the range
    // is 0 to the text's length.
    std::pair<int, int> range(Source source, const QString& text) const
    {
        if (source == Source::Selection)
            return { m_editor.selectionStart(), m_editor.selectionEnd() };
        return { 0, static_cast<int>(text.size()) };
    }

    void takeEditorFont(ExportOptions& o) const
    {
        const QFont font = m_editor.editorFont();
        o.fontFamily = font.family();
        // A font sized in pixels reports a point size of -1, so the size falls back to 10.
        o.fontSize = font.pointSize() > 0 ? font.pointSize() : 10;
        o.fontColour = Qt::black;
    }

    const syntax::ComponentStyles* highlighter() const
    {
        // Returns nullptr when there is no controller, no syntax attached, or no lexer on the
        // editor, and exportColoured then receives no styles.
        syntax::SyntaxController* c = syntax::SyntaxController::of(&m_window);
        if (!c || c->attached().isEmpty() || !m_editor.widget()->lexer())
            return nullptr;
        return &c->highlighters().styles(c->attached());
    }

    /// "Caption (*.a;*.b)|*.a;*.b" in Qt's form "Caption (*.a *.b)".
    static QString qtFilter(const QString& stored)
    {
        const QString caption = stored.section(QLatin1Char('|'), 0, 0);
        const QString masks = stored.section(QLatin1Char('|'), 1, 1);
        const int open = static_cast<int>(caption.indexOf(QLatin1Char('(')));
        return (open < 0 ? caption : caption.left(open)).trimmed() + QStringLiteral(" (")
            + QString(masks).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    }

    MainWindow& m_window;
    Editor& m_editor;
    ExportOptions m_options[3];
};

} // namespace

KALMO_FEATURE(ExportColoured, 640)
{
    // Each command's run lambda copies this pointer, which keeps the exporters alive as long as
    // any command exists.
    auto exporters = std::make_shared<Exporters>(ctx);
    CommandRegistry& commands = ctx.commands;
    const QString fileMenu = QStringLiteral("&Plik/Eksportuj wraz z kolorowaniem do ...");
    const QString editMenu = QStringLiteral("&Edycja/Eksportuj zaznaczenie wraz z kolorowaniem");
    commands.addSubmenu(QStringLiteral("&Plik"), QStringLiteral("Eksportuj wraz z kolorowaniem do ..."), 330,
        QStringLiteral("Eksportujwrazzkolorowaniemdo1"), true);
    commands.addSubmenu(QStringLiteral("&Edycja"), QStringLiteral("Eksportuj zaznaczenie wraz z kolorowaniem"), 1510,
        QStringLiteral("Eksportujzaznaczeniewrazzkolorowaniem1"));

    // Compact menus hide each submenu with its first item: without a highlighter, without a selection.
    const auto compact = [&commands] { return commands.compactMenus && commands.compactMenus(); };
    Editor* editor = &ctx.editor;
    // The file submenu is visible when menus are not compact or when the editor has a lexer; the
    // edit submenu is visible when menus are not compact or when there is a selection.
    commands.setSubmenuVisibleRule(fileMenu, [compact, editor] { return !compact() || editor->widget()->lexer(); });
    commands.setSubmenuVisibleRule(editMenu, [compact, editor] { return !compact() || editor->hasSelection(); });

    struct Item {
        const char* name;
        const char* caption;
        const char* contextName;
        const char* contextCaption;
        std::optional<ExportFormat> format; // none: the clipboard
        Source source;
    };
    const Item items[] = {
        { "Showkawrazzkolorowaniem1", "Schowka", "Zawartowrazzkolorowaniemdoschowka1",
            "Zawartość wraz z kolorowaniem do Schowka", std::nullopt, Source::WholeText },
        { "PlikuHTML1", "Pliku HTML", "ZawartowrazzkolorowaniemdoplikuHTML1",
            "Zawartość wraz z kolorowaniem do Pliku HTML", ExportFormat::Html, Source::WholeText },
        { "PlikuRTF1", "Pliku RTF", "ZawartowrazzkolorowaniemdoplikuRTF1", "Zawartość wraz z kolorowaniem do Pliku RTF",
            ExportFormat::Rtf, Source::WholeText },
        { "PlikuTEX1", "Pliku TEX", "ZawartowrazzkolorowaniemdoplikuTEX1", "Zawartość wraz z kolorowaniem do Pliku TEX",
            ExportFormat::Tex, Source::WholeText },
        { "Doschowka1", "Do schowka", "Zaznaczeniewrazzkolorowaniemdoschowka1",
            "Zaznaczenie wraz z kolorowaniem do Schowka", std::nullopt, Source::Selection },
        { "DoplikuHTML1", "Do pliku HTML", "ZaznaczeniewrazzkolorowaniemdoplikuHTML1",
            "Zaznaczenie wraz z kolorowaniem do Pliku HTML", ExportFormat::Html, Source::Selection },
        { "DoplikuRTF1", "Do pliku RTF", "ZaznaczeniewrazzkolorowaniemdoplikuRTF1",
            "Zaznaczenie wraz z kolorowaniem do Pliku RTF", ExportFormat::Rtf, Source::Selection },
        { "PlikuTEX2", "Do pliku TEX", "ZaznaczeniewrazzkolorowaniemdoplikuTEX1",
            "Zaznaczenie wraz z kolorowaniem do Pliku TEX", ExportFormat::Tex, Source::Selection },
    };
    // Whole-text items get orders 10 to 40 in the file submenu and 8510 to 8540 in the context
    // menu. Selection items get 10 to 40 and 8610 to 8640.
    int order = 10;
    for (const Item& item : items) {
        const bool whole = item.source == Source::WholeText;
        const auto format = item.format;
        const Source source = item.source;
        commands.add({ .name = QString::fromLatin1(item.name),
            .caption = QString::fromUtf8(item.caption),
            .handler = QString::fromLatin1(item.name) + QStringLiteral("Click"),
            .placements = { { whole ? fileMenu : editMenu, order },
                { kContextMenu, (whole ? 8500 : 8600) + order, QString::fromUtf8(item.contextCaption),
                    QString::fromLatin1(item.contextName), order == 10 } },
            .run = [exporters, format, source] {
                if (format)
                    exporters->toFile(*format, source);
                else
                    exporters->toClipboard(source);
            } });
        // After the fourth whole-text item (order 40) the order resets to 10 for the selection
        // items; otherwise it grows by 10.
        order = whole && order == 40 ? 10 : order + 10;
    }
}

} // namespace kalmo::output
