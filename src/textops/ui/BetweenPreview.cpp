/*
 * Holds a read-only editor of its own with a working copy of the main editor's lines, and filters
 * typed keys for restricted fields. reload takes the block and the look (lexer, font, word wrap)
 * from the source; setLines puts in lines that a tool has worked on; text joins the block again
 * for the write-back. show reloads the editor from the block each time, so what is displayed
 * always matches m_block.
 */
#include "textops/ui/BetweenPreview.h"

#include "app/Editor.h"
#include "syntax/ui/SyntaxLexer.h"

#include <Qsci/qsciscintilla.h>
#include <QKeyEvent>

namespace kalmo {

// The editor hangs on the given parent widget; BetweenPreview is not a QObject, so the widget
// lives as long as that parent.
BetweenPreview::BetweenPreview(QWidget* parent) : m_editor(new Editor(parent))
{
    m_editor->widget()->setObjectName(QStringLiteral("se_Podglad"));
    m_editor->widget()->setAccessibleName(QStringLiteral("Podgląd"));
    m_editor->setReadOnly(true);
}

QWidget* BetweenPreview::widget() const
{
    return m_editor->widget();
}

void BetweenPreview::reload(const Editor& source)
{
    // With a selection, splitBlock sets aside a line break that ends it; without one, every line
    // of the editor is taken and no break is set aside.
    if (source.hasSelection())
        m_block = linetext::splitBlock(source.selectedText());
    else
        m_block = {source.lines(), false};
    copyColouring(source);
    m_editor->setEditorFont(source.editorFont(), source.widget()->color());
    m_editor->setWordWrap(source.wordWrap());
    show();
}

void BetweenPreview::copyColouring(const Editor& source)
{
    QsciScintilla* preview = m_editor->widget();
    const auto* from = qobject_cast<const syntax::SyntaxLexer*>(source.widget()->lexer());
    const auto* current = qobject_cast<const syntax::SyntaxLexer*>(preview->lexer());
    const QString wanted = from ? from->styles().component() : QString();
    // The same styles component, or none on both, keeps the current lexer, so a reload does not
    // rebuild it every time.
    if ((current ? current->styles().component() : QString()) == wanted)
        return;
    // The old lexer is fetched before it is replaced and freed through deleteLater, once the
    // preview already holds the new one.
    QsciLexer* old = preview->lexer();
    preview->setLexer(from ? new syntax::SyntaxLexer(from->styles(), source.editorFont(), source.widget()->color(),
                                                     source.widget()->paper(), preview)
                           : nullptr);
    if (old)
        old->deleteLater();
}

void BetweenPreview::setLines(const QStringList& lines)
{
    m_block.lines = lines;
    show();
}

void BetweenPreview::show()
{
    m_editor->loadText(linetext::joinBlock(m_block));
    m_editor->setReadOnly(true);
}

bool TypedKeysFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Backspace, and keys that type nothing printable, pass untouched.
    if (key->key() == Qt::Key_Backspace || key->text().isEmpty() || !key->text().at(0).isPrint())
        return false;
    // Ctrl and Alt combinations are shortcuts, so they pass even when their text is not allowed.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    // A single character outside m_allowed swallows the whole key press: with "0123456789"
    // allowed, typing "a" or "-" does nothing.
    for (QChar c : key->text())
        if (!m_allowed.contains(c))
            return true;
    return false;
}

}  // namespace kalmo
