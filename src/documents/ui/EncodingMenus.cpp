// The file menu's encoding and line-break choices, and the same choices from a click on the
// status bar's encoding or line-break panel.

#include "app/CommandRegistry.h"
#include "app/Editor.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "app/StatusBarFeature.h"
#include "documents/ui/DocumentController.h"

#include <QAction>
#include <QMenu>
#include <cstring>

namespace kalmo
{

namespace
{

// One row per encoding. The key is built into the command names "OtworzJako<key>" and
// "ZapiszWKodowaniu<key>", which is how the status bar's menu later finds these commands by
// prefix.
struct EncodingItem {
    const char* key; // part of the command names
    TextEncoding encoding;
};
// The row order sets the menu order. Each row gets the same position, 10, 20, 30 and so on, in
// both the reopen submenu and the save submenu.
constexpr EncodingItem kEncodings[] = {
    { "UTF8", TextEncoding::Utf8 },
    { "UTF8BOM", TextEncoding::Utf8Bom },
    { "UTF16LE", TextEncoding::Utf16LE },
    { "UTF16BE", TextEncoding::Utf16BE },
    { "Windows1250", TextEncoding::Cp1250 },
    { "ISO88592", TextEncoding::Iso8859_2 },
    { "CP852", TextEncoding::Cp852 },
    { "Windows1252", TextEncoding::Cp1252 },
    { "ISO88591", TextEncoding::Iso8859_1 },
};

// The caption labels the file menu's item, and the short name is the status bar panel's text for
// that style.
struct LineBreakItem {
    const char* key;
    const char* caption;
    const char* shortName; // in the status bar
    LineBreak style;
};
constexpr LineBreakItem kLineBreaks[] = {
    { "CRLF", "CR LF (Windows)", "CR LF", LineBreak::CrLf },
    { "LF", "LF (Linux)", "LF", LineBreak::Lf },
    { "CR", "CR (stary Mac)", "CR", LineBreak::Cr },
};

// These are slash-separated paths of the submenus added under "&Plik". The placements below refer
// to them, so they must match the submenus' captions.
const QString kFile = QStringLiteral("&Plik");
const QString kReopenMenu = QStringLiteral("&Plik/Otwórz ponownie jako");
const QString kSaveMenu = QStringLiteral("&Plik/Zapisz w kodowaniu");
const QString kBreaksMenu = QStringLiteral("&Plik/Znaki końca linii");

// Whether the editor's text holds a break of another style than its own: a CR not before an LF
// or an LF not after a CR (the editor keeps its own breaks as CR LF).
bool hasMixedBreaks(const QByteArray& utf8)
{
    // Two memchr passes over the bytes. For "a\r\nb\nc" the CR at 1 is followed by LF, the LF at 2
    // follows a CR, and the LF at 4 follows 'b', so the result is true. Empty text finds nothing
    // and gives false.
    const char* p = utf8.constData();
    const qsizetype n = utf8.size();
    // The condition both assigns and tests q, so the loop ends when memchr finds no more CRs. A CR
    // that is the last byte counts as mixed.
    for (const char* q = p; (q = static_cast<const char*>(std::memchr(q, '\r', static_cast<size_t>(p + n - q)))); ++q)
        if (q + 1 == p + n || q[1] != '\n')
            return true;
    for (const char* q = p; (q = static_cast<const char*>(std::memchr(q, '\n', static_cast<size_t>(p + n - q)))); ++q)
        if (q == p || q[-1] != '\r')
            return true;
    return false;
}

// What the window knows about the document's breaks beyond its format.
struct BreakState {
    // Recomputed after every open and save, and cleared once setLineBreaks unifies the text.
    bool mixed = false;
};

void setLineBreaks(DocumentController& docs, Editor& editor, BreakState& state, LineBreak style)
{
    // This works on a copy of the format, and setFormat publishes it at the end.
    TextFormat format = docs.format();
    if (state.mixed) {
        // Every break becomes one of the editor's, so the whole file saves in the chosen style.
        const QString unified = unifyLineBreaks(editor.text(), format.lineBreak);
        // The caret is kept by offset and clamped with qMin, because replacing the whole text may
        // make it shorter than where the caret stood.
        const int caret = editor.caretOffset();
        // The undo-step bracket makes the select-all and replace a single undo step.
        editor.beginUndoStep();
        editor.selectAll();
        editor.replaceSelection(unified);
        editor.endUndoStep();
        editor.setCaretOffset(qMin(caret, unified.size()));
        state.mixed = false;
    }
    // Choosing the current style on an unmodified document still marks it modified, so the next
    // save writes the file in that style.
    if (format.lineBreak == style && editor.isModified())
        return;
    format.lineBreak = style;
    docs.setFormat(format);
    editor.setModified(true);
}

// Only the format changes; the editor's text is untouched. Marking the document modified makes the
// next save encode it anew, and picking the current encoding does nothing.
void setEncoding(DocumentController& docs, Editor& editor, TextEncoding encoding)
{
    TextFormat format = docs.format();
    if (format.encoding == encoding)
        return;
    format.encoding = encoding;
    docs.setFormat(format);
    editor.setModified(true);
}

} // namespace

KALMO_FEATURE(EncodingMenus, 210)
{
    MainWindow& w = ctx.window;
    Editor& editor = ctx.editor;
    DocumentController* docs = DocumentController::of(&w);
    // Without a DocumentController the window gets none of these commands or status bar hooks.
    if (!docs)
        return;
    // Shared through a shared_ptr because the lambdas stored in commands and the status bar
    // outlive this function.
    auto state = std::make_shared<BreakState>();
    const auto refreshMixed = [&editor, state, &w] {
        state->mixed = hasMixedBreaks(editor.utf8Text());
        // Only the panels that always follow: a full refresh would clear "Zapisany" after a save.
        if (StatusBarController* bar = statusBar(w))
            bar->refresh(0);
    };
    // With docs as the context object, these connections end when the controller is destroyed.
    QObject::connect(docs, &DocumentController::fileOpened, docs, refreshMixed);
    QObject::connect(docs, &DocumentController::fileSaved, docs, refreshMixed);

    ctx.commands.addSubmenu(kFile, QStringLiteral("Otwórz ponownie jako"), 70, QStringLiteral("Otworzponownie1"));
    ctx.commands.addSubmenu(kFile, QStringLiteral("Zapisz w kodowaniu"), 125, QStringLiteral("Zapiszwkodowaniu1"));
    ctx.commands.addSubmenu(kFile, QStringLiteral("Znaki końca linii"), 126, QStringLiteral("Znakikoncalinii1"));
    // The same counter numbers the reopen and save submenus, so both list the encodings in
    // kEncodings' order.
    int order = 10;
    for (const EncodingItem& item : kEncodings) {
        const QString key = QString::fromLatin1(item.key);
        const TextEncoding e = item.encoding;
        // Reopening needs a file, so these commands are disabled while the window has no file
        // name.
        ctx.commands.add({ .name = QStringLiteral("OtworzJako%1").arg(key),
            .caption = encodingCaption(e),
            .handler = QStringLiteral("OtworzJako%1Click").arg(key),
            .placements = { { kReopenMenu, order } },
            .run = [docs, e] { docs->reloadAs(choiceOf(e)); },
            .enabled = [&w] { return !w.fileName().isEmpty(); } });
        ctx.commands.add({ .name = QStringLiteral("ZapiszWKodowaniu%1").arg(key),
            .caption = encodingCaption(e),
            .handler = QStringLiteral("ZapiszWKodowaniu%1Click").arg(key),
            .placements = { { kSaveMenu, order } },
            .run = [docs, &editor, e] { setEncoding(*docs, editor, e); },
            .checked = [docs, e] { return docs->format().encoding == e; },
            .radioGroup = QStringLiteral("ZapiszWKodowaniu") });
        order += 10;
    }
    order = 10;
    for (const LineBreakItem& item : kLineBreaks) {
        const QString key = QString::fromLatin1(item.key);
        const LineBreak style = item.style;
        // While the breaks are mixed, no style is checked, because none describes the whole text.
        ctx.commands.add({ .name = QStringLiteral("KoniecLinii%1").arg(key),
            .caption = QString::fromUtf8(item.caption),
            .handler = QStringLiteral("KoniecLinii%1Click").arg(key),
            .placements = { { kBreaksMenu, order } },
            .run = [docs, &editor, state, style] { setLineBreaks(*docs, editor, *state, style); },
            .checked = [docs, state, style] { return !state->mixed && docs->format().lineBreak == style; },
            .radioGroup = QStringLiteral("ZnakiKoncaLinii") });
        order += 10;
    }

    if (StatusBarController* bar = statusBar(w)) {
        // Returns an empty string when the format's style has no row in kLineBreaks.
        bar->lineBreakName = [docs, state] {
            if (state->mixed)
                return QStringLiteral("mieszane");
            for (const LineBreakItem& item : kLineBreaks)
                if (item.style == docs->format().lineBreak)
                    return QString::fromLatin1(item.shortName);
            return QString();
        };
        // The same choices as the file menu's, by the same commands.
        bar->formatClicked = [&w, &commands = ctx.commands](const QPoint& at) {
            auto* menu = new QMenu(&w);
            menu->setObjectName(QStringLiteral("FormatMenu"));
            // Deleted when closed, so menus from repeated clicks do not pile up under the window.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            const auto addSection = [&](const QString& title, const QString& prefix) {
                QMenu* sub = menu->addMenu(title);
                for (const QString& name : commands.names())
                    if (name.startsWith(prefix)) {
                        const CommandDefinition* d = commands.definition(name);
                        // Triggering by name runs exactly the file menu's command.
                        QAction* a = sub->addAction(d->caption, [&commands, name] { commands.trigger(name); });
                        a->setObjectName(name);
                        a->setCheckable(bool(d->checked));
                        // A definition without a checked callback gives an unchecked item, and one
                        // without an enabled callback stays enabled.
                        a->setChecked(d->checked && d->checked());
                        a->setEnabled(!d->enabled || d->enabled());
                    }
            };
            addSection(QStringLiteral("Otwórz ponownie jako"), QStringLiteral("OtworzJako"));
            addSection(QStringLiteral("Zapisz w kodowaniu"), QStringLiteral("ZapiszWKodowaniu"));
            addSection(QStringLiteral("Znaki końca linii"), QStringLiteral("KoniecLinii"));
            menu->popup(at);
        };
    }
}

} // namespace kalmo
