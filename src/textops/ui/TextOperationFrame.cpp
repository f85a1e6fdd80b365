/*
 * Runs a text command's transform on the selection, on each of several selections, on a column
 * block or on the whole text, and writes the result back. runTextOperation reads the input first,
 * then calls the transform with a progress callback that repaints the caption, and only then
 * replaces text. If the transform throws, the replacement step is never reached. CaptionGuard puts
 * the caption back on every return path, after afterReplace has run.
 */
#include "textops/ui/TextOperationFrame.h"

#include "app/Dialogs.h"
#include "app/Editor.h"
#include "app/MainWindow.h"
#include "app/SeveralCarets.h"

#include <Qsci/qsciscintilla.h>
#include <QCoreApplication>
#include <algorithm>
#include <vector>
#include <exception>
#include <new>

namespace kalmo {

namespace {

// Puts the caption back however the operation ends.
class CaptionGuard {
public:
    // The caption is saved at construction and put back in the destructor, so early returns and
    // the error branches restore it too.
    explicit CaptionGuard(MainWindow& window) : m_window(window), m_caption(window.windowTitle()) {}
    ~CaptionGuard() { m_window.setCaption(m_caption); }
    const QString& caption() const { return m_caption; }

private:
    MainWindow& m_window;
    QString m_caption;
};

// A column block: one range per line, top to bottom, as control positions.
struct Block {
    // Sorted by start position, so the index in this vector matches the line order of the block.
    std::vector<std::pair<long, long>> ranges;
};

QsciScintilla* control(Editor& editor)
{
    return editor.widget();
}

// Returns nothing unless the selection is rectangular. The selection's pieces are sorted because
// the control need not report them top to bottom.
std::optional<Block> columnBlock(Editor& editor)
{
    QsciScintilla* sci = control(editor);
    if (!editor.hasSelection() || !sci->SendScintilla(QsciScintillaBase::SCI_SELECTIONISRECTANGLE))
        return std::nullopt;
    Block block;
    const long count = sci->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONS);
    for (long i = 0; i < count; ++i)
        block.ranges.emplace_back(sci->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONNSTART, static_cast<unsigned long>(i)),
                                  sci->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONNEND, static_cast<unsigned long>(i)));
    std::sort(block.ranges.begin(), block.ranges.end());
    return block;
}

QString pieceText(Editor& editor, long start, long end)
{
    // Positions are byte offsets into the control's UTF-8 buffer, so the piece is decoded from
    // that buffer.
    const auto* data = reinterpret_cast<const char*>(control(editor)->SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return QString::fromUtf8(data + start, static_cast<int>(end - start));
}

// Each line of the output goes back into its own line of the block, as one undo step; an output
// with another number of lines replaces the block as a whole at its top-left corner.
void replaceBlock(Editor& editor, const Block& block, const QString& output)
{
    const QStringList pieces = output.split(QStringLiteral("\r\n"));
    // For example, a three-line block whose output splits into two pieces is replaced as one
    // selection.
    if (static_cast<size_t>(pieces.size()) != block.ranges.size()) {
        editor.replaceSelection(output);
        return;
    }
    QsciScintilla* sci = control(editor);
    editor.beginUndoStep();
    long caret = 0;
    // Lines are replaced bottom to top, so a change in length never shifts the ranges still to be
    // replaced above it.
    for (size_t i = block.ranges.size(); i-- > 0;) {
        const QByteArray bytes = pieces[static_cast<int>(i)].toUtf8();
        sci->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(block.ranges[i].first),
                           block.ranges[i].second);
        sci->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
        // The bottom line is replaced first, while its start is still unshifted, so the caret
        // lands after its new text.
        if (i + 1 == block.ranges.size())
            caret = block.ranges[i].first + bytes.size();
    }
    editor.endUndoStep();
    sci->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(caret));
}

}  // namespace

void replaceWholeText(Editor& editor, const QString& text)
{
    // Column mode is switched off so that selectAll covers the whole text and not a rectangle.
    const bool column = editor.columnSelection();
    if (column)
        editor.setColumnSelection(false);
    editor.selectAll();
    editor.replaceSelection(text);
    if (column)
        editor.setColumnSelection(true);
}

bool runTextOperation(MainWindow& window, const TextOperationRequest& request)
{
    Editor& editor = window.editor();
    // These return before the guard exists, so the caption is never touched.
    if (editor.isReadOnly() || !request.transform)
        return false;
    const bool useSelection = !request.wholeText && editor.hasSelection();
    const bool several = useSelection && editor.selectionCount() > 1;
    if (several && !request.eachSelection) {
        sayNeedsOneSelection(window);
        return false;
    }
    CaptionGuard guard(window);
    window.setCaption(guard.caption() + request.busyCaption);

    // A column block is looked for only when there is a single selection.
    const std::optional<Block> block = useSelection && !several ? columnBlock(editor) : std::nullopt;
    // One input, or one for each of several selections in document order.
    QStringList inputs;
    if (several) {
        for (const auto& [start, end] : editor.selectionPositions())
            inputs << pieceText(editor, start, end);
    } else if (block) {
        QStringList pieces;
        for (const auto& [start, end] : block->ranges)
            pieces << pieceText(editor, start, end);
        // The block's lines joined by CR LF are what replaceBlock later splits again.
        inputs << pieces.join(QStringLiteral("\r\n"));
    } else {
        inputs << (useSelection ? editor.selectedText() : editor.text());
    }

    // The caption is repainted without taking user input, so no other command starts meanwhile.
    ThrottledProgress throttle(request.progressPrefix.isEmpty() ? QString() : guard.caption() + request.progressPrefix,
                               [&window](const QString& caption) {
                                   window.setCaption(caption);
                                   QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                               });
    qint64 total = 0;
    for (const QString& input : inputs)
        total += input.size();
    QStringList outputs;
    try {
        qint64 before = 0;
        for (const QString& input : inputs) {
            // Several inputs count their characters on from the ones before.
            const Progress progress = inputs.size() == 1 ? throttle.progress()
                                                         : Progress([&throttle, before, total](qint64 done, qint64) {
                                                               // For inputs of 100 and 50 characters, 20 done in
                                                               // the second one reports 120 of 150.
                                                               throttle(before + done, total);
                                                           });
            outputs << request.transform(input, progress);
            before += input.size();
        }
    } catch (const std::bad_alloc&) {
        dialogs().error(&window, QStringLiteral("Za mało pamięci do wykonania tej operacji. Tekst nie został zmieniony !!!"));
        return false;
    } catch (const std::exception& e) {
        dialogs().error(&window, QString::fromUtf8(e.what()));
        return false;
    }

    // The replacement uses the same branch that built the inputs, so outputs match them one for
    // one.
    if (several)
        editor.replaceSelections(outputs);
    else if (block)
        replaceBlock(editor, *block, outputs.front());
    else if (useSelection)
        editor.replaceSelection(outputs.front());
    else
        replaceWholeText(editor, outputs.front());
    if (request.afterReplace)
        request.afterReplace(inputs.join(QStringLiteral("\r\n")), outputs.join(QStringLiteral("\r\n")));
    return true;
}

}  // namespace kalmo
