#pragma once
// Word completion in the main window's editor: while a word is typed (from the number of letters
// the options give, for the document types the options allow) and on "Uzupełnij słowo", a list of
// the document's words and the type's keywords that begin with the letters typed. The document's
// words are indexed in short slices in the background, started at the first pause in typing after
// the first completion, so that a huge document never holds up typing; the lines around the caret
// and on screen are read when the list is made. Created by its feature as a child of the main
// window.

#include "textops/WordIndex.h"

#include <QCollator>
#include <QObject>
#include <QString>
#include <QStringList>

class QTimer;

namespace kalmo
{

class MainWindow;

class WordCompletion : public QObject
{
    Q_OBJECT
public:
    explicit WordCompletion(MainWindow& window);

    /// The completion the window has; nullptr when it has none.
    static WordCompletion* of(const QObject* window);

    /// The words the list would offer for what is typed before the caret, in their order.
    QStringList candidates();
    /// Shows the list for the word before the caret; `onDemand` also takes a single word at once.
    void complete(bool onDemand);
    /// Whether the background index has read the whole document since it last started.
    bool indexDone() const { return m_indexed && m_nextLine < 0; }
    /// Starts the background index now (it otherwise starts after the first completion, once typing pauses).
    void startIndex();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onCharAdded(int character);
    bool automaticForThisDocument() const;
    void indexSlice();
    QStringList nearbyWords() const;
    const QStringList& keywords();
    QString lineText(long line) const;
    QString textBeforeCaret() const;

    MainWindow& m_window;
    WordIndex m_index;
    QCollator m_collator;
    QTimer* m_slices;
    QTimer* m_again; // walks the document again after a pause in editing
    bool m_indexed = false; // a walk has started at least once
    bool m_walkWanted = false; // the first walk starts at the next pause in typing
    long m_nextLine = -1; // next line the walk reads; -1 when done
    QString m_keywordsType;
    QStringList m_keywords;
};

} // namespace kalmo
