#pragma once
// The window the editor benchmarks measure in: 1000 by 700 pixels, line numbers in the gutter.

#include "app/Editor.h"

#include <Qsci/qsciscintilla.h>
#include <QWidget>

namespace kalmo::bench {

/// Sizes the host and the control and shows line numbers; the control, for the caller's keys.
inline QsciScintilla* prepareWindow(QWidget& host, Editor& editor)
{
    host.resize(1000, 700);
    QsciScintilla* sci = editor.widget();
    sci->resize(1000, 700);
    GutterOptions gutter;
    gutter.showLineNumbers = true;
    gutter.font = sci->font();
    editor.setGutter(gutter);
    return sci;
}

}  // namespace kalmo::bench
