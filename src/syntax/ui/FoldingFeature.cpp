// Code folding and indent guides in the main window: the fold margin beside the line numbers
// (shown while the document's colouring gives fold points), "Zwiń wszystko", "Rozwiń wszystko"
// and "Zwiń/rozwiń blok" of "Wi&dok" (the last also in the context menu), and the "Prowadnice
// wcięć" toggle. The fold levels themselves come from the lexer's colouring pass.

#include "app/CommandRegistry.h"
#include "app/Editor.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "options/ui/OptionsSections.h"
#include "settings/Catalogue.h"
#include "settings/CommonHelpers.h"
#include "syntax/ui/SyntaxLexer.h"

#include <Qsci/qsciscintilla.h>
#include <QPointer>

namespace kalmo::syntax
{

namespace
{

constexpr int kFoldMargin = 2;

// The control's colour form: red in the low byte.
unsigned long toScintilla(const QColor& c)
{
    return static_cast<unsigned long>(c.red()) | (static_cast<unsigned long>(c.green()) << 8)
        | (static_cast<unsigned long>(c.blue()) << 16);
}

SyntaxLexer::Folding foldingOf(QsciScintilla* sci)
{
    const auto* lexer = dynamic_cast<const SyntaxLexer*>(sci->lexer());
    return lexer ? lexer->folding() : SyntaxLexer::Folding::None;
}

// The control learns the levels of lines off the page only when something is folded.
void prepareToFold(QsciScintilla* sci)
{
    if (const auto* lexer = dynamic_cast<const SyntaxLexer*>(sci->lexer()))
        lexer->pushFoldLevels();
}

long send(QsciScintilla* sci, unsigned msg, unsigned long w = 0, long l = 0)
{
    return sci->SendScintilla(msg, w, l);
}

// Keeps the caret out of lines a fold hides: it goes to the end of the block's first line.
void caretOutOfFolds(QsciScintilla* sci)
{
    long line = send(sci, QsciScintillaBase::SCI_LINEFROMPOSITION,
        static_cast<unsigned long>(send(sci, QsciScintillaBase::SCI_GETCURRENTPOS)));
    if (send(sci, QsciScintillaBase::SCI_GETLINEVISIBLE, static_cast<unsigned long>(line)))
        return;
    while (line > 0 && !send(sci, QsciScintillaBase::SCI_GETLINEVISIBLE, static_cast<unsigned long>(line)))
        line = send(sci, QsciScintillaBase::SCI_GETFOLDPARENT, static_cast<unsigned long>(line));
    send(sci, QsciScintillaBase::SCI_GOTOPOS,
        static_cast<unsigned long>(
            send(sci, QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line))));
}

// The fold margin follows the options and whether the document folds at all.
class FoldMargin : public QObject
{
public:
    explicit FoldMargin(QsciScintilla* sci)
        : QObject(sci)
        , m_sci(sci)
    {
        setObjectName(QStringLiteral("FoldMargin"));
        // Boxes and lines of a tree; the click is ours, so that the control has every level first.
        send(m_sci, QsciScintillaBase::SCI_SETMARGINTYPEN, kFoldMargin, QsciScintillaBase::SC_MARGIN_SYMBOL);
        send(m_sci, QsciScintillaBase::SCI_SETMARGINMASKN, kFoldMargin, QsciScintillaBase::SC_MASK_FOLDERS);
        send(m_sci, QsciScintillaBase::SCI_SETMARGINSENSITIVEN, kFoldMargin, 1);
        const struct {
            int marker, symbol;
        } markers[] = {
            { QsciScintillaBase::SC_MARKNUM_FOLDEROPEN, QsciScintillaBase::SC_MARK_BOXMINUS },
            { QsciScintillaBase::SC_MARKNUM_FOLDER, QsciScintillaBase::SC_MARK_BOXPLUS },
            { QsciScintillaBase::SC_MARKNUM_FOLDERSUB, QsciScintillaBase::SC_MARK_VLINE },
            { QsciScintillaBase::SC_MARKNUM_FOLDERTAIL, QsciScintillaBase::SC_MARK_LCORNER },
            { QsciScintillaBase::SC_MARKNUM_FOLDEREND, QsciScintillaBase::SC_MARK_BOXPLUSCONNECTED },
            { QsciScintillaBase::SC_MARKNUM_FOLDEROPENMID, QsciScintillaBase::SC_MARK_BOXMINUSCONNECTED },
            { QsciScintillaBase::SC_MARKNUM_FOLDERMIDTAIL, QsciScintillaBase::SC_MARK_TCORNER },
        };
        for (const auto& m : markers)
            send(m_sci, QsciScintillaBase::SCI_MARKERDEFINE, static_cast<unsigned long>(m.marker), m.symbol);
        // A line under a folded block's first line shows that lines are hidden there.
        send(m_sci, QsciScintillaBase::SCI_SETFOLDFLAGS, QsciScintillaBase::SC_FOLDFLAG_LINEAFTER_CONTRACTED);
        connect(m_sci, &QsciScintillaBase::SCN_MARGINCLICK, this, [this](int position, int, int margin) {
            if (margin != kFoldMargin)
                return;
            const long line
                = send(m_sci, QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
            prepareToFold(m_sci);
            if (send(m_sci, QsciScintillaBase::SCI_GETFOLDLEVEL, static_cast<unsigned long>(line))
                & QsciScintillaBase::SC_FOLDLEVELHEADERFLAG)
                send(m_sci, QsciScintillaBase::SCI_TOGGLEFOLD, static_cast<unsigned long>(line));
            // The caret must not stay on a hidden line.
            caretOutOfFolds(m_sci);
        });
        connect(m_sci, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { follow(); });
        apply();
    }

    void apply()
    {
        const QPalette palette = m_sci->palette();
        m_visible = Settings::boolean(QStringLiteral("Editor.FoldMargin.Visible"));
        m_width = Settings::integer(QStringLiteral("Editor.FoldMargin.Width"));
        const QColor back = colourFromCode(Settings::colour(QStringLiteral("Editor.FoldMargin.Color")), palette);
        const QColor marks = colourFromCode(Settings::colour(QStringLiteral("Editor.FoldMargin.MarkColor")), palette);
        send(m_sci, QsciScintillaBase::SCI_SETFOLDMARGINCOLOUR, 1, static_cast<long>(toScintilla(back)));
        send(m_sci, QsciScintillaBase::SCI_SETFOLDMARGINHICOLOUR, 1, static_cast<long>(toScintilla(back)));
        for (int marker = QsciScintillaBase::SC_MARKNUM_FOLDEREND;
             marker <= static_cast<int>(QsciScintillaBase::SC_MARKNUM_FOLDEROPEN); ++marker) {
            send(m_sci, QsciScintillaBase::SCI_MARKERSETFORE, static_cast<unsigned long>(marker),
                static_cast<long>(toScintilla(back)));
            send(m_sci, QsciScintillaBase::SCI_MARKERSETBACK, static_cast<unsigned long>(marker),
                static_cast<long>(toScintilla(marks)));
        }
        m_shownWidth = -1;
        follow();
    }

private:
    void follow()
    {
        const int width = m_visible && foldingOf(m_sci) != SyntaxLexer::Folding::None ? m_width : 0;
        if (width != m_shownWidth) {
            m_shownWidth = width;
            m_sci->setMarginWidth(kFoldMargin, width);
        }
    }

    QsciScintilla* m_sci;
    bool m_visible = true;
    int m_width = 14;
    int m_shownWidth = -1;
};

void foldEverything(QsciScintilla* sci, bool fold)
{
    prepareToFold(sci);
    send(sci, QsciScintillaBase::SCI_FOLDALL,
        fold ? QsciScintillaBase::SC_FOLDACTION_CONTRACT : QsciScintillaBase::SC_FOLDACTION_EXPAND);
    if (fold) {
        // The control folds the outermost blocks; the blocks inside them are marked folded too,
        // so that opening one block shows the blocks within it folded.
        const long lines = send(sci, QsciScintillaBase::SCI_GETLINECOUNT);
        for (long l = 0; l < lines; ++l)
            if (send(sci, QsciScintillaBase::SCI_GETFOLDLEVEL, static_cast<unsigned long>(l))
                & QsciScintillaBase::SC_FOLDLEVELHEADERFLAG)
                send(sci, QsciScintillaBase::SCI_SETFOLDEXPANDED, static_cast<unsigned long>(l), 0);
    }
    caretOutOfFolds(sci);
}

// Folds or unfolds the block the caret is in: the caret's line when it opens one, else the
// nearest line above that opens the block holding it.
void toggleBlock(QsciScintilla* sci)
{
    prepareToFold(sci);
    long line = send(sci, QsciScintillaBase::SCI_LINEFROMPOSITION,
        static_cast<unsigned long>(send(sci, QsciScintillaBase::SCI_GETCURRENTPOS)));
    if (!(send(sci, QsciScintillaBase::SCI_GETFOLDLEVEL, static_cast<unsigned long>(line))
            & QsciScintillaBase::SC_FOLDLEVELHEADERFLAG))
        line = send(sci, QsciScintillaBase::SCI_GETFOLDPARENT, static_cast<unsigned long>(line));
    if (line < 0)
        return;
    send(sci, QsciScintillaBase::SCI_TOGGLEFOLD, static_cast<unsigned long>(line));
    caretOutOfFolds(sci);
}

// The fold margin's options are controls of the dialog's table; this section only brings their
// new values to the margin when the dialog applies them.
class FoldMarginOptions : public QWidget, public OptionsSectionState
{
public:
    FoldMarginOptions(FoldMargin* margin, QWidget* parent)
        : QWidget(parent)
        , m_margin(margin)
    {
        setObjectName(QStringLiteral("FoldMarginOptions"));
        setVisible(false);
    }
    void apply() override
    {
        if (m_margin)
            m_margin->apply();
    }

private:
    QPointer<FoldMargin> m_margin;
};

} // namespace

KALMO_OPTIONS_SECTION(FoldMarginOptions, kalmo::OptionsPage::Editor3, 10)
{
    // The object of that name is the one the feature below created.
    QObject* margin
        = ctx.editor.widget()->findChild<QObject*>(QStringLiteral("FoldMargin"), Qt::FindDirectChildrenOnly);
    return new FoldMarginOptions(static_cast<FoldMargin*>(margin), parent);
}

KALMO_FEATURE(Folding, 165)
{
    QsciScintilla* sci = ctx.editor.widget();
    auto* margin = new FoldMargin(sci);
    ctx.window.addStartupHook(MainWindow::StepAppearance, [margin] { margin->apply(); });

    const auto indentGuides = [sci](bool on) {
        send(sci, QsciScintillaBase::SCI_SETINDENTATIONGUIDES,
            on ? QsciScintillaBase::SC_IV_LOOKBOTH : QsciScintillaBase::SC_IV_NONE);
    };
    ctx.window.addStartupHook(MainWindow::StepViewState,
        [indentGuides] { indentGuides(Settings::boolean(QStringLiteral("Editor.IndentGuides"))); });

    const QString view = QStringLiteral("Wi&dok");
    const auto folds = [sci] { return foldingOf(sci) != SyntaxLexer::Folding::None; };
    ctx.commands.add({ .name = QStringLiteral("Prowadnicewci1"),
        .caption = QStringLiteral("Prowadnice wcięć"),
        .handler = QStringLiteral("Prowadnicewci1Click"),
        .placements = { { view, 70 } },
        .run =
            [sci, indentGuides] {
                const bool on = send(sci, QsciScintillaBase::SCI_GETINDENTATIONGUIDES) == 0;
                indentGuides(on);
                Settings::setBoolean(QStringLiteral("Editor.IndentGuides"), on);
            },
        .checked = [sci] { return send(sci, QsciScintillaBase::SCI_GETINDENTATIONGUIDES) != 0; } });
    ctx.commands.add({ .name = QStringLiteral("Zwiwszystko1"),
        .caption = QStringLiteral("Zwiń wszystko"),
        .handler = QStringLiteral("Zwiwszystko1Click"),
        .shortcut = QKeySequence(QStringLiteral("Ctrl+Alt+[")),
        .placements = { { view, 700, {}, {}, true } },
        .run = [sci] { foldEverything(sci, true); },
        .enabled = folds });
    ctx.commands.add({ .name = QStringLiteral("Rozwiwszystko1"),
        .caption = QStringLiteral("Rozwiń wszystko"),
        .handler = QStringLiteral("Rozwiwszystko1Click"),
        .shortcut = QKeySequence(QStringLiteral("Ctrl+Alt+]")),
        .placements = { { view, 710 } },
        .run = [sci] { foldEverything(sci, false); },
        .enabled = folds });
    ctx.commands.add({ .name = QStringLiteral("Zwirozwiblok1"),
        .caption = QStringLiteral("Zwiń/rozwiń blok"),
        .handler = QStringLiteral("Zwirozwiblok1Click"),
        .shortcut = QKeySequence(QStringLiteral("Ctrl+Shift+[")),
        .placements = { { view, 720 }, { kContextMenu, 7010, {}, QStringLiteral("Zwirozwiblok2") } },
        .run = [sci] { toggleBlock(sci); },
        .enabled = folds });
}

} // namespace kalmo::syntax
