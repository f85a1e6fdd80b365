#pragma once
// The text-operation frame: every command that rewrites the selection or the whole text runs
// through runTextOperation(). It owns the steps around the command's own rule:
//   1. a read-only document is left alone, silently (returns false);
//   2. the window caption gets the busy text appended;
//   3. the input is the selection when there is one, else the whole text (or always the whole
//      text when `wholeText` is set);
//   4. the transform builds the output; its progress reaches the caption as
//      caption + progressPrefix + "37,50" + "%)" at most a few times a second;
//   5. the output replaces the input as ONE undo step (even when equal), nothing stays selected
//      and the caret stands after the inserted text; a whole-text replacement is made in normal
//      selection mode and column mode is restored afterwards; a column block is read as its
//      lines joined by CR LF and each output line goes back into its own line of the block;
//      with several selections (carets added by Ctrl+click) a rule marked `eachSelection` runs
//      on each of them and all are replaced as one undo step, a caret after each; any other
//      rule does nothing and the status bar says that it needs a single selection;
//   6. `afterReplace` runs (a result message, a caret move), then the caption is restored.
// A transform that throws leaves the document as it was: the error is shown and the caption
// restored. Callers: the conversions, the line commands, the between/remove/CNC tool windows.
//
//   runTextOperation(window, {.busyCaption = kBusyConverting,
//                             .progressPrefix = kProgressConverting,
//                             .transform = [](const QString& in, const Progress& p) { return f(in, p); }});

#include "textops/TextProgress.h"

#include <QString>
#include <functional>

namespace kalmo {

class MainWindow;
class Editor;

struct TextOperationRequest {
    /// Appended to the caption while the operation runs, e.g. " (trwa usuwanie, poszę czekać ...)".
    QString busyCaption;
    /// Start of the progress caption, e.g. " (trwa usuwanie, poszę czekać ... "; empty = no progress.
    QString progressPrefix;
    /// Ignore the selection and always work on the whole text.
    bool wholeText = false;
    /// The rule may run on each of several selections in turn (it depends on its input alone);
    /// without it an operation on several selections only says that it needs one.
    bool eachSelection = false;
    /// The command's rule: input text → output text. Report progress through `progress.at()`.
    std::function<QString(const QString& input, const Progress& progress)> transform;
    /// Runs after the replacement, before the caption is restored (messages, caret placement).
    std::function<void(const QString& input, const QString& output)> afterReplace;
};

/// Runs the frame; returns whether the text was replaced.
bool runTextOperation(MainWindow& window, const TextOperationRequest& request);

/// Replaces the whole text as one undo step in normal selection mode (column mode is restored),
/// leaving the caret at the end. The line commands use it for their whole-text replacement.
void replaceWholeText(Editor& editor, const QString& text);

// Busy captions and progress prefixes shared by the text commands.
inline const QString kBusyConverting = QStringLiteral(" (trwa konwertowanie, poszę czekać ...)");
inline const QString kBusyConvertingZero = QStringLiteral(" (trwa konwertowanie, poszę czekać ... 0%)");
inline const QString kProgressConverting = QStringLiteral(" (trwa konwertowanie, poszę czekać ... ");
inline const QString kBusyConversion = QStringLiteral(" (trwa konwersja, poszę czekać ...)");
inline const QString kBusyRemoving = QStringLiteral(" (trwa usuwanie, poszę czekać ...)");
inline const QString kProgressRemoving = QStringLiteral(" (trwa usuwanie, poszę czekać ... ");
inline const QString kBusyReversing = QStringLiteral(" (trwa odwracanie, poszę czekać ... 0%)");
inline const QString kBusyInserting = QStringLiteral(" (trwa wstawianie, poszę czekać ... 0%)");
inline const QString kProgressInserting = QStringLiteral(" (trwa wstawianie, poszę czekać ... ");
inline const QString kBusyReplacing = QStringLiteral(" (trwa zamiana, poszę czekać ... 0%)");
inline const QString kBusyPasting = QStringLiteral(" (trwa wklejanie, poszę czekać ... 0%)");
inline const QString kProgressPasting = QStringLiteral(" (trwa wklejanie, poszę czekać ... ");

}  // namespace kalmo
