#pragma once
// Pieces shared by the every-line tool windows ("Wstaw (zastąp) tekst ...", "Usuń z każdej linii
// ..."): the read-only preview that holds a private copy of the lines being worked on, and a key
// filter for fields that take only some typed characters.

#include "textops/BetweenText.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

namespace kalmo {

class Editor;

/// The preview `se_Podglad`: an editor control of its own showing the working copy. The copy is
/// the main editor's selection, or all its lines without one; a line break ending the selection is
/// kept aside so that writing back leaves the following line where it was.
class BetweenPreview {
public:
    explicit BetweenPreview(QWidget* parent);

    QWidget* widget() const;
    Editor& editor() const { return *m_editor; }

    /// Refills the copy from the main editor (and takes its colouring, font and word wrap).
    void reload(const Editor& source);
    const QStringList& lines() const { return m_block.lines; }
    void setLines(const QStringList& lines);
    /// The copy as text for the write-back.
    QString text() const { return linetext::joinBlock(m_block); }

private:
    void show();
    void copyColouring(const Editor& source);

    Editor* m_editor;
    linetext::LineBlock m_block;
};

/// Lets through only the typed characters in `allowed` and Backspace; keys that type nothing
/// (arrows, shortcuts) pass as usual.
class TypedKeysFilter : public QObject {
public:
    TypedKeysFilter(QObject* parent, QString allowed) : QObject(parent), m_allowed(std::move(allowed)) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_allowed;
};

}  // namespace kalmo
