#include "textops/ui/TextOperationFrame.h"

#include "app/Dialogs.h"
#include "app/Editor.h"
#include "app/MainWindow.h"

#include <QCoreApplication>
#include <exception>
#include <new>

namespace kalmo {

namespace {

// Puts the caption back however the operation ends.
class CaptionGuard {
public:
    explicit CaptionGuard(MainWindow& window) : m_window(window), m_caption(window.windowTitle()) {}
    ~CaptionGuard() { m_window.setCaption(m_caption); }
    const QString& caption() const { return m_caption; }

private:
    MainWindow& m_window;
    QString m_caption;
};

}  // namespace

void replaceWholeText(Editor& editor, const QString& text)
{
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
    if (editor.isReadOnly() || !request.transform)
        return false;
    CaptionGuard guard(window);
    window.setCaption(guard.caption() + request.busyCaption);

    const bool useSelection = !request.wholeText && editor.hasSelection();
    const QString input = useSelection ? editor.selectedText() : editor.text();

    // The caption is repainted without taking user input, so no other command starts meanwhile.
    ThrottledProgress throttle(request.progressPrefix.isEmpty() ? QString() : guard.caption() + request.progressPrefix,
                               [&window](const QString& caption) {
                                   window.setCaption(caption);
                                   QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                               });
    QString output;
    try {
        output = request.transform(input, throttle.progress());
    } catch (const std::bad_alloc&) {
        dialogs().error(&window, QStringLiteral("Za mało pamięci do wykonania tej operacji. Tekst nie został zmieniony !!!"));
        return false;
    } catch (const std::exception& e) {
        dialogs().error(&window, QString::fromUtf8(e.what()));
        return false;
    }

    if (useSelection)
        editor.replaceSelection(output);
    else
        replaceWholeText(editor, output);
    if (request.afterReplace)
        request.afterReplace(input, output);
    return true;
}

}  // namespace kalmo
