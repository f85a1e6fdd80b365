#pragma once
// The editing window of a code fragment (Tf_FragmentKodu): name, content with the colouring of the
// chosen type, the type and the Ctrl+Shift key. "&OK" checks the fragment and writes it into the
// library file, then updates the options page's list. Created once by that list and reused; the
// options dialog is disabled while it is open.

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLineEdit;
class QsciScintilla;

namespace kalmo
{

struct AppContext;
class FragmentList;

namespace syntax
{
class SyntaxLexer;
}

class FragmentWindow : public QDialog
{
    Q_OBJECT
public:
    FragmentWindow(AppContext& ctx, FragmentList& list);

    /// "&Dodaj": an empty fragment, no colouring.
    void startAdding();
    /// "Edytu&j": the list item `index`; false (with the error box) when the library is missing.
    bool startEditing(int index);

    QLineEdit* nameField() const { return m_name; }
    QsciScintilla* contentField() const { return m_content; }
    QComboBox* typeBox() const { return m_type; }
    QComboBox* keyBox() const { return m_key; }
    /// The colouring applied to the content ("" for none).
    QString appliedComponent() const { return m_component; }

    /// "&OK"; returns whether the fragment was written and the window closed.
    bool confirm();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void applyType(const QString& caption);
    void nameEdited(const QString& text);
    void showWindow();
    /// Another command's or fragment's use of Ctrl+Shift+key; empty when free.
    QString keyClash(QChar key, const QStringList& replaced) const;

    AppContext& m_ctx;
    FragmentList& m_list;
    QLineEdit* m_name;
    QsciScintilla* m_content;
    QComboBox* m_type;
    QComboBox* m_key;
    syntax::SyntaxLexer* m_lexer = nullptr;
    QString m_component;
    int m_editing = -1; // the list item being edited; -1 when adding
    QString m_editingName;
    QPointer<QWidget> m_disabled; // the options dialog while this window is open
};

} // namespace kalmo
