#pragma once
// Spell checking as you type in the main window's editor. Owns the checker (its dictionaries
// load on a worker thread), the personal dictionary, the words ignored in the document, and a
// wavy-underline indicator of the control. What is shown is checked first; the rest of the
// document follows in short slices of a timer, a line at a time, so typing and scrolling never
// wait for a whole-document pass. In coloured text only what the colouring marks for checking
// counts, read from the style bytes the lexer has already set. Created by the spell feature as a
// child of the main window.
#include "spell/PersonalDictionary.h"
#include "spell/SpellChecker.h"

#include <QColor>
#include <QObject>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QThread;
class QTimer;

namespace kalmo
{
class Editor;
}

namespace kalmo::spell
{

class SpellHighlighter : public QObject
{
    Q_OBJECT
public:
    /// The control's indicator that draws the underline.
    static constexpr int kIndicator = 20;

    explicit SpellHighlighter(Editor& editor, QObject* parent = nullptr);
    ~SpellHighlighter() override;
    /// The highlighter of a main window; nullptr when it has none.
    static SpellHighlighter* of(const QObject* window);

    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    /// The language of this document ("auto" guesses); a new document takes the stored one.
    void setLanguage(const QString& language);
    const QString& language() const { return m_language; }
    void setColour(const QColor& colour);
    /// The dictionaries are loaded (or known to be missing).
    bool isReady() const { return m_checker != nullptr; }
    /// Whether the language has a dictionary (before loading: whether its files are installed).
    bool hasDictionary() const;

    struct Word {
        long start; // control positions
        long end;
        QString text;
    };
    /// The underlined word at a control position.
    std::optional<Word> misspeltAt(long position) const;
    /// Corrections for an underlined word, in its case pattern.
    QStringList suggestionsFor(const Word& word);
    /// Replaces the word as one undo step.
    void replace(const Word& word, const QString& replacement);
    /// Adds a word to the personal dictionary; the error message when its file could not be written.
    QString addToDictionary(const QString& word);
    /// Passes a word everywhere in this document until another document is loaded.
    void ignoreAll(const QString& word);

    /// Whether the background pass has been through every line.
    bool backgroundDone() const
    {
        return isReady() && !m_marks.empty() && m_cursor >= static_cast<int>(m_marks.size());
    }
    /// Waits for the dictionaries and checks the whole document at once (tests, benchmarks).
    void checkEverythingNow();
    /// The underlined stretches as control positions (tests).
    std::vector<std::pair<long, long>> underlined() const;

Q_SIGNALS:
    /// The dictionaries were loaded (or found missing) for the current language.
    void ready();

private:
    long send(unsigned msg, unsigned long w = 0, long l = 0) const;
    /// Loads the dictionaries once the event loop turns and no document is being read: the
    /// worker would otherwise take the processor from the reading of a file.
    void loadSoon();
    void startLoading();
    void onLoaded(std::unique_ptr<SpellChecker> checker);
    void restart();
    void clearAll();
    void onBeforeChange(int position);
    void settle();
    bool syncDocument();
    /// Whether the lines from first to last are all on screen.
    bool onScreen(int first, int last) const;
    void checkShown();
    /// Lines the lexer styled again (a comment opened above them, say) are checked again.
    void onRestyled(int first, int last);
    void runBackgroundSlice();
    void scheduleShown(int delay);
    /// Typing and moving the caret get the thread to themselves for a moment.
    void pauseBackground();
    void startBackground();
    void stopBackground();
    void resumeBackground();
    /// Checks a line when it needs it; false when its styles are not there yet.
    bool checkLine(int line);
    int wantedMark(int line) const;

    Editor& m_editor;
    bool m_enabled = false;
    QString m_language = kDefaultLanguage;
    QColor m_colour = Qt::red;
    std::unique_ptr<SpellChecker> m_checker;
    PersonalDictionary m_personal;
    QSet<QString> m_ignored;
    QThread* m_loader = nullptr;
    int m_generation = 0;
    // Per line: 0 not checked; else the lexer's style quality it was checked with (3 plain text).
    std::vector<quint8> m_marks;
    struct PendingEdit {
        int line;
        int linesBefore;
    };
    std::optional<PendingEdit> m_pending;
    bool m_loading = false;
    void* m_document = nullptr;
    const void* m_lexer = nullptr;
    QMetaObject::Connection m_restyled;
    int m_cursor = 0; // the background pass's next line
    QTimer* m_shown;
    QTimer* m_background;
    QTimer* m_resume;
    QTimer* m_loadSoon;
    bool m_backgroundWanted = false;
    // Scratch for one line.
    std::vector<WordSpan> m_pieces, m_wrong;
    std::vector<int> m_bytes;
    QByteArray m_styles;
};

} // namespace kalmo::spell
